// The reads of the report screens: one function per report giving its key
// (from the key factories) and its server call. Absent or empty parameters are
// left out by the request layer.
import {
  balanceSheetKeys,
  budgetScenarioKeys,
  budgetVsActualKeys,
  budgetsApi,
  companiesApi,
  costCategoriesApi,
  costCategoryKeys,
  costCentreDrillKeys,
  costCentreReportKeys,
  dayBookKeys,
  financialYearKeys,
  forexGainLossKeys,
  ledgerStatementKeys,
  outstandingKeys,
  profitLossKeys,
  reportsApi,
  trialBalanceKeys,
  type DayBookFilters,
  type FinancialYear,
} from "@/api";
import { ALL_FILTER } from "./kit/filters";
import type {
  BalanceSheetReport,
  BudgetVsActualReport,
  CostCentreDrillReport,
  CostCentreReport,
  DayBookReport,
  ForexGainLossReport,
  LedgerStatement,
  OutstandingReport,
  ProfitLossReport,
  TrialBalanceReport,
} from "./types";

/** Rows asked for by the reports that have no paging. */
export const REPORT_LIMIT = 100;

export const trialBalanceQuery = (from: string, to: string, detailed: boolean) => ({
  queryKey: (companyId: string) => trialBalanceKeys.report(companyId, from, to, detailed),
  queryFn: () => reportsApi.trialBalance<TrialBalanceReport>({ from, to, detail: detailed ? "ledger" : "group" }),
});

export const ledgerStatementQuery = (ledgerId: string, from: string, to: string) => ({
  queryKey: (companyId: string) => ledgerStatementKeys.report(companyId, ledgerId, from, to),
  queryFn: () => reportsApi.ledger<LedgerStatement>(ledgerId, { from, to, limit: REPORT_LIMIT }),
});

export const dayBookQuery = (filters: DayBookFilters) => ({
  queryKey: (companyId: string) => dayBookKeys.list(companyId, filters),
  queryFn: () =>
    reportsApi.dayBook<DayBookReport>({
      from: filters.from,
      to: filters.to,
      baseType: filters.type === "all" ? undefined : filters.type,
      status: filters.status,
      q: filters.q,
      limit: REPORT_LIMIT,
    }),
});

export const profitLossQuery = (from: string, to: string) => ({
  queryKey: (companyId: string) => profitLossKeys.report(companyId, from, to),
  queryFn: () => reportsApi.profitLoss<ProfitLossReport>({ from, to }),
});

export const balanceSheetQuery = (asOn: string) => ({
  queryKey: (companyId: string) => balanceSheetKeys.report(companyId, asOn),
  queryFn: () => reportsApi.balanceSheet<BalanceSheetReport>({ asOn }),
});

export const outstandingQuery = (side: string, asOn: string) => ({
  queryKey: (companyId: string) => outstandingKeys.report(companyId, side, asOn),
  queryFn: () => reportsApi.outstanding<OutstandingReport>({ type: side, asOn, limit: REPORT_LIMIT }),
});

export interface CostCategoryOption {
  id: string;
  name: string;
}

export const costCategoriesQuery = () => ({
  queryKey: (companyId: string) => costCategoryKeys.options(companyId),
  queryFn: async () => (await costCategoriesApi.list({ limit: 200 })).data as unknown as CostCategoryOption[],
});

export const costCentreReportQuery = (from: string, to: string, categoryId: string, detail: string) => ({
  queryKey: (companyId: string) => costCentreReportKeys.report(companyId, from, to, categoryId, detail),
  queryFn: () =>
    reportsApi.costCentre<CostCentreReport>({ from, to, categoryId: categoryId === "all" ? undefined : categoryId, detail }),
});

export const costCentreDrillQuery = (centreId: string, from: string, to: string, page: number) => ({
  queryKey: (companyId: string) => costCentreDrillKeys.report(companyId, centreId, from, to, page),
  queryFn: () => reportsApi.costCentreDrill<CostCentreDrillReport>(centreId, { from, to, page, limit: REPORT_LIMIT }),
});

export const forexGainLossQuery = (from: string, to: string) => ({
  queryKey: (companyId: string) => forexGainLossKeys.report(companyId, from, to),
  queryFn: () => reportsApi.forexGainLoss<ForexGainLossReport>({ from, to }),
});

export const financialYearsQuery = (companyId: string | null) => ({
  queryKey: (id: string) => financialYearKeys.list(id),
  queryFn: async (): Promise<FinancialYear[]> => (await companiesApi.financialYears(companyId!)).data,
});

export const budgetScenariosQuery = (fyId: string) => ({
  queryKey: (companyId: string) => budgetScenarioKeys.list(companyId, fyId),
  queryFn: async () => (await budgetsApi.scenarios({ fyId })).data,
});

export const budgetVsActualQuery = (fyId: string, scenario: string) => ({
  queryKey: (companyId: string) => budgetVsActualKeys.report(companyId, fyId, scenario),
  queryFn: () =>
    reportsApi.budgetVsActual<BudgetVsActualReport>({ fyId, scenario: scenario === ALL_FILTER ? undefined : scenario }),
});
