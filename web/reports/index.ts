// The report kit shared by every report screen (financial, returns and stock):
// period fields, the report query, row focus, the error card, the key bar's
// disabled Configure and the no-filter choice of report selects.
export { ALL_FILTER } from "./kit/filters";
export { CONFIGURE_KEY, REPORT_RIGHT_KEYS } from "./kit/reportKeys";
export { PeriodFields, AsOnField } from "./kit/PeriodFields";
export type { PeriodFieldsProps } from "./kit/PeriodFields";
export { useReportQuery } from "./kit/reportQuery";
export type { ReportQuery, ReportQueryOptions } from "./kit/reportQuery";
export { ReportErrorCard, errorText } from "./kit/ReportErrorCard";
export type { ReportErrorCardProps } from "./kit/ReportErrorCard";
export { useRowFocus, stepFocus, clampFocus } from "./kit/useRowFocus";
export type { RowFocusOptions } from "./kit/useRowFocus";
export { useReportEscape } from "./kit/useReportEscape";

// The screens and their pure helpers.
export { TrialBalancePage } from "./trial-balance/TrialBalancePage";
export { TrialBalanceTree } from "./trial-balance/TrialBalanceTree";
export { LedgerDrillPanel } from "./trial-balance/LedgerDrillPanel";
export { visibleRows, toggled, expandableIds } from "./trial-balance/visibleRows";
export { DayBookPage } from "./day-book/DayBookPage";
export { DAY_BOOK_TYPE_FILTERS, DAY_BOOK_STATUS_FILTERS, voucherCount } from "./day-book/dayBook";
export { ReportTree, ProfitLine, activateStep } from "./statements/ReportTree";
export { ProfitLossPage } from "./statements/ProfitLossPage";
export { BalanceSheetPage } from "./statements/BalanceSheetPage";
export { LedgerStatementRoute, LedgerPickerPage, LedgerStatementPage } from "./ledger/LedgerStatementRoute";
export { OutstandingPage } from "./outstanding/OutstandingPage";
export { ageingBucketTone, DEFAULT_BUCKET_LABELS } from "./outstanding/ageing";
export { CostCentreReportPage } from "./cost-centre/CostCentreReportPage";
export { CostCentreDrillPage } from "./cost-centre/CostCentreDrillPage";
export { pageBounds } from "./cost-centre/pager";
export { ForexGainLossPage } from "./forex/ForexGainLossPage";
export { BudgetVsActualPage } from "./budget/BudgetVsActualPage";
export { varianceStatusBadge, varianceTone } from "./budget/variance";
export type * from "./types";
