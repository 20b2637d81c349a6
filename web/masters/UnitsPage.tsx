import { useCallback } from "react";
import { useQuery } from "@tanstack/react-query";
import { Ruler } from "lucide-react";
import { useAuth, useCan, type Unit } from "@/api";
import { BADGE_TONES, Badge, Button, Checkbox, Input, Select, cn, useToast } from "@/ui";
import { deleteAfterAsking } from "./deleteFlow";
import { Field, MasterBody, MasterCard, MasterEmpty, MasterFormDialog, MasterHeader, RowActions, useNewHotkey } from "./MasterKit";
import { useMasterForm } from "./useMasterForm";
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

export function UnitsPage() {
  const { companyId } = useAuth();
  const canWrite = useCan("masters:write");
  const toast = useToast();
  const list = useQuery(unitsQuery(companyId));
  const save = useSaveUnit(companyId);
  const remove = useDeleteUnit(companyId);
  const units = list.data?.data ?? [];
  const dialog = useMasterForm<Unit, UnitFormState>(emptyUnitForm);
  const { editing, form, setForm } = dialog;
  const { openCreate: openForm } = dialog;
  const openCreate = useCallback(() => openForm(), [openForm]);
  useNewHotkey(canWrite, openCreate);

  const bases = baseUnitChoices(units, editing?.id ?? null);
  const chosenBase = bases.find((u) => u.id === form.baseUnitId);

  const submit = () => {
    const body = unitBody(form);
    const verb = editing ? "updated" : "created";
    void dialog.save({
      refusal: unitRefusal(form),
      send: () => save.mutateAsync({ id: editing ? editing.id : null, body }),
      successText: (saved) => `Unit '${(saved as { symbol?: string } | undefined)?.symbol ?? body.symbol}' ${verb}`,
      errors: { CONFLICT: "A unit with this name or symbol already exists.", fallback: "Could not save the unit." },
    });
  };

  const onDelete = (unit: Unit) =>
    void deleteAfterAsking({
      question: `Delete unit '${unit.symbol}'?`,
      remove: () => remove.mutateAsync(unit.id),
      successText: "Unit deleted",
      errors: { IN_USE: "This unit is used by an item or another unit and cannot be deleted.", fallback: "Could not delete the unit." },
      toast,
    });

  return (
    <div className="flex flex-col gap-4 p-6">
      <MasterHeader
        icon={Ruler}
        title="Units of Measure"
        newLabel={canWrite ? "New unit" : undefined}
        onNew={openCreate}
        description="Simple units (Pcs, Kg) or compound units where 1 Box = 12 Pcs."
      />
      <MasterBody
        query={list}
        loadingText="Loading units…"
        isEmpty={units.length === 0}
        empty={
          <MasterEmpty
            icon={Ruler}
            text="No units yet. Create your first unit of measure."
            action={canWrite ? <Button size="sm" onClick={openCreate}>Create unit</Button> : undefined}
          />
        }
      >
        <MasterCard className="overflow-x-auto">
          <table className="w-full min-w-[560px] text-sm" aria-label="Units">
            <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
              <tr>
                <th className="px-3 py-2 text-left font-medium">Symbol</th>
                <th className="px-3 py-2 text-left font-medium">Name</th>
                <th className="px-3 py-2 text-left font-medium">Type</th>
                <th className="px-3 py-2 text-left font-medium">Definition</th>
                <th className="w-24" />
              </tr>
            </thead>
            <tbody>
              {units.map((unit, index) => (
                <tr key={unit.id} className={cn("group border-b", index % 2 === 1 && "bg-muted/30")}>
                  <td className="px-3 py-2 font-mono">{unit.symbol}</td>
                  <td className="px-3 py-2">
                    {unit.name}
                    {unit.isSystem ? <span className="ml-1.5 text-[11px] text-muted-foreground">system</span> : null}
                  </td>
                  <td className="px-3 py-2">
                    {unit.isCompound ? <Badge className={BADGE_TONES.info}>Compound</Badge> : <Badge className={BADGE_TONES.muted}>Simple</Badge>}
                  </td>
                  <td className="px-3 py-2 font-mono text-xs">{unitDefinition(unit, units)}</td>
                  <td className="px-2">
                    {canWrite ? (
                      <RowActions
                        canWrite
                        editLabel={`Edit ${unit.symbol}`}
                        onEdit={() => dialog.openEdit(unit, unitFormOf(unit))}
                        deleteLabel={unit.isSystem ? undefined : `Delete ${unit.symbol}`}
                        onDelete={() => onDelete(unit)}
                      />
                    ) : null}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </MasterCard>
      </MasterBody>
      <MasterFormDialog
        open={dialog.open}
        onClose={dialog.close}
        title={editing ? "Edit unit" : "Create unit"}
        description="A compound unit converts to a simple base unit (1 Box = 12 Pcs)."
        error={dialog.error}
        busy={save.isPending}
        submitLabel={editing ? "Save changes" : "Create unit"}
        onSubmit={submit}
      >
        <div className="grid grid-cols-2 gap-3">
          <Field label="Symbol" required htmlFor="unit-symbol">
            <Input id="unit-symbol" autoFocus autoComplete="off" className="font-mono" placeholder="Box" value={form.symbol} onChange={(e) => setForm({ symbol: e.target.value })} />
          </Field>
          <Field label="Name" required htmlFor="unit-name">
            <Input id="unit-name" autoComplete="off" placeholder="Box of 12" value={form.name} onChange={(e) => setForm({ name: e.target.value })} />
          </Field>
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
                  {bases.map((u) => (
                    <option key={u.id} value={u.id}>
                      {`${u.symbol} — ${u.name}`}
                    </option>
                  ))}
                </Select>
              </Field>
              <Field label="Conversion" required htmlFor="unit-conversion">
                <Input
                  id="unit-conversion"
                  autoComplete="off"
                  inputMode="decimal"
                  className="font-mono"
                  placeholder="12"
                  value={form.conversion}
                  onChange={(e) => setForm({ conversion: rateText(e.target.value) })}
                />
              </Field>
            </div>
            <p className="text-xs text-muted-foreground" aria-live="polite">
              {unitPreview(form, chosenBase)}
            </p>
          </div>
        ) : null}
      </MasterFormDialog>
    </div>
  );
}
