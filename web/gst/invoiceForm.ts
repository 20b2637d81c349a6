// The GST invoice form apart from its widgets: kinds and titles, the grid line,
// lines from a stored invoice, the checks of a save and the body it sends.
import type { BaseType, VoucherType } from "@/api";
import { compareAmounts, formatAmount, type IsoDate } from "@/ui";
import { sumAllocations, type CostAllocation, type LedgerRef, type WithholdingBlock } from "@/vouchers";
import { computeGstLine, fixedDecimal, isNumericText, lineTaxable, toPaise, trimDecimal, type GstLineTax, type StateCode, type SupplyType } from "./gst";
import type { ForexBlock } from "./panels";

export const GST_INVOICE_BASE_TYPES = ["sales", "purchase", "credit_note", "debit_note"] as const;
export type InvoiceKind = (typeof GST_INVOICE_BASE_TYPES)[number];

export const INVOICE_TITLES: Record<InvoiceKind, string> = {
  sales: "GST Sales Invoice",
  purchase: "GST Purchase Invoice",
  credit_note: "GST Credit Note",
  debit_note: "GST Debit Note",
};

export const INVOICE_KIND_KEYS: ReadonlyArray<{ key: string; label: string; kind: InvoiceKind }> = [
  { key: "F8", label: "Sales", kind: "sales" },
  { key: "F9", label: "Purchase", kind: "purchase" },
  { key: "F6", label: "Credit Note", kind: "credit_note" },
  { key: "F7", label: "Debit Note", kind: "debit_note" },
];

export function invoiceKindOf(type: string | null | undefined): InvoiceKind {
  return (GST_INVOICE_BASE_TYPES as readonly string[]).includes(type ?? "") ? (type as InvoiceKind) : "sales";
}

export interface InvoiceLine {
  id: string;
  stockItem: { id: string; name: string } | null;
  isBatchTracked: boolean | null;
  batch: { id: string; name: string } | null;
  ledger: LedgerRef | null;
  description: string;
  hsn: string;
  qty: string;
  rate: string;
  discount: string;
  taxable: string;
  taxableManual: boolean;
  gstPct: string;
  cessPct: string;
  costCentreId: string | null;
  costAllocations: CostAllocation[] | null;
}

function randomId(): string {
  return `ln-${Math.random().toString(36).slice(2, 10)}`;
}

export function newInvoiceLine(): InvoiceLine {
  return {
    id: randomId(),
    stockItem: null,
    isBatchTracked: null,
    batch: null,
    ledger: null,
    description: "",
    hsn: "",
    qty: "",
    rate: "",
    discount: "",
    taxable: "",
    taxableManual: false,
    gstPct: "18",
    cessPct: "0",
    costCentreId: null,
    costAllocations: null,
  };
}

/** The members of a stored voucher that the invoice editor reads. */
export interface StoredInvoice {
  id: string;
  number: string | null;
  baseType: BaseType | string;
  date: IsoDate;
  reference: string | null;
  narration: string | null;
  partyLedgerId: string | null;
  roundOff?: string | null;
  supplyType?: SupplyType | null;
  placeOfSupplyStateCode?: StateCode | null;
  currencyCode?: string | null;
  exchangeRate?: string | null;
  gstInvoice: {
    lines: StoredInvoiceLine[];
    roundOff?: boolean | null;
  } | null;
  entries?: Array<{ ledgerId: string; ledgerName: string | null }>;
  tds?: {
    applied: boolean;
    taxType: string;
    sectionId: string;
    baseAmount: string | null;
    ratePct?: string | null;
    deducteeLedgerId: string | null;
  } | null;
}

export interface StoredInvoiceLine {
  ledgerId: string;
  stockItemId: string | null;
  batchId?: string | null;
  description: string | null;
  hsnSac: string | null;
  quantity: string | null;
  rate: string | null;
  discount: string | null;
  taxableValue: string;
  gstRatePct: string;
  cessRatePct: string;
  costCentreId?: string | null;
  costAllocations?: CostAllocation[] | null;
}

/**
 * The grid lines of a stored invoice; one fresh line when it has none. A stored taxable value
 * that is just quantity × rate less discount keeps following those cells, as on a new line;
 * only one that differs from it, to the paisa, was typed by hand and stays as it is.
 */
