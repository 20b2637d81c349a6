import { apiRequest } from "../client";
import type { QueryParams } from "../types";
import { companyScope, copyQuery, withId } from "./shared";

/** A report read: GET of the path with a copy of the caller's query. Answers are typed by each report screen. */
function read<T>(path: string, query: QueryParams | undefined): Promise<T> {
  return apiRequest<T>(path, companyScope({ query: copyQuery(query) }));
}

export const reportsApi = {
  async trialBalance<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/trial-balance", query);
  },
  async ledger<T = unknown>(ledgerId: string, query: QueryParams = {}): Promise<T> {
    return read<T>(withId("/reports/ledger", ledgerId), query);
  },
  async dayBook<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/day-book", query);
  },
  async profitLoss<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/profit-loss", query);
  },
  async balanceSheet<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/balance-sheet", query);
  },
  async gstr1<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/gstr-1", query);
  },
  async gstr3b<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/gstr-3b", query);
  },
  async outstanding<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/outstanding", query);
  },
  async stockSummary<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/stock-summary", query);
  },
  async stockItem<T = unknown>(stockItemId: string, query: QueryParams = {}): Promise<T> {
    return read<T>(withId("/reports/stock-item", stockItemId), query);
  },
  async godownSummary<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/godown-summary", query);
  },
  async costCentre<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/cost-centre", query);
  },
  async costCentreDrill<T = unknown>(costCentreId: string, query: QueryParams = {}): Promise<T> {
    return read<T>(withId("/reports/cost-centre", costCentreId), query);
  },
  async tdsSummary<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/tds-summary", query);
  },
  async forexGainLoss<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/forex-gain-loss", query);
  },
  async budgetVsActual<T = unknown>(query: QueryParams = {}): Promise<T> {
    return read<T>("/reports/budget-vs-actual", query);
  },
};
