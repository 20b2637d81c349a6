import { useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { BadgePercent } from "lucide-react";
import { useAuth, type TdsSection } from "@/api";
import { BADGE_TONES, Badge, Checkbox, Select, cn, formatAmount } from "@/ui";
import { FlatMasterScreen, useFlatMaster, type FlatMasterTexts } from "./FlatMasterPage";
import { Field, TextField } from "./MasterKit";
import { MasterRow, MasterTable, RowActionsCell } from "./MasterList";
import {
  checkTdsSectionForm,
  decimalChars,
  emptyTdsSectionForm,
  tdsSectionCreateBody,
  tdsSectionFormOf,
  tdsSectionUpdateBody,
  type TdsSectionForm,
} from "./forms";
import { tdsSectionsQuery, useDeleteTdsSection, useSaveTdsSection } from "./queries";

type TypeFilter = "all" | "tds" | "tcs";

const TEXTS: FlatMasterTexts = {
  entity: "section",
  icon: BadgePercent,
  title: "TDS / TCS Sections",
  description:
    "Statutory sections with default rates and exemption thresholds. Edit rates per deductee category (e.g. 194C 1% vs 2%). Applied on vouchers to deduct TDS / collect TCS.",
  newLabel: "New section",
  loading: "Loading sections…",
  empty: "No sections yet. Add the sections you deduct under.",
  formDescription: "Default rates are statutory; adjust for your deductee category.",
  createLabel: "Add section",
};

const COLUMNS = [
  { label: "Code" },
  { label: "Nature" },
  { label: "Type" },
  { label: "Rate", align: "right" },
  { label: "Single limit", align: "right" },
  { label: "Annual limit", align: "right" },
] as const;

function Limit({ value }: { value: string | null }) {
  return value === null || value === "" ? <span className="text-muted-foreground">—</span> : <>{formatAmount(value)}</>;
}

export function TdsSectionsPage() {
  const { companyId } = useAuth();
  const list = useQuery(tdsSectionsQuery(companyId));
  const save = useSaveTdsSection(companyId);
  const remove = useDeleteTdsSection(companyId);
  const [filter, setFilter] = useState<TypeFilter>("all");
  const master = useFlatMaster<TdsSection, TdsSectionForm>(TEXTS, emptyTdsSectionForm);
  const { canWrite, dialog } = master;
  const { editing, form, setForm } = dialog;
  const rows = (list.data?.data ?? []).filter((s) => filter === "all" || s.sectionType === filter);

  const submit = () =>
    master.submit({
      refusal: checkTdsSectionForm(form, editing === null),
      send: () =>
        save.mutateAsync(editing ? { id: editing.id, body: tdsSectionUpdateBody(form) } : { id: null, body: tdsSectionCreateBody(form) }),
      conflict: "A section with this code already exists.",
    });

  const onDelete = (section: TdsSection) =>
    master.confirmDelete(section.code, () => remove.mutateAsync(section.id), "This section has deductions recorded — disable it instead of deleting.");

  return (
    <FlatMasterScreen
      master={master}
      filters={
        <Select aria-label="Section type filter" className="w-28" value={filter} onValueChange={(v) => setFilter(v === "tds" || v === "tcs" ? v : "all")}>
          <option value="all">All</option>
          <option value="tds">TDS</option>
          <option value="tcs">TCS</option>
        </Select>
      }
      query={list}
      isEmpty={rows.length === 0}
      formTitle={editing ? `Edit section ${editing.code}` : "Add section"}
      busy={save.isPending}
      onSubmit={submit}
      fields={
        <>
          <div className="grid grid-cols-2 gap-3">
            <TextField
              label="Code"
              id="tds-code"
              required
              autoFocus={!editing}
              placeholder="194J"
              className="font-mono"
              disabled={Boolean(editing)}
              value={form.code}
              onValue={(code) => setForm({ code })}
            />
            <Field label="Type" htmlFor="tds-type">
              <Select id="tds-type" disabled={Boolean(editing)} value={form.sectionType} onValueChange={(t) => setForm({ sectionType: t === "tcs" ? "tcs" : "tds" })}>
                <option value="tds">TDS (deducted)</option>
                <option value="tcs">TCS (collected)</option>
              </Select>
            </Field>
          </div>
          <TextField
            label="Nature"
            id="tds-nature"
            required
            autoFocus={Boolean(editing)}
            placeholder="Professional / technical fees"
            value={form.nature}
            onValue={(nature) => setForm({ nature })}
          />
          <div className="grid grid-cols-3 gap-3">
            <TextField label="Rate %" id="tds-rate" starred inputMode="decimal" placeholder="10" value={form.ratePct} onValue={(text) => setForm({ ratePct: decimalChars(text) })} />
            <TextField
              label="Single limit"
              id="tds-single"
              inputMode="decimal"
              placeholder="30000"
              value={form.thresholdSingle}
              onValue={(text) => setForm({ thresholdSingle: decimalChars(text) })}
            />
            <TextField
              label="Annual limit"
              id="tds-annual"
              inputMode="decimal"
              placeholder="100000"
              value={form.thresholdAnnual}
              onValue={(text) => setForm({ thresholdAnnual: decimalChars(text) })}
            />
          </div>
          <p className="text-xs text-muted-foreground">Below the single-transaction limit, no tax is deducted. Leave a limit blank for “no threshold”.</p>
          {editing ? (
            <label className="flex items-center gap-2 text-sm">
              <Checkbox checked={form.isActive} onCheckedChange={(isActive) => setForm({ isActive })} />
              Active (available to apply on vouchers)
            </label>
          ) : null}
        </>
      }
    >
      <MasterTable columns={COLUMNS} actionsWidth="w-20" cardClassName="overflow-x-auto" className="w-full min-w-[760px] text-sm">
        {rows.map((section, index) => (
          <MasterRow key={section.id} index={index} className={section.isActive ? undefined : "opacity-60"}>
            <td className="px-3 py-2 font-mono font-medium">{section.code}</td>
            <td className="px-3 py-2">
              {section.nature}
              {section.isActive ? null : <span className="ml-2 text-xs text-muted-foreground">inactive</span>}
            </td>
            <td className="px-3 py-2">
              <Badge className={cn("uppercase", BADGE_TONES[section.sectionType === "tcs" ? "info" : "accent"])}>{section.sectionType}</Badge>
            </td>
            <td className="px-3 py-2 text-right font-mono">{`${section.ratePct}%`}</td>
            <td className="px-3 py-2 text-right font-mono">
              <Limit value={section.thresholdSingle} />
            </td>
            <td className="px-3 py-2 text-right font-mono">
              <Limit value={section.thresholdAnnual} />
            </td>
            <RowActionsCell
              canWrite={canWrite}
              name={section.code}
              onEdit={() => dialog.openEdit(section, tdsSectionFormOf(section))}
              onDelete={() => onDelete(section)}
            />
          </MasterRow>
        ))}
      </MasterTable>
    </FlatMasterScreen>
  );
}
