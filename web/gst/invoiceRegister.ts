// The GST invoice register's rules: the kind filter, which ledgers count as tax,
// the three figures of a row and the pager's text.
import type { PageMeta } from "@/api";
import { groupIndian, subtractAmounts, sumAmounts, type AmountString } from "@/ui";

export const DOC_TYPE_FILTERS = [
  { value: "all", label: "All GST docs" },
  { value: "sales", label: "Sales" },
  { value: "purchase", label: "Purchase" },
  { value: "credit_note", label: "Credit Note" },
  { value: "debit_note", label: "Debit Note" },
] as const;

/** Output or input CGST, SGST, IGST or cess, in any case, with nothing before or after. */
export const TAX_LEDGER_NAME_PATTERN = /^(output|input)\s+(cgst|sgst|igst|cess)$/i;

export const REGISTER_PAGE_SIZE = 50;

export const REGISTER_TEXTS = {
  loading: "Loading invoices…",
  empty: "No GST invoices in this period.",
} as const;

/** A row of the register: a voucher of the list with its entries. */
export interface RegisterVoucher {
  id: string;
  date: string;
  number: string;
  voucherTypeName: string;
  baseType?: string;
  partyLedgerId: string | null;
  amount: AmountString;
  roundOff?: AmountString | null;
  irn?: string | null;
  einvoiceStatus?: string | null;
  entries?: Array<{ ledgerId: string; ledgerName: string; amount: AmountString }>;
}

export interface RegisterFigures {
  party: string;
  taxable: AmountString;
  tax: AmountString;
}

/** Party, taxable value and tax of a row, worked out in paise from its entries. */
export function invoiceRegisterFigures(voucher: RegisterVoucher): RegisterFigures {
  const entries = voucher.entries ?? [];
  const partyEntry = voucher.partyLedgerId ? entries.find((e) => e.ledgerId === voucher.partyLedgerId) : undefined;
  const tax = sumAmounts(entries.filter((e) => TAX_LEDGER_NAME_PATTERN.test(e.ledgerName ?? "")).map((e) => e.amount));
  const taxable = subtractAmounts(subtractAmounts(voucher.amount, tax), voucher.roundOff ?? "0");
  return { party: partyEntry?.ledgerName ?? "—", taxable, tax };
}

/** "Showing 1–50 of 1,234". */
export function pagerText(meta: Pick<PageMeta, "page" | "limit" | "total">): string {
  const first = meta.total === 0 ? 0 : (meta.page - 1) * meta.limit + 1;
  const last = Math.min(meta.page * meta.limit, meta.total);
  return `Showing ${first}–${last} of ${groupIndian(String(meta.total))}`;
}

export type EinvoiceCell = { text: "IRN cancelled"; tone: "destructive" } | { text: "e-Invoice"; tone: "credit" } | { text: "—"; tone: "muted" };

/** The e-invoice state of a row. */
export function einvoiceStatusCell(voucher: Pick<RegisterVoucher, "irn" | "einvoiceStatus">): EinvoiceCell {
  if (voucher.einvoiceStatus === "cancelled") return { text: "IRN cancelled", tone: "destructive" };
  if (voucher.irn) return { text: "e-Invoice", tone: "credit" };
  return { text: "—", tone: "muted" };
}
