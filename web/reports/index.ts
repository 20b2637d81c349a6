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
