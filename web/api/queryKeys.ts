/**
 * Query-cache keys, one small factory per resource. Every key begins with the resource name and,
 * where the data belongs to a company, the company id. Writers invalidate through `all` (or a
 * narrower prefix of the same factory), never through hand-typed arrays.
 */

type Id = string | null;

export const companyKeys = {
  all: ["company"] as const,
  detail: (companyId: Id) => ["company", companyId] as const,
};

export const financialYearKeys = {
  all: ["financial-years"] as const,
  list: (companyId: Id) => ["financial-years", companyId] as const,
};

export const accountGroupKeys = {
  all: ["account-groups"] as const,
  tree: (companyId: Id) => ["account-groups", companyId] as const,
};

export const ledgerKeys = {
  all: ["ledgers"] as const,
  company: (companyId: Id) => ["ledgers", companyId] as const,
  /** A page of the ledger list. */
  list: (companyId: Id, q: string, page: number) => ["ledgers", companyId, q, page] as const,
  /** The ledger picker's search. */
  combobox: (companyId: Id, q: string) => ["ledgers", companyId, "combobox", q] as const,
  /** One ledger's record; outside the "ledgers" prefix, so list invalidations leave it alone. */
  detail: (companyId: Id, ledgerId: Id) => ["ledger", companyId, ledgerId] as const,
};

export const paletteLedgerKeys = {
  all: ["palette-ledgers"] as const,
  search: (companyId: Id, q: string) => ["palette-ledgers", companyId, q] as const,
};

export const voucherTypeKeys = {
  all: ["voucher-types"] as const,
  list: (companyId: Id) => ["voucher-types", companyId] as const,
};

export const voucherKeys = {
  all: ["vouchers"] as const,
  /** One saved voucher, read by its detail page and editors. */
  detail: (companyId: Id, voucherId: Id) => ["voucher", companyId, voucherId] as const,
  /** The print data of a GST voucher. */
  print: (companyId: Id, voucherId: Id) => ["invoice-print", companyId, voucherId] as const,
};

export interface InvoiceRegisterFilters {
  q: string;
  type: string;
  from: string;
  to: string;
  page: number;
  partyId: string | null;
}

export const invoiceRegisterKeys = {
  all: ["invoice-register"] as const,
  list: (companyId: Id, filters: InvoiceRegisterFilters) => ["invoice-register", companyId, filters] as const,
};

export const tdsSectionKeys = {
  all: ["tds-sections"] as const,
  list: (companyId: Id) => ["tds-sections", companyId] as const,
};

export const costCentreKeys = {
  all: ["cost-centres"] as const,
  tree: (companyId: Id) => ["cost-centres", companyId, "tree"] as const,
  flat: (companyId: Id) => ["cost-centres", companyId, "flat"] as const,
};

export const costCategoryKeys = {
  all: ["cost-categories"] as const,
  /** The master's list, as the server answers it (`data`). */
  list: (companyId: Id) => ["cost-categories", companyId] as const,
  /** The report's category choice, the bare options; under `list`, so the master's saves refresh it. */
  options: (companyId: Id) => ["cost-categories", companyId, "options"] as const,
};

export const currencyKeys = {
  all: ["currencies"] as const,
  list: (companyId: Id) => ["currencies", companyId] as const,
};

export const exchangeRateKeys = {
  all: ["exchange-rates"] as const,
  list: (companyId: Id, currencyId: Id) => ["exchange-rates", companyId, currencyId] as const,
};

export const budgetKeys = {
  all: ["budgets"] as const,
  company: (companyId: Id) => ["budgets", companyId] as const,
  list: (companyId: Id, financialYearId: Id) => ["budgets", companyId, financialYearId] as const,
};

export const budgetScenarioKeys = {
  all: ["budget-scenarios"] as const,
  list: (companyId: Id, financialYearId: Id) => ["budget-scenarios", companyId, financialYearId] as const,
};

export const stockItemKeys = {
  all: ["stock-items"] as const,
  company: (companyId: Id) => ["stock-items", companyId] as const,
  list: (companyId: Id, q: string, page: number) => ["stock-items", companyId, q, page] as const,
  combobox: (companyId: Id, q: string) => ["stock-items", companyId, "combobox", q] as const,
  batchTracked: (companyId: Id) => ["stock-items", companyId, "batch-tracked"] as const,
  reorderCount: (companyId: Id) => ["stock-items", companyId, "reorder-count"] as const,
  /** One item's record; outside the "stock-items" prefix. */
  detail: (companyId: Id, itemId: Id) => ["stock-item", companyId, itemId] as const,
};

