import { useCallback, useMemo, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { Target } from "lucide-react";
import { useAuth, useCan, type Budget } from "@/api";
import { AmountCell, BADGE_TONES, Badge, Button, Input, Select, cn, useToast } from "@/ui";
import { LedgerCombobox } from "@/vouchers";
import { deleteAfterAsking } from "./deleteFlow";
import { Field, LoadFailure, MasterCard, MasterEmpty, MasterFormDialog, MasterHeader, RowActions, useNewHotkey } from "./MasterKit";
import {
  BUDGET_PERIODS,
  budgetCreateBody,
  budgetPeriodLabel,
  budgetTargetName,
  budgetUpdateBody,
  checkBudgetForm,
  decimalChars,
  emptyBudgetForm,
  type BudgetForm,
} from "./forms";
import { useMasterForm } from "./useMasterForm";
import { accountGroupTreeQuery, budgetsQuery, financialYearsQuery, useDeleteBudget, useSaveBudget } from "./queries";
import { flattenTree, indentedOption } from "./trees";

export function BudgetsPage() {
  const { companyId } = useAuth();
  const canWrite = useCan("masters:write");
  const toast = useToast();
  const years = useQuery(financialYearsQuery(companyId));
  const groupsQuery = useQuery(accountGroupTreeQuery(companyId));
  const groups = useMemo(() => flattenTree(groupsQuery.data?.data ?? []), [groupsQuery.data]);
  const groupNames = useMemo(() => new Map(groups.map((g) => [g.id, g.name])), [groups]);
  const yearList = years.data ?? [];

  // The year filter belongs to the company it was chosen in: after a company switch it starts
  // empty again and takes the new company's first year, so no list or create uses a year of
  // another company.
  const [choice, setChoice] = useState<{ companyId: string | null; yearId: string }>({ companyId, yearId: "" });
  const chosen = choice.companyId === companyId ? choice.yearId : "";
  const yearId = chosen !== "" ? chosen : (yearList[0]?.id ?? "");

  const budgets = useQuery(budgetsQuery(companyId, yearId));
  const save = useSaveBudget(companyId);
  const remove = useDeleteBudget(companyId);
  const rows = budgets.data?.data ?? [];
  const dialog = useMasterForm<Budget, BudgetForm>(emptyBudgetForm);
  const { editing, form, setForm } = dialog;
  const { openCreate: openForm } = dialog;
  const openCreate = useCallback(() => openForm({ ...emptyBudgetForm, financialYearId: yearId }), [openForm, yearId]);
  useNewHotkey(canWrite, openCreate);

  const openEdit = (budget: Budget) =>
    dialog.openEdit(budget, {
        name: budget.name,
        financialYearId: budget.financialYearId,
        targetType: budget.targetType,
        targetId: budget.targetId,
        targetName: budget.targetName ?? (budget.targetType === "group" ? (groupNames.get(budget.targetId) ?? "") : ""),
        period: budget.period,
        scenario: budget.scenario ?? "",
        amount: budget.amount,
        drCr: budget.drCr,
    });

  const submit = () =>
    void dialog.save({
      refusal: checkBudgetForm(form),
      send: () => save.mutateAsync(editing ? { id: editing.id, body: budgetUpdateBody(form) } : { id: null, body: budgetCreateBody(form) }),
      successText: editing ? "Budget updated" : "Budget created",
      errors: { CONFLICT: "A budget already exists for this target, period and scenario.", fallback: "Could not save the budget." },
    });

  const onDelete = (budget: Budget) =>
    void deleteAfterAsking({
      question: `Delete budget '${budget.name}'?`,
      remove: () => remove.mutateAsync(budget.id),
      successText: "Budget deleted",
      errors: { fallback: "Could not delete the budget." },
      toast,
    });

  let body;
  if (years.isError || budgets.isError) {
    const failed = years.isError ? years : budgets;
    body = (
      <MasterCard className="p-4">
        <LoadFailure error={failed.error} onRetry={() => void failed.refetch()} />
      </MasterCard>
    );
  } else if ((years.isPending && companyId) || (yearId !== "" && budgets.isPending)) {
    body = <MasterCard className="p-4 text-sm text-muted-foreground">Loading budgets…</MasterCard>;
  } else if (rows.length === 0) {
    body = (
      <MasterEmpty
        icon={Target}
        text="No budgets for this financial year yet."
        action={canWrite ? <Button size="sm" onClick={openCreate}>Add budget</Button> : undefined}
      />
    );
  } else {
    body = (
      <MasterCard className="overflow-x-auto">
        <table className="w-full min-w-[720px] table-fixed text-sm">
          <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
            <tr>
              <th className="px-3 py-2 text-left font-medium">Budget</th>
              <th className="px-3 py-2 text-left font-medium">Target</th>
              <th className="px-3 py-2 text-left font-medium">Period</th>
              <th className="px-3 py-2 text-left font-medium">Scenario</th>
              <th className="px-3 py-2 text-right font-medium">Planned</th>
              <th className="w-20" />
            </tr>
          </thead>
          <tbody>
            {rows.map((budget, index) => (
              <tr key={budget.id} className={cn("group border-b", index % 2 === 1 && "bg-muted/30")}>
                <td className="truncate px-3 py-2 font-medium">{budget.name}</td>
                <td className="px-3 py-2">
                  <span className="flex items-center gap-2">
                    <Badge className={cn("uppercase", BADGE_TONES[budget.targetType === "group" ? "info" : "accent"])}>
                      {budget.targetType === "group" ? "Grp" : "Ldg"}
                    </Badge>
                    <span className="truncate">{budgetTargetName(budget, groupNames)}</span>
                  </span>
                </td>
                <td className="px-3 py-2">{budgetPeriodLabel(budget.period)}</td>
                <td className={cn("px-3 py-2", budget.scenario === null && "text-muted-foreground")}>{budget.scenario ?? "Base"}</td>
                <td className="px-3 py-2 text-right">
                  <AmountCell value={budget.amount} drCr={budget.drCr} />
                </td>
                <td className="px-2">
                  <RowActions
                    canWrite={canWrite}
                    editLabel={`Edit ${budget.name}`}
                    onEdit={() => openEdit(budget)}
                    deleteLabel={`Delete ${budget.name}`}
                    onDelete={() => onDelete(budget)}
                  />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </MasterCard>
    );
  }

  return (
    <div className="flex flex-col gap-4 p-6">
      <MasterHeader
        icon={Target}
        title="Budgets"
        newLabel={canWrite ? "New budget" : undefined}
        onNew={openCreate}
        description="Set a planned target per ledger or account group, for a financial year (optionally a period or scenario). Compare against actuals on the Budget vs Actual report."
      >
        <Select aria-label="Financial year filter" className="w-36" value={yearId} onValueChange={(id) => setChoice({ companyId, yearId: id })}>
          {yearList.map((y) => (
            <option key={y.id} value={y.id}>
              {y.label}
            </option>
          ))}
        </Select>
      </MasterHeader>
      {body}
      <MasterFormDialog
        open={dialog.open}
        onClose={dialog.close}
        title={editing ? "Edit budget" : "New budget"}
        description="A planned target for a ledger or group over a financial year."
        error={dialog.error}
        busy={save.isPending}
        submitLabel={editing ? "Save changes" : "Create budget"}
        onSubmit={submit}
        className="max-w-xl"
      >
        <Field label="Name" required htmlFor="budget-name">
          <Input
            id="budget-name"
            required
            autoFocus={!editing}
            autoComplete="off"
            placeholder="FY26-27 Sales Plan"
            value={form.name}
            onChange={(e) => setForm({ name: e.target.value })}
          />
        </Field>
        <div className="grid grid-cols-2 gap-3">
          <Field label="Financial year" htmlFor="budget-year">
            <Select id="budget-year" disabled={Boolean(editing)} value={form.financialYearId} onValueChange={(id) => setForm({ financialYearId: id })}>
              <option value="">Select FY</option>
              {yearList.map((y) => (
                <option key={y.id} value={y.id}>
                  {y.label}
                </option>
              ))}
            </Select>
          </Field>
          <Field label="Period" htmlFor="budget-period">
            <Select id="budget-period" value={form.period} onValueChange={(period) => setForm({ period })}>
              {BUDGET_PERIODS.map((p) => (
                <option key={p.value} value={p.value}>
                  {p.label}
                </option>
              ))}
            </Select>
          </Field>
        </div>
        <Field label="Target" htmlFor="budget-target-type">
          <div className="grid grid-cols-[10rem_1fr] gap-3">
            <Select
              id="budget-target-type"
              disabled={Boolean(editing)}
              value={form.targetType}
              onValueChange={(t) => setForm({ targetType: t === "ledger" ? "ledger" : "group", targetId: "", targetName: "" })}
            >
              <option value="group">Account group</option>
              <option value="ledger">Ledger</option>
            </Select>
            {form.targetType === "group" ? (
              <Select
                aria-label="Target group"
                disabled={Boolean(editing)}
                value={form.targetId}
                onValueChange={(id) => setForm({ targetId: id, targetName: groupNames.get(id) ?? "" })}
              >
                <option value="">Select group</option>
                {groups.map((g) => (
                  <option key={g.id} value={g.id}>
                    {indentedOption(g.name, g.depth, 2)}
                  </option>
                ))}
              </Select>
            ) : editing ? (
              <Input aria-label="Target ledger" readOnly className="bg-muted" value={form.targetName || "Ledger"} />
            ) : (
              <LedgerCombobox
                aria-label="Target ledger"
                placeholder="Select ledger"
                value={form.targetId ? { id: form.targetId, name: form.targetName } : null}
                onSelect={(ledger) => setForm({ targetId: ledger.id, targetName: ledger.name })}
              />
            )}
          </div>
        </Field>
        <div className="grid grid-cols-3 gap-3">
          <Field label="Planned ₹" required htmlFor="budget-amount">
            <Input
              id="budget-amount"
              inputMode="decimal"
              autoComplete="off"
              placeholder="1200000"
              className="font-mono"
              value={form.amount}
              onChange={(e) => setForm({ amount: decimalChars(e.target.value) })}
            />
          </Field>
          <Field label="Direction" htmlFor="budget-direction">
            <Select id="budget-direction" value={form.drCr} onValueChange={(side) => setForm({ drCr: side === "dr" ? "dr" : "cr" })}>
              <option value="cr">Cr (income)</option>
              <option value="dr">Dr (expense)</option>
            </Select>
          </Field>
          <Field label="Scenario" htmlFor="budget-scenario">
            <Input
              id="budget-scenario"
              autoComplete="off"
              placeholder="Base"
              value={form.scenario}
              onChange={(e) => setForm({ scenario: e.target.value })}
            />
          </Field>
        </div>
        <p className="text-xs text-muted-foreground">
          Direction sets the expected sign — a Sales head is Cr, an Expense head is Dr. Leave scenario blank for the base budget.
        </p>
      </MasterFormDialog>
    </div>
  );
}
