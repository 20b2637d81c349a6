import { apiRequest } from "../client";
import type { QueryParams } from "../types";
import { reportAnswerOf } from "../lazyAnswers";
import { companyScope, copyQuery, withId } from "./shared";

/** A report read: GET of the path with a copy of the caller's query. Answers are typed by each report screen. */
function read<T>(path: string, query: QueryParams | undefined, answer: Parameters<typeof reportAnswerOf>[0]): Promise<T> {
  return apiRequest<T>(path, companyScope({ query: copyQuery(query), ...reportAnswerOf(answer) }));
}

export const reportsApi = {
  async trialBalance<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/trial-balance", query, "trialBalanceAnswer");
  },
  async ledger<T = unknown>(ledgerId: string, query: QueryParams = {}): Promise<T> {
    return read<T>(withId("/reports/ledger", ledgerId), query, "ledgerStatementAnswer");
  },
  async dayBook<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/day-book", query, "dayBookAnswer");
  },
  async profitLoss<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/profit-loss", query, "profitLossAnswer");
  },
  async balanceSheet<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/balance-sheet", query, "balanceSheetAnswer");
  },
  async gstr1<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/gstr-1", query, "gstr1Answer");
  },
  async gstr3b<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/gstr-3b", query, "gstr3bAnswer");
  },
  async outstanding<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/outstanding", query, "outstandingAnswer");
  },
  async stockSummary<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/stock-summary", query, "stockSummaryAnswer");
  },
  async stockItem<T = unknown>(stockItemId: string, query: QueryParams = {}): Promise<T> {
    return read<T>(withId("/reports/stock-item", stockItemId), query, "stockItemMovementAnswer");
  },
  async godownSummary<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/godown-summary", query, "godownSummaryAnswer");
  },
  async costCentre<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/cost-centre", query, "costCentreReportAnswer");
  },
  async costCentreDrill<T = unknown>(costCentreId: string, query: QueryParams = {}): Promise<T> {
    return read<T>(withId("/reports/cost-centre", costCentreId), query, "costCentreDrillAnswer");
  },
  async tdsSummary<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/tds-summary", query, "tdsSummaryAnswer");
  },
  async forexGainLoss<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/forex-gain-loss", query, "forexGainLossAnswer");
  },
  async budgetVsActual<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/budget-vs-actual", query, "budgetVsActualAnswer");
  },
};
