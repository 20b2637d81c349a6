// The reads of the returns and stock report screens: key from the key factories, and the server call.
import {
  godownKeys,
  gstr1Keys,
  gstr3bKeys,
  reportsApi,
  stockGroupKeys,
  stockItemKeys,
  stockItemMovementKeys,
  stockSummaryKeys,
  tdsSummaryKeys,
  godownsApi,
  stockGroupsApi,
  stockItemsApi,
  type StockSummaryFilters,
} from "@/api";
import { ALL_FILTER } from "@/reports";
import type { Gstr1Report, Gstr3bReport, StockItemMovementReport, StockSummaryReport, TdsSummaryReport } from "./types";

/** Rows asked for by the stock reports. */
export const STOCK_REPORT_LIMIT = 200;

export const gstr1Query = (from: string, to: string) => ({
  queryKey: (companyId: string) => gstr1Keys.report(companyId, from, to),
  queryFn: () => reportsApi.gstr1<Gstr1Report>({ from, to }),
});

export const gstr3bQuery = (from: string, to: string) => ({
  queryKey: (companyId: string) => gstr3bKeys.report(companyId, from, to),
  queryFn: () => reportsApi.gstr3b<Gstr3bReport>({ from, to }),
});

export const stockSummaryQuery = (f: StockSummaryFilters) => ({
  queryKey: (companyId: string) => stockSummaryKeys.report(companyId, f),
  queryFn: () =>
    reportsApi.stockSummary<StockSummaryReport>({
      from: f.from,
      to: f.to,
      q: f.q === "" ? undefined : f.q,
      groupId: f.groupId === ALL_FILTER ? undefined : f.groupId,
      godownId: f.godownId === ALL_FILTER ? undefined : f.godownId,
      valuation: f.valuation === "" ? undefined : f.valuation,
      limit: STOCK_REPORT_LIMIT,
      sort: "name",
    }),
});

export const stockMovementQuery = (itemId: string, from: string, to: string) => ({
  queryKey: (companyId: string) => stockItemMovementKeys.report(companyId, itemId, from, to),
  queryFn: () => reportsApi.stockItem<StockItemMovementReport>(itemId, { from, to, limit: STOCK_REPORT_LIMIT }),
});

export const tdsSummaryQuery = (from: string, to: string, type: string) => ({
  queryKey: (companyId: string) => tdsSummaryKeys.report(companyId, from, to, type),
  queryFn: () => reportsApi.tdsSummary<TdsSummaryReport>({ from, to, type }),
});

export const stockGroupTreeQuery = {
  queryKey: (companyId: string) => stockGroupKeys.tree(companyId),
  queryFn: () => stockGroupsApi.tree(),
};

export const godownTreeQuery = {
  queryKey: (companyId: string) => godownKeys.tree(companyId),
  queryFn: () => godownsApi.tree(),
};

/** The stock item list the "Below Reorder" card counts over (its first 200 items). */
export const reorderCountQuery = {
  queryKey: (companyId: string) => stockItemKeys.reorderCount(companyId),
  queryFn: () => stockItemsApi.list({ withStock: true, limit: STOCK_REPORT_LIMIT }),
};