export const batchKeys = {
  all: ["batches"] as const,
  list: (companyId: Id, stockItemId: Id) => ["batches", companyId, stockItemId] as const,
};

export const unitKeys = {
  all: ["units"] as const,
  list: (companyId: Id) => ["units", companyId] as const,
};

export const stockGroupKeys = {
  all: ["stock-groups"] as const,
  tree: (companyId: Id) => ["stock-groups", companyId, "tree"] as const,
};

export const stockCategoryKeys = {
  all: ["stock-categories"] as const,
  tree: (companyId: Id) => ["stock-categories", companyId, "tree"] as const,
};

export const godownKeys = {
  all: ["godowns"] as const,
  tree: (companyId: Id) => ["godowns", companyId, "tree"] as const,
};

export const tenantKeys = {
  members: ["tenant-members"] as const,
  invites: ["tenant-invites"] as const,
};

export const trialBalanceKeys = {
  all: ["trial-balance"] as const,
  report: (companyId: Id, from: string, to: string, detailed: boolean) =>
    ["trial-balance", companyId, from, to, detailed] as const,
  /** The home screen's figures for the server's default period. */
  gateway: (companyId: Id) => ["trial-balance", companyId, "gateway"] as const,
};

export interface DayBookFilters {
  from: string;
  to: string;
  type: string;
  status: string;
  q: string;
}

export const dayBookKeys = {
  all: ["day-book"] as const,
  list: (companyId: Id, filters: DayBookFilters) => ["day-book", companyId, filters] as const,
};

export const ledgerStatementKeys = {
  all: ["ledger-statement"] as const,
  report: (companyId: Id, ledgerId: Id, from: string, to: string) =>
    ["ledger-statement", companyId, ledgerId, from, to] as const,
};

export const profitLossKeys = {
  all: ["profit-loss"] as const,
  report: (companyId: Id, from: string, to: string) => ["profit-loss", companyId, from, to] as const,
};

export const balanceSheetKeys = {
  all: ["balance-sheet"] as const,
  report: (companyId: Id, asOn: string) => ["balance-sheet", companyId, asOn] as const,
};

export const outstandingKeys = {
  all: ["outstanding"] as const,
  report: (companyId: Id, side: string, asOn: string) => ["outstanding", companyId, side, asOn] as const,
};

export const costCentreReportKeys = {
  all: ["cost-centre-report"] as const,
  report: (companyId: Id, from: string, to: string, categoryId: string, detail: string) =>
    ["cost-centre-report", companyId, from, to, categoryId, detail] as const,
};

export const costCentreDrillKeys = {
  all: ["cost-centre-drill"] as const,
  report: (companyId: Id, costCentreId: Id, from: string, to: string, page: number) =>
    ["cost-centre-drill", companyId, costCentreId, from, to, page] as const,
};

export const forexGainLossKeys = {
  all: ["forex-gl"] as const,
  report: (companyId: Id, from: string, to: string) => ["forex-gl", companyId, from, to] as const,
};

export const budgetVsActualKeys = {
  all: ["budget-vs-actual"] as const,
  report: (companyId: Id, financialYearId: string, scenario: string) =>
    ["budget-vs-actual", companyId, financialYearId, scenario] as const,
};

export const gstr1Keys = {
  all: ["gstr-1"] as const,
  report: (companyId: Id, from: string, to: string) => ["gstr-1", companyId, from, to] as const,
};

export const gstr3bKeys = {
  all: ["gstr-3b"] as const,
  report: (companyId: Id, from: string, to: string) => ["gstr-3b", companyId, from, to] as const,
};

export const tdsSummaryKeys = {
  all: ["tds-summary"] as const,
  report: (companyId: Id, from: string, to: string, type: string) =>
    ["tds-summary", companyId, from, to, type] as const,
};

export interface StockSummaryFilters {
  from: string;
  to: string;
  q: string;
  groupId: string;
  godownId: string;
  valuation: string;
}

export const stockSummaryKeys = {
  all: ["stock-summary"] as const,
  report: (companyId: Id, f: StockSummaryFilters) =>
    ["stock-summary", companyId, f.from, f.to, f.q, f.groupId, f.godownId, f.valuation] as const,
};

export const stockItemMovementKeys = {
  all: ["stock-item-movement"] as const,
  report: (companyId: Id, stockItemId: Id, from: string, to: string) =>
    ["stock-item-movement", companyId, stockItemId, from, to] as const,
};
