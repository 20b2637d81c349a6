import { useQuery } from "@tanstack/react-query";
import { Ruler } from "lucide-react";
import { useAuth, type Unit } from "@/api";
import { BADGE_TONES, Badge, Checkbox, Select } from "@/ui";
import { FlatMasterScreen, useFlatMaster, type FlatMasterTexts } from "./FlatMasterPage";
import { ChoiceOptions, Field, TextField } from "./MasterKit";
import { MasterRow, MasterTable, RowActionsCell } from "./MasterList";
import {
  baseUnitChoices,
  emptyUnitForm,
  rateText,
  unitBody,
  unitDefinition,
  unitFormOf,
  unitPreview,
  unitRefusal,
  type UnitFormState,
} from "./inventoryForms";
import { unitsQuery, useDeleteUnit, useSaveUnit } from "./inventoryQueries";

const TEXTS: FlatMasterTexts = {
  entity: "unit",
  icon: Ruler,
  title: "Units of Measure",
  description: "Simple units (Pcs, Kg) or compound units where 1 Box = 12 Pcs.",
  newLabel: "New unit",
  loading: "Loading units…",
  empty: "No units yet. Create your first unit of measure.",
  formDescription: "A compound unit converts to a simple base unit (1 Box = 12 Pcs).",
  createLabel: "Create unit",
};

const COLUMNS = [{ label: "Symbol" }, { label: "Name" }, { label: "Type" }, { label: "Definition" }] as const;

export function UnitsPage() {
  const { companyId } = useAuth();
  const list = useQuery(unitsQuery(companyId));
  const save = useSaveUnit(companyId);
  const remove = useDeleteUnit(companyId);
  const units = list.data?.data ?? [];
  const master = useFlatMaster<Unit, UnitFormState>(TEXTS, emptyUnitForm);
  const { canWrite, dialog } = master;
  const { editing, form, setForm } = dialog;

  const bases = baseUnitChoices(units, editing?.id ?? null);
  const chosenBase = bases.find((u) => u.id === form.baseUnitId);

  const submit = () => {
    const body = unitBody(form);
    const verb = editing ? "updated" : "created";
    master.submit({
      refusal: unitRefusal(form),
      send: () => save.mutateAsync({ id: editing ? editing.id : null, body }),
      successText: (saved) => `Unit '${(saved as { symbol?: string } | undefined)?.symbol ?? body.symbol}' ${verb}`,
      conflict: "A unit with this name or symbol already exists.",
    });
  };

  const onDelete = (unit: Unit) =>
    master.confirmDelete(unit.symbol, () => remove.mutateAsync(unit.id), "This unit is used by an item or another unit and cannot be deleted.");

  return (
    <FlatMasterScreen
      master={master}
      query={list}
      isEmpty={units.length === 0}
      formTitle={editing ? "Edit unit" : "Create unit"}
      busy={save.isPending}
      onSubmit={submit}
      fields={
        <>
          <div className="grid grid-cols-2 gap-3">
            <TextField label="Symbol" id="unit-symbol" starred autoFocus className="font-mono" placeholder="Box" value={form.symbol} onValue={(symbol) => setForm({ symbol })} />
            <TextField label="Name" id="unit-name" starred placeholder="Box of 12" value={form.name} onValue={(name) => setForm({ name })} />
          </div>
          <label className="flex items-center gap-2 text-sm">
            <Checkbox checked={form.isCompound} onCheckedChange={(isCompound) => setForm({ isCompound })} />
            Compound unit (defined in terms of a base unit)
          </label>
          {form.isCompound ? (
            <div className="grid gap-3 rounded-md border p-3">
              <div className="grid grid-cols-2 gap-3">
                <Field label="Base unit" required htmlFor="unit-base">
                  <Select id="unit-base" value={form.baseUnitId} onChange={(e) => setForm({ baseUnitId: e.target.value })}>
                    <option value="">{bases.length === 0 ? "Create a simple unit first" : "Select base unit"}</option>
                    <ChoiceOptions items={bases} value={(u) => u.id} text={(u) => `${u.symbol} — ${u.name}`} />
                  </Select>
                </Field>
                <TextField
                  label="Conversion"
                  id="unit-conversion"
                  starred
                  inputMode="decimal"
                  className="font-mono"
                  placeholder="12"
                  value={form.conversion}
                  onValue={(text) => setForm({ conversion: rateText(text) })}
                />
              </div>
              <p className="text-xs text-muted-foreground" aria-live="polite">
                {unitPreview(form, chosenBase)}
              </p>
            </div>
          ) : null}
        </>
      }
    >
      <MasterTable columns={COLUMNS} actionsWidth="w-24" cardClassName="overflow-x-auto" className="w-full min-w-[560px] text-sm" aria-label="Units">
        {units.map((unit, index) => (
          <MasterRow key={unit.id} index={index}>
            <td className="px-3 py-2 font-mono">{unit.symbol}</td>
            <td className="px-3 py-2">
              {unit.name}
              {unit.isSystem ? <span className="ml-1.5 text-[11px] text-muted-foreground">system</span> : null}
            </td>
            <td className="px-3 py-2">
              {unit.isCompound ? <Badge className={BADGE_TONES.info}>Compound</Badge> : <Badge className={BADGE_TONES.muted}>Simple</Badge>}
            </td>
            <td className="px-3 py-2 font-mono text-xs">{unitDefinition(unit, units)}</td>
            <RowActionsCell
              omitWhenReadOnly
              canWrite={canWrite}
              name={unit.symbol}
              onEdit={() => dialog.openEdit(unit, unitFormOf(unit))}
              onDelete={unit.isSystem ? undefined : () => onDelete(unit)}
            />
          </MasterRow>
        ))}
      </MasterTable>
    </FlatMasterScreen>
  );
}
