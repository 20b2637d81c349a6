// GST invoicing: the arithmetic and state table, the item and batch pickers,
// the foreign-currency and TDS panels and the invoice entry screen.
export {
  toPaise,
  percentOf,
  computeGstLine,
  lineTaxable,
  roundInvoiceTotal,
  formatPlaceOfSupply,
  partyStateCode,
  supplyKind,
  deriveSupply,
  invoiceTotals,
  trimDecimal,
  fixedDecimal,
  isNumericText,
  GST_RATE_OPTIONS,
  GST_STATE_CODES,
  DEFAULT_HOME_STATE,
} from "./gst";
export type { GstLineTax, SupplyType, StateCode, SupplyFacts, InvoiceTotals } from "./gst";
export { StockItemCombobox, ItemMatchHighlight, stockItemPickerQueryOptions, ITEM_SEARCH_DELAY_MS, ITEM_CLOSE_DELAY_MS } from "./StockItemCombobox";
export type { StockItemComboboxProps } from "./StockItemCombobox";
export { BatchSelect } from "./BatchSelect";
export type { BatchRef, BatchSelectProps } from "./BatchSelect";
export { ForeignCurrencyPanel } from "./ForeignCurrencyPanel";
export { InvoiceTdsPanel } from "./InvoiceTdsPanel";
export { defaultExchangeRate, forexReport, resolveInvoiceTds } from "./panels";
export type { ForexBlock, ForexReport } from "./panels";
export { DecimalInput } from "./InvoiceGrid";
export { GstInvoiceEntry } from "./GstInvoiceEntry";
export type { GstInvoiceEntryProps } from "./GstInvoiceEntry";
export {
  INVOICE_TITLES,
  GST_INVOICE_BASE_TYPES,
  newInvoiceLine,
  linesFromVoucher,
  buildInvoiceBody,
  checkLines,
} from "./invoiceForm";
export type { InvoiceLine, GstInvoiceBody, GstInvoiceLine, StoredInvoice } from "./invoiceForm";
