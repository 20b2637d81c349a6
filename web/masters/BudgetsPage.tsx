import { useMemo, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { Target } from "lucide-react";
import { useAuth, type Budget } from "@/api";
import { AmountCell, BADGE_TONES, Badge, Input, Select, cn } from "@/ui";
import { LedgerCombobox } from "@/vouchers";
import { FlatMasterScreen, useFlatMaster, type FlatMasterTexts } from "./FlatMasterPage";
import { ChoiceOptions, Field, TextField } from "./MasterKit";
import { MasterRow, MasterTable, RowActionsCell } from "./MasterList";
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
import { accountGroupTreeQuery, budgetsQuery, financialYearsQuery, useDeleteBudget, useSaveBudget } from "./queries";
import { flattenTree, indentedOption } from "./trees";

const TEXTS: FlatMasterTexts = {
  entity: "budget",
  icon: Target,
  title: "Budgets",
  description:
    "Set a planned target per ledger or account group, for a financial year (optionally a period or scenario). Compare against actuals on the Budget vs Actual report.",
  newLabel: "New budget",
  loading: "Loading budgets…",
  empty: "No budgets for this financial year yet.",
  emptyAction: "Add budget",
  formDescription: "A planned target for a ledger or group over a financial year.",
  createLabel: "Create budget",
};

// The target's name is the longest text of a row; the planned figure holds crores with its side.
const COLUMNS = [
  { label: "Budget" },
  { label: "Target", className: "w-[28%]" },
  { label: "Period", className: "w-[15%]" },
  { label: "Scenario", className: "w-[11%]" },
  { label: "Planned", align: "right", className: "w-[20%]" },
] as const;

export function BudgetsPage() {
  const { companyId } = useAuth();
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
  const newForm = useMemo(() => ({ ...emptyBudgetForm, financialYearId: yearId }), [yearId]);
  const master = useFlatMaster<Budget, BudgetForm>(TEXTS, emptyBudgetForm, { newForm });
  const { canWrite, dialog } = master;
  const { editing, form, setForm } = dialog;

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
    master.submit({
      refusal: checkBudgetForm(form),
      send: () => save.mutateAsync(editing ? { id: editing.id, body: budgetUpdateBody(form) } : { id: null, body: budgetCreateBody(form) }),
      conflict: "A budget already exists for this target, period and scenario.",
    });

  const onDelete = (budget: Budget) =>
    master.confirmDelete(budget.name, () => remove.mutateAsync(budget.id));

  // The list waits for the company's years and then for the chosen year's budgets; a failure of
  // either is the list's failure.
  const failed = years.isError ? years : budgets;
  const listState = {
    isError: years.isError || budgets.isError,
    isPending: Boolean(years.isPending && companyId) || (yearId !== "" && budgets.isPending),
    error: failed.error,
    refetch: () => failed.refetch(),
  };

  return (
    <FlatMasterScreen
      master={master}
      filters={
        <Select aria-label="Financial year filter" className="w-36" value={yearId} onValueChange={(id) => setChoice({ companyId, yearId: id })}>
          <ChoiceOptions items={yearList} value={(y) => y.id} text={(y) => y.label} />
        </Select>
      }
      query={listState}
      isEmpty={rows.length === 0}
      formTitle={editing ? "Edit budget" : "New budget"}
      formClassName="max-w-xl"
      busy={save.isPending}
      onSubmit={submit}
      fields={
        <>
          <TextField
            label="Name"
            id="budget-name"
            required
            autoFocus={!editing}
            placeholder="FY26-27 Sales Plan"
            value={form.name}
            onValue={(name) => setForm({ name })}
          />
          <div className="grid grid-cols-2 gap-3">
            <Field label="Financial year" htmlFor="budget-year">
              <Select id="budget-year" disabled={Boolean(editing)} value={form.financialYearId} onValueChange={(id) => setForm({ financialYearId: id })}>
                <option value="">Select FY</option>
                <ChoiceOptions items={yearList} value={(y) => y.id} text={(y) => y.label} />
              </Select>
            </Field>
            <Field label="Period" htmlFor="budget-period">
              <Select id="budget-period" value={form.period} onValueChange={(period) => setForm({ period })}>
                <ChoiceOptions items={BUDGET_PERIODS} value={(p) => p.value} text={(p) => p.label} />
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
                  <ChoiceOptions items={groups} value={(g) => g.id} text={(g) => indentedOption(g.name, g.depth, 2)} />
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
            <TextField
              label="Planned ₹"
              id="budget-amount"
              starred
              inputMode="decimal"
              placeholder="1200000"
              className="font-mono"
              value={form.amount}
              onValue={(text) => setForm({ amount: decimalChars(text) })}
            />
            <Field label="Direction" htmlFor="budget-direction">
              <Select id="budget-direction" value={form.drCr} onValueChange={(side) => setForm({ drCr: side === "dr" ? "dr" : "cr" })}>
                <option value="cr">Cr (income)</option>
                <option value="dr">Dr (expense)</option>
              </Select>
            </Field>
            <TextField label="Scenario" id="budget-scenario" placeholder="Base" value={form.scenario} onValue={(scenario) => setForm({ scenario })} />
          </div>
          <p className="text-xs text-muted-foreground">
            Direction sets the expected sign — a Sales head is Cr, an Expense head is Dr. Leave scenario blank for the base budget.
          </p>
        </>
      }
    >
      <MasterTable columns={COLUMNS} actionsWidth="w-20" cardClassName="overflow-x-auto" className="w-full min-w-[720px] table-fixed text-sm">
        {rows.map((budget, index) => (
          <MasterRow key={budget.id} index={index}>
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
            <RowActionsCell
              canWrite={canWrite}
              name={budget.name}
              onEdit={() => openEdit(budget)}
              onDelete={() => onDelete(budget)}
            />
          </MasterRow>
        ))}
      </MasterTable>
    </FlatMasterScreen>
  );
}
