// The masters' form rules and request bodies, kept apart from the screens so that the
// bodies sent to the server can be checked case by case.
import type {
  Budget,
  BudgetCreateBody,
  BudgetUpdateBody,
  CostCategory,
  CostCategoryBody,
  Currency,
  CurrencyCreateBody,
  CurrencyUpdateBody,
  DrCr,
  LedgerCreateBody,
  PageMeta,
  TdsSection,
  TdsSectionCreateBody,
  TdsSectionUpdateBody,
} from "@/api";
import { groupIndian, isZeroAmount, readDecimal } from "@/ui";

// ---- ledgers ----

export const LEDGER_PAGE_SIZE = 50;

/** The create body: `openingBalance`/`openingDrCr` only for a non-zero amount. */
export function ledgerCreateBody(name: string, groupId: string, opening: string, drCr: DrCr): LedgerCreateBody {
  const body: LedgerCreateBody = { name: name.trim(), groupId };
  if (!isZeroAmount(opening)) {
    body.openingBalance = opening;
    body.openingDrCr = drCr;
  }
  return body;
}

/** "Showing a–b of N" from the answer's paging, only N grouped; null when there is nothing to show. */
export function pagerText(meta: Pick<PageMeta, "page" | "limit" | "total"> | undefined): string | null {
  if (!meta || !(meta.total > 0)) return null;
  const first = (meta.page - 1) * meta.limit + 1;
  const last = Math.min(meta.page * meta.limit, meta.total);
  return `Showing ${first}–${last} of ${groupIndian(String(meta.total))}`;
}

// ---- cost categories ----

export interface CostCategoryForm {
  name: string;
  allocateRevenue: boolean;
  allocateNonRevenue: boolean;
}

export const emptyCostCategoryForm: CostCategoryForm = { name: "", allocateRevenue: true, allocateNonRevenue: false };

export function costCategoryFormOf(category: CostCategory): CostCategoryForm {
  return { name: category.name, allocateRevenue: category.allocateRevenue, allocateNonRevenue: category.allocateNonRevenue };
}

export function costCategoryBody(form: CostCategoryForm): CostCategoryBody {
  return { name: form.name.trim(), allocateRevenue: form.allocateRevenue, allocateNonRevenue: form.allocateNonRevenue };
}

// ---- currencies ----

export interface CurrencyForm {
  code: string;
  name: string;
  symbol: string;
  decimalPlaces: string;
  isActive: boolean;
}

export const emptyCurrencyForm: CurrencyForm = { code: "", name: "", symbol: "", decimalPlaces: "2", isActive: true };

export function currencyFormOf(currency: Currency): CurrencyForm {
  return {
    code: currency.code,
    name: currency.name,
    symbol: currency.symbol ?? "",
    decimalPlaces: String(currency.decimalPlaces),
    isActive: currency.isActive,
  };
}

/** The first refusal of a currency form, or null. The code is checked only when adding. */
export function checkCurrencyForm(form: CurrencyForm, adding: boolean): string | null {
  if (adding && !/^[A-Za-z]{3}$/.test(form.code.trim())) return "Enter a 3-letter ISO currency code (e.g. USD).";
  if (form.name.trim() === "") return "A currency name is required.";
  return null;
}

function decimalPlacesOf(text: string): number {
  const digits = text.replace(/\D/g, "");
  return digits === "" ? 2 : Number.parseInt(digits, 10);
}

export function currencyCreateBody(form: CurrencyForm): CurrencyCreateBody {
  return {
    code: form.code.trim().toUpperCase(),
    name: form.name.trim(),
    symbol: form.symbol.trim() === "" ? null : form.symbol.trim(),
    decimalPlaces: decimalPlacesOf(form.decimalPlaces),
  };
}

export function currencyUpdateBody(form: CurrencyForm): CurrencyUpdateBody {
  const { code: _code, ...rest } = currencyCreateBody(form);
  return { ...rest, isActive: form.isActive };
}

/** Digits and dots only, as the numeric fields take them while typed. */
export function decimalChars(text: string): string {
  return text.replace(/[^0-9.]/g, "");
}

/**
 * The rate as sent (six decimals), or null when it is not a number or the written
 * value is not above 0: a rate that writes as 0.000000 would reach the server as zero.
 */
export function exchangeRateText(typed: string): string | null {
  const rate = readDecimal(typed);
  if (!Number.isFinite(rate) || rate <= 0) return null;
  const text = rate.toFixed(6);
  return readDecimal(text) > 0 ? text : null;
}

// ---- budgets ----

export const BUDGET_PERIODS: ReadonlyArray<{ value: string; label: string }> = [
  { value: "year", label: "Full year" },
  { value: "Q1", label: "Q1 (Apr–Jun)" },
  { value: "Q2", label: "Q2 (Jul–Sep)" },
  { value: "Q3", label: "Q3 (Oct–Dec)" },
  { value: "Q4", label: "Q4 (Jan–Mar)" },
  { value: "2026-04", label: "Apr" },
  { value: "2026-05", label: "May" },
  { value: "2026-06", label: "Jun" },
  { value: "2026-07", label: "Jul" },
  { value: "2026-08", label: "Aug" },
  { value: "2026-09", label: "Sep" },
  { value: "2026-10", label: "Oct" },
  { value: "2026-11", label: "Nov" },
  { value: "2026-12", label: "Dec" },
  { value: "2027-01", label: "Jan" },
  { value: "2027-02", label: "Feb" },
  { value: "2027-03", label: "Mar" },
];

