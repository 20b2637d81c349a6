import { useCallback, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { BadgePercent } from "lucide-react";
import { useAuth, useCan, type TdsSection } from "@/api";
import { BADGE_TONES, Badge, Button, Checkbox, Input, Select, cn, formatAmount, useToast } from "@/ui";
import { deleteAfterAsking } from "./deleteFlow";
import { Field, MasterBody, MasterCard, MasterEmpty, MasterFormDialog, MasterHeader, RowActions, useNewHotkey } from "./MasterKit";
import {
  checkTdsSectionForm,
  decimalChars,
  emptyTdsSectionForm,
  tdsSectionCreateBody,
  tdsSectionFormOf,
  tdsSectionUpdateBody,
  type TdsSectionForm,
} from "./forms";
import { useMasterForm } from "./useMasterForm";
import { tdsSectionsQuery, useDeleteTdsSection, useSaveTdsSection } from "./queries";

type TypeFilter = "all" | "tds" | "tcs";

function Limit({ value }: { value: string | null }) {
  return value === null || value === "" ? <span className="text-muted-foreground">—</span> : <>{formatAmount(value)}</>;
}

export function TdsSectionsPage() {
  const { companyId } = useAuth();
  const canWrite = useCan("masters:write");
  const toast = useToast();
  const list = useQuery(tdsSectionsQuery(companyId));
  const save = useSaveTdsSection(companyId);
  const remove = useDeleteTdsSection(companyId);
  const [filter, setFilter] = useState<TypeFilter>("all");
  const dialog = useMasterForm<TdsSection, TdsSectionForm>(emptyTdsSectionForm);
  const { editing, form, setForm } = dialog;
  const rows = (list.data?.data ?? []).filter((s) => filter === "all" || s.sectionType === filter);

  const { openCreate: openForm } = dialog;
  const openCreate = useCallback(() => openForm(), [openForm]);
  useNewHotkey(canWrite, openCreate);

  const submit = () =>
    void dialog.save({
      refusal: checkTdsSectionForm(form, editing === null),
      send: () =>
        save.mutateAsync(editing ? { id: editing.id, body: tdsSectionUpdateBody(form) } : { id: null, body: tdsSectionCreateBody(form) }),
      successText: editing ? "Section updated" : "Section created",
      errors: { CONFLICT: "A section with this code already exists.", fallback: "Could not save the section." },
    });

  const onDelete = (section: TdsSection) =>
    void deleteAfterAsking({
      question: `Delete section '${section.code}'?`,
      remove: () => remove.mutateAsync(section.id),
      successText: "Section deleted",
      errors: { IN_USE: "This section has deductions recorded — disable it instead of deleting.", fallback: "Could not delete the section." },
      toast,
    });

  return (
    <div className="flex flex-col gap-4 p-6">
      <MasterHeader
        icon={BadgePercent}
        title="TDS / TCS Sections"
        newLabel={canWrite ? "New section" : undefined}
        onNew={openCreate}
        description="Statutory sections with default rates and exemption thresholds. Edit rates per deductee category (e.g. 194C 1% vs 2%). Applied on vouchers to deduct TDS / collect TCS."
      >
        <Select aria-label="Section type filter" className="w-28" value={filter} onValueChange={(v) => setFilter(v === "tds" || v === "tcs" ? v : "all")}>
          <option value="all">All</option>
          <option value="tds">TDS</option>
          <option value="tcs">TCS</option>
        </Select>
      </MasterHeader>
      <MasterBody
        query={list}
        loadingText="Loading sections…"
        isEmpty={rows.length === 0}
        empty={
          <MasterEmpty
            icon={BadgePercent}
            text="No sections yet. Add the sections you deduct under."
            action={canWrite ? <Button size="sm" onClick={openCreate}>Add section</Button> : undefined}
          />
        }
      >
        <MasterCard className="overflow-x-auto">
          <table className="w-full min-w-[760px] text-sm">
            <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
              <tr>
                <th className="px-3 py-2 text-left font-medium">Code</th>
                <th className="px-3 py-2 text-left font-medium">Nature</th>
                <th className="px-3 py-2 text-left font-medium">Type</th>
                <th className="px-3 py-2 text-right font-medium">Rate</th>
                <th className="px-3 py-2 text-right font-medium">Single limit</th>
                <th className="px-3 py-2 text-right font-medium">Annual limit</th>
                <th className="w-20" />
              </tr>
            </thead>
            <tbody>
              {rows.map((section, index) => (
                <tr key={section.id} className={cn("group border-b", index % 2 === 1 && "bg-muted/30", !section.isActive && "opacity-60")}>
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
                  <td className="px-2">
                    <RowActions
                      canWrite={canWrite}
                      editLabel={`Edit ${section.code}`}
                      onEdit={() => dialog.openEdit(section, tdsSectionFormOf(section))}
                      deleteLabel={`Delete ${section.code}`}
                      onDelete={() => onDelete(section)}
                    />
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
        title={editing ? `Edit section ${editing.code}` : "Add section"}
        description="Default rates are statutory; adjust for your deductee category."
        error={dialog.error}
        busy={save.isPending}
        submitLabel={editing ? "Save changes" : "Add section"}
        onSubmit={submit}
      >
        <div className="grid grid-cols-2 gap-3">
          <Field label="Code" required htmlFor="tds-code">
            <Input
              id="tds-code"
              required
              autoFocus={!editing}
              autoComplete="off"
              placeholder="194J"
              className="font-mono"
              disabled={Boolean(editing)}
              value={form.code}
              onChange={(e) => setForm({ code: e.target.value })}
            />
          </Field>
          <Field label="Type" htmlFor="tds-type">
            <Select id="tds-type" disabled={Boolean(editing)} value={form.sectionType} onValueChange={(t) => setForm({ sectionType: t === "tcs" ? "tcs" : "tds" })}>
              <option value="tds">TDS (deducted)</option>
              <option value="tcs">TCS (collected)</option>
            </Select>
          </Field>
        </div>
        <Field label="Nature" required htmlFor="tds-nature">
          <Input
            id="tds-nature"
            required
            autoFocus={Boolean(editing)}
            autoComplete="off"
            placeholder="Professional / technical fees"
            value={form.nature}
            onChange={(e) => setForm({ nature: e.target.value })}
          />
        </Field>
        <div className="grid grid-cols-3 gap-3">
          <Field label="Rate %" required htmlFor="tds-rate">
            <Input id="tds-rate" inputMode="decimal" autoComplete="off" placeholder="10" value={form.ratePct} onChange={(e) => setForm({ ratePct: decimalChars(e.target.value) })} />
          </Field>
          <Field label="Single limit" htmlFor="tds-single">
            <Input
              id="tds-single"
              inputMode="decimal"
              autoComplete="off"
              placeholder="30000"
              value={form.thresholdSingle}
              onChange={(e) => setForm({ thresholdSingle: decimalChars(e.target.value) })}
            />
          </Field>
          <Field label="Annual limit" htmlFor="tds-annual">
            <Input
              id="tds-annual"
              inputMode="decimal"
              autoComplete="off"
              placeholder="100000"
              value={form.thresholdAnnual}
              onChange={(e) => setForm({ thresholdAnnual: decimalChars(e.target.value) })}
            />
          </Field>
        </div>
        <p className="text-xs text-muted-foreground">Below the single-transaction limit, no tax is deducted. Leave a limit blank for “no threshold”.</p>
        {editing ? (
          <label className="flex items-center gap-2 text-sm">
            <Checkbox checked={form.isActive} onCheckedChange={(isActive) => setForm({ isActive })} />
            Active (available to apply on vouchers)
          </label>
        ) : null}
      </MasterFormDialog>
    </div>
  );
}
