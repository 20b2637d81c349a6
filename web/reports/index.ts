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
export { useRowFocus, stepFocus, clampFocus, useFocusedRowRef } from "./kit/useRowFocus";
export type { RowFocusOptions } from "./kit/useRowFocus";
export { useReportEscape } from "./kit/useReportEscape";
export { useCompanyChange } from "./kit/useCompanyChange";
export { useCompanyReset } from "./kit/useCompanyReset";
export { ReportLayout, EmptyReportCard, RowToggle } from "./kit/ReportLayout";
export type { ReportLayoutProps } from "./kit/ReportLayout";
export { ReportCard, HEAD, ROW_LOOK, FOCUS_LOOK } from "./kit/ReportCard";
export { ReportGrid, ReportSearch, ReportTitle } from "./kit/ReportGrid";
export type { ReportGridProps, ReportSearchProps } from "./kit/ReportGrid";

// Pure helpers of the screens (the screens themselves load on demand through routes.ts).
export { visibleRows, toggled, expandableIds } from "./trial-balance/visibleRows";
export { DAY_BOOK_TYPE_FILTERS, DAY_BOOK_STATUS_FILTERS, voucherCount } from "./day-book/dayBook";
export { ageingBucketTone, DEFAULT_BUCKET_LABELS } from "./outstanding/ageing";
export { pageBounds } from "./cost-centre/pager";
export { varianceStatusBadge, varianceTone } from "./budget/variance";
export type * from "./types";