export function linesFromVoucher(voucher: StoredInvoice | null | undefined): InvoiceLine[] {
  const lines = voucher?.gstInvoice?.lines ?? [];
  if (lines.length === 0) return [newInvoiceLine()];
  const names = new Map<string, string>();
  for (const entry of voucher?.entries ?? []) if (entry.ledgerName) names.set(entry.ledgerId, entry.ledgerName);
  return lines.map((line, index) => {
    const qty = trimDecimal(line.quantity);
    const rate = trimDecimal(line.rate);
    const discount = line.discount ?? "";
    return {
      id: `ln-${index}-${line.ledgerId}`,
      stockItem: line.stockItemId ? { id: line.stockItemId, name: line.description || "Item" } : null,
      // A stored batch means the item is batch-tracked; its name comes with the item's batch list.
      isBatchTracked: line.batchId ? true : null,
      batch: line.batchId ? { id: line.batchId, name: "" } : null,
      ledger: { id: line.ledgerId, name: names.get(line.ledgerId) ?? (line.description || "Ledger") },
      description: line.description ?? "",
      hsn: line.hsnSac ?? "",
      qty,
      rate,
      discount,
      taxable: line.taxableValue,
      taxableManual: toPaise(line.taxableValue) !== toPaise(lineTaxable(qty, rate, discount)),
      gstPct: trimDecimal(line.gstRatePct) || "0",
      cessPct: trimDecimal(line.cessRatePct) || "0",
      costCentreId: line.costCentreId ?? null,
      costAllocations: line.costAllocations && line.costAllocations.length > 0 ? line.costAllocations : null,
    };
  });
}

/** The stored round-off choice: the invoice's own flag, else whether anything was rounded. */
export function storedRoundOff(voucher: StoredInvoice): boolean {
  if (typeof voucher.gstInvoice?.roundOff === "boolean") return voucher.gstInvoice.roundOff;
  return voucher.roundOff !== undefined && voucher.roundOff !== null && compareAmounts(voucher.roundOff, "0.00") !== 0;
}

export function storedTdsSeed(voucher: StoredInvoice): WithholdingBlock | null {
  const tds = voucher.tds;
  if (!tds || !tds.applied || tds.taxType !== "tds") return null;
  return {
    sectionId: tds.sectionId,
    baseAmount: tds.baseAmount,
    // Sent back only when it differs from the section's rate (the panel compares).
    overrideRatePct: tds.ratePct ?? null,
    deducteeLedgerId: tds.deducteeLedgerId,
  };
}

/** Merges a change of cells into a line, recomputing its taxable value while it is not typed by hand. */
export function editLine(line: InvoiceLine, patch: Partial<InvoiceLine>): InvoiceLine {
  const next = { ...line, ...patch };
  if ("taxable" in patch) return { ...next, taxableManual: true };
  const touched = "qty" in patch || "rate" in patch || "discount" in patch;
  if (touched && !next.taxableManual && (next.qty !== "" || next.rate !== "")) {
    next.taxable = lineTaxable(next.qty, next.rate, next.discount);
  }
  return next;
}

// Lines are replaced, never changed in place: a long grid recomputes only the line that changed.
const taxCache = new WeakMap<InvoiceLine, { kind: SupplyType; tax: GstLineTax }>();

/** The previewed tax of a line; cells holding only "." count as empty. */
export function lineTax(line: InvoiceLine, kind: SupplyType): GstLineTax {
  const cached = taxCache.get(line);
  if (cached && cached.kind === kind) return cached.tax;
  const tax = computeGstLine(line.taxable, line.gstPct, line.cessPct, kind);
  taxCache.set(line, { kind, tax });
  return tax;
}

export function hasInput(party: LedgerRef | null, lines: ReadonlyArray<InvoiceLine>): boolean {
  return party !== null || lines.some((line) => line.ledger !== null || line.taxable !== "");
}

export const INVOICE_TEXTS = {
  noCreatePermission: "You don't have permission to create invoices.",
  noEditPermission: "You don't have permission to edit invoices.",
  noVoucherType: "The voucher type is not loaded yet.",
  noParty: "Select a party ledger for this invoice.",
  noLines: "Add at least one item line with a ledger and taxable value.",
  negative: "Taxable value cannot be negative.",
  mixedAllocation: "Every line booked to the same ledger must be cost-centre allocated (or none of them).",
  forexAllocation: "Cost-centre allocation can't be combined with a foreign-currency invoice. Allocate in base ₹.",
  rejected: "The server rejected this invoice.",
  queued: "Saved locally — will sync when you reconnect.",
  unreachable: "The Quorvantix API is not reachable. The invoice was not saved.",
  failed: "Could not save the invoice.",
  discard: "Discard this unsaved invoice?",
  noTdsApplied: "No TDS applied — base below the section threshold.",
} as const;

const NUMERIC_CELLS: ReadonlyArray<[keyof InvoiceLine, string]> = [
  ["qty", "quantity"],
  ["rate", "rate"],
  ["discount", "discount"],
  ["taxable", "taxable value"],
  ["gstPct", "GST rate"],
  ["cessPct", "cess rate"],
];

function allocated(line: InvoiceLine): boolean {
  return line.costCentreId !== null || (line.costAllocations !== null && line.costAllocations.length > 0);
}

