/** The voucher-type choices: value sent as `baseType` ("all" is not sent), label shown. */
export const DAY_BOOK_TYPE_FILTERS = [
  { value: "all", label: "All types" },
  { value: "payment", label: "Payment" },
  { value: "receipt", label: "Receipt" },
  { value: "contra", label: "Contra" },
  { value: "journal", label: "Journal" },
  { value: "sales", label: "Sales" },
  { value: "purchase", label: "Purchase" },
  { value: "credit_note", label: "Credit Note" },
  { value: "debit_note", label: "Debit Note" },
] as const;

/** The status choices, each sent as `status` ("all" included). */
export const DAY_BOOK_STATUS_FILTERS = [
  { value: "active", label: "Active" },
  { value: "draft", label: "Draft" },
  { value: "cancelled", label: "Cancelled" },
  { value: "all", label: "All statuses" },
] as const;

/** Base types whose vouchers have a print page. */
export const PRINTABLE_BASE_TYPES: ReadonlySet<string> = new Set(["sales", "purchase", "credit_note", "debit_note"]);

/** "1 voucher", "0 vouchers", "2 vouchers". */
export function voucherCount(count: number): string {
  return `${count} voucher${count === 1 ? "" : "s"}`;
}
