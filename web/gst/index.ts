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
