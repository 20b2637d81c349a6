import { apiRequest } from "../client";
import type { QueryParams } from "../types";
import * as answers from "../reportAnswers";
import type { Shape } from "../shape";
import { companyScope, copyQuery, withId } from "./shared";

/** A report read: GET of the path with a copy of the caller's query. Answers are typed by each report screen. */
function read<T>(path: string, query: QueryParams | undefined, answer: Shape): Promise<T> {
  return apiRequest<T>(path, companyScope({ query: copyQuery(query), answer }));
}

export const reportsApi = {
  async trialBalance<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/trial-balance", query, answers.trialBalanceAnswer);
  },
  async ledger<T = unknown>(ledgerId: string, query: QueryParams = {}): Promise<T> {
    return read<T>(withId("/reports/ledger", ledgerId), query, answers.ledgerStatementAnswer);
  },
  async dayBook<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/day-book", query, answers.dayBookAnswer);
  },
  async profitLoss<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/profit-loss", query, answers.profitLossAnswer);
  },
  async balanceSheet<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/balance-sheet", query, answers.balanceSheetAnswer);
  },
  async gstr1<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/gstr-1", query, answers.gstr1Answer);
  },
  async gstr3b<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/gstr-3b", query, answers.gstr3bAnswer);
  },
  async outstanding<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/outstanding", query, answers.outstandingAnswer);
  },
  async stockSummary<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/stock-summary", query, answers.stockSummaryAnswer);
  },
  async stockItem<T = unknown>(stockItemId: string, query: QueryParams = {}): Promise<T> {
    return read<T>(withId("/reports/stock-item", stockItemId), query, answers.stockItemMovementAnswer);
  },
  async godownSummary<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/godown-summary", query, answers.godownSummaryAnswer);
  },
  async costCentre<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/cost-centre", query, answers.costCentreReportAnswer);
  },
  async costCentreDrill<T = unknown>(costCentreId: string, query: QueryParams = {}): Promise<T> {
    return read<T>(withId("/reports/cost-centre", costCentreId), query, answers.costCentreDrillAnswer);
  },
  async tdsSummary<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/tds-summary", query, answers.tdsSummaryAnswer);
  },
  async forexGainLoss<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/forex-gain-loss", query, answers.forexGainLossAnswer);
  },
  async budgetVsActual<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/budget-vs-actual", query, answers.budgetVsActualAnswer);
  },
};