/** A period's label, or the stored value itself when no option has it. */
export function budgetPeriodLabel(value: string): string {
  return BUDGET_PERIODS.find((p) => p.value === value)?.label ?? value;
}

export interface BudgetForm {
  name: string;
  financialYearId: string;
  targetType: "group" | "ledger";
  targetId: string;
  targetName: string;
  period: string;
  scenario: string;
  amount: string;
  drCr: DrCr;
}

export const emptyBudgetForm: BudgetForm = {
  name: "",
  financialYearId: "",
  targetType: "group",
  targetId: "",
  targetName: "",
  period: "year",
  scenario: "",
  amount: "",
  drCr: "cr",
};

/**
 * The planned amount as sent (two decimals), or null when it is not a number or the
 * written value is not above 0: 0.004 would otherwise be sent as "0.00".
 */
export function budgetAmountText(typed: string): string | null {
  const amount = readDecimal(typed);
  if (!Number.isFinite(amount) || amount <= 0) return null;
  const text = amount.toFixed(2);
  return readDecimal(text) > 0 ? text : null;
}

/** The first refusal of a budget form, or null. */
export function checkBudgetForm(form: BudgetForm): string | null {
  if (form.name.trim() === "") return "Give the budget a name (e.g. FY26-27 Sales Plan).";
  if (form.financialYearId === "") return "Select a financial year.";
  if (form.targetId === "") {
    return form.targetType === "group" ? "Select the account group to budget." : "Select the ledger to budget.";
  }
  if (budgetAmountText(form.amount) === null) return "Enter a positive planned amount.";
  return null;
}

function scenarioOf(form: BudgetForm): string | null {
  const scenario = form.scenario.trim();
  return scenario === "" ? null : scenario;
}

/** The create body, members in the server's documented order. */
export function budgetCreateBody(form: BudgetForm): BudgetCreateBody {
  return {
    name: form.name.trim(),
    financialYearId: form.financialYearId,
    targetType: form.targetType,
    targetId: form.targetId,
    period: form.period,
    scenario: scenarioOf(form),
    amount: budgetAmountText(form.amount) ?? "",
    drCr: form.drCr,
  };
}

/** The update body: year and target are fixed once created, so they are not sent. */
export function budgetUpdateBody(form: BudgetForm): BudgetUpdateBody {
  return {
    name: form.name.trim(),
    amount: budgetAmountText(form.amount) ?? "",
    drCr: form.drCr,
    period: form.period,
    scenario: scenarioOf(form),
  };
}

/** A target's name: the server's, else the group's name from the tree ("Group" when not there), else "Ledger". */
export function budgetTargetName(budget: Pick<Budget, "targetType" | "targetId" | "targetName">, groupNames: ReadonlyMap<string, string>): string {
  if (budget.targetName) return budget.targetName;
  if (budget.targetType === "group") return groupNames.get(budget.targetId) ?? "Group";
  return "Ledger";
}

// ---- TDS/TCS sections ----

/** A two-decimal text of the longest leading number of the text, or null when blank, unreadable or below 0. */
export function parseNonNegativeAmount(text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const value = readDecimal(trimmed);
  if (!Number.isFinite(value) || value < 0) return null;
  return value.toFixed(2);
}

export interface TdsSectionForm {
  code: string;
  nature: string;
  sectionType: "tds" | "tcs";
  ratePct: string;
  thresholdSingle: string;
  thresholdAnnual: string;
  isActive: boolean;
}

export const emptyTdsSectionForm: TdsSectionForm = {
  code: "",
  nature: "",
  sectionType: "tds",
  ratePct: "",
  thresholdSingle: "",
  thresholdAnnual: "",
  isActive: true,
};

export function tdsSectionFormOf(section: TdsSection): TdsSectionForm {
  return {
    code: section.code,
    nature: section.nature,
    sectionType: section.sectionType,
    ratePct: section.ratePct,
    thresholdSingle: section.thresholdSingle ?? "",
    thresholdAnnual: section.thresholdAnnual ?? "",
    isActive: section.isActive,
  };
}

export function checkTdsSectionForm(form: TdsSectionForm, adding: boolean): string | null {
  if (adding && form.code.trim() === "") return "Section code is required (e.g. 194J).";
  if (form.nature.trim() === "") return "A short description is required.";
  if (parseNonNegativeAmount(form.ratePct) === null) return "Enter a valid rate percentage.";
  return null;
}

export function tdsSectionCreateBody(form: TdsSectionForm): TdsSectionCreateBody {
  return {
    code: form.code.trim(),
    nature: form.nature.trim(),
    sectionType: form.sectionType,
    ratePct: parseNonNegativeAmount(form.ratePct) ?? "",
    thresholdSingle: parseNonNegativeAmount(form.thresholdSingle),
    thresholdAnnual: parseNonNegativeAmount(form.thresholdAnnual),
  };
}

/** The update body: the code and the type are fixed once created. */
export function tdsSectionUpdateBody(form: TdsSectionForm): TdsSectionUpdateBody {
  return {
    nature: form.nature.trim(),
    ratePct: parseNonNegativeAmount(form.ratePct) ?? "",
    thresholdSingle: parseNonNegativeAmount(form.thresholdSingle),
    thresholdAnnual: parseNonNegativeAmount(form.thresholdAnnual),
    isActive: form.isActive,
  };
}