/** The checks on the lines, in their order; answers the lines to send or the refusal. */
export function checkLines(lines: ReadonlyArray<InvoiceLine>, forex: ForexBlock | null): { ok: true; send: InvoiceLine[] } | { ok: false; error: string } {
  for (const [index, line] of lines.entries()) {
    // A cell holding only a decimal point is no number: named rather than guessed at.
    for (const [cell, label] of NUMERIC_CELLS) {
      const text = line[cell] as string;
      if (text !== "" && !isNumericText(text)) return { ok: false, error: `Line ${index + 1}: the ${label} "${text}" is not a number.` };
    }
    if (!line.ledger && compareAmounts(line.taxable, "0.00") > 0) {
      return { ok: false, error: `Line ${index + 1}: select a ledger for this line.` };
    }
  }
  const send = lines.filter((line) => line.ledger !== null && line.taxable !== "");
  if (send.length === 0) return { ok: false, error: INVOICE_TEXTS.noLines };
  for (const [index, line] of send.entries()) {
    if (compareAmounts(line.taxable, "0.00") < 0) return { ok: false, error: INVOICE_TEXTS.negative };
    if (line.isBatchTracked && !line.batch) {
      return { ok: false, error: `Select a batch for "${line.stockItem?.name || "the batch-tracked item"}".` };
    }
    const split = line.costAllocations;
    if (split && split.length > 0) {
      const sum = sumAllocations(split);
      const taxable = fixedDecimal(line.taxable, 2) ?? "0.00";
      if (compareAmounts(sum, taxable) !== 0) {
        return {
          ok: false,
          error: `Line ${index + 1}: cost-centre split (${formatAmount(sum)}) must add up to the taxable value (${formatAmount(taxable)}).`,
        };
      }
    }
  }
  if (send.some(allocated)) {
    const byLedger = new Map<string, boolean[]>();
    for (const line of send) {
      const list = byLedger.get(line.ledger!.id) ?? [];
      list.push(allocated(line));
      byLedger.set(line.ledger!.id, list);
    }
    for (const flags of byLedger.values()) {
      if (flags.includes(true) && flags.includes(false)) return { ok: false, error: INVOICE_TEXTS.mixedAllocation };
    }
    if (forex) return { ok: false, error: INVOICE_TEXTS.forexAllocation };
  }
  return { ok: true, send };
}

export interface GstInvoiceLine {
  ledgerId: string;
  stockItemId: string | null;
  batchId: string | null;
  description: string | null;
  hsnSac: string | null;
  quantity: string | null;
  rate: string | null;
  discount: string;
  taxableValue: string;
  gstRatePct: string;
  cessRatePct: string;
  costCentreId: string | null;
  costAllocations: CostAllocation[] | null;
}

export interface GstInvoiceBody {
  voucherTypeId: string;
  date: IsoDate;
  number: null;
  narration: string | null;
  partyLedgerId: string;
  reference: string | null;
  status: "active";
  gstInvoice: {
    supplyType: SupplyType | null;
    placeOfSupplyStateCode: StateCode;
    zeroRated: null;
    roundOff: boolean;
    lines: GstInvoiceLine[];
  };
  tds?: WithholdingBlock;
  forex?: ForexBlock;
}

export interface BodyInput {
  type: VoucherType;
  date: IsoDate;
  narration: string;
  partyLedgerId: string;
  reference: string;
  supplyType: SupplyType | null;
  placeOfSupply: StateCode;
  roundOff: boolean;
  send: ReadonlyArray<InvoiceLine>;
  tds: WithholdingBlock | null;
  forex: ForexBlock | null;
}

export function buildInvoiceBody(input: BodyInput): GstInvoiceBody {
  const body: GstInvoiceBody = {
    voucherTypeId: input.type.id,
    date: input.date,
    number: null,
    narration: input.narration === "" ? null : input.narration,
    partyLedgerId: input.partyLedgerId,
    reference: input.reference === "" ? null : input.reference,
    status: "active",
    gstInvoice: {
      supplyType: input.supplyType,
      placeOfSupplyStateCode: input.placeOfSupply,
      zeroRated: null,
      roundOff: input.roundOff,
      lines: input.send.map((line) => ({
        ledgerId: line.ledger!.id,
        stockItemId: line.stockItem?.id ?? null,
        batchId: line.batch?.id ?? null,
        description: line.description === "" ? null : line.description,
        hsnSac: line.hsn === "" ? null : line.hsn,
        quantity: fixedDecimal(line.qty, 4),
        rate: fixedDecimal(line.rate, 4),
        discount: fixedDecimal(line.discount, 2) ?? "0.00",
        taxableValue: fixedDecimal(line.taxable, 2) ?? "0.00",
        gstRatePct: fixedDecimal(line.gstPct, 2) ?? "0.00",
        cessRatePct: fixedDecimal(line.cessPct, 2) ?? "0.00",
        costCentreId: line.costCentreId,
        costAllocations: line.costAllocations && line.costAllocations.length > 0 ? line.costAllocations.map((a) => ({ ...a })) : null,
      })),
    },
  };
  if (input.tds) body.tds = { ...input.tds };
  if (input.forex) body.forex = { ...input.forex };
  return body;
}

/** "GST Sales Invoice · ₹1,181.00". */
export function invoiceOutboxLabel(title: string, grand: string): string {
  return `${title} · ₹${formatAmount(grand)}`;
}
