// Stock figures from the invoice lines that name stock items: purchases and
// credit notes bring stock in, sales and debit notes take it out. Outward
// movements are valued at the average cost of what came before.

import { postedVouchers } from "../books";
import type { CompanyBook, VoucherRec } from "../state";

export interface Movement {
  voucher: VoucherRec;
  itemId: string;
  batchId: string | null;
  direction: "in" | "out";
  qty: number;
  /** paise at invoice value */
  value: number;
  rate: string | null;
}

export interface Position {
  openingQty: number;
  openingValue: number;
  inQty: number;
  inValue: number;
  outQty: number;
  outValue: number;
  closingQty: number;
  closingValue: number;
}

export function stockMovements(book: CompanyBook, to?: string): Movement[] {
  const out: Movement[] = [];
  for (const v of postedVouchers(book, undefined, to)) {
    if (!v.gst) continue;
    const base = book.voucherTypes.get(v.voucherTypeId)?.baseType;
    const direction = base === "purchase" || base === "credit_note" ? "in" : "out";
    for (const l of v.gst.lines) {
      if (!l.stockItemId || l.quantity === null) continue;
      out.push({
        voucher: v,
        itemId: l.stockItemId,
        batchId: l.batchId,
        direction,
        qty: Number(l.quantity),
        value: Math.round(Number(l.taxableValue) * 100),
        rate: l.rate,
      });
    }
  }
  return out;
}

/** Position of every item over a period (opening = the item's opening plus everything before `from`). */
export function stockPosition(book: CompanyBook, from?: string, to?: string): Map<string, Position> {
  const pos = new Map<string, Position & { avg: number }>();
  for (const it of book.stockItems.values()) {
    const q = Number(it.openingQty);
    const val = Math.round(Number(it.openingValue) * 100);
    pos.set(it.id, { openingQty: q, openingValue: val, inQty: 0, inValue: 0, outQty: 0, outValue: 0, closingQty: q, closingValue: val, avg: q > 0 ? val / q : 0 });
  }
  for (const m of stockMovements(book, to)) {
    const p = pos.get(m.itemId);
    if (!p) continue;
    const before = from !== undefined && m.voucher.date < from;
    if (m.direction === "in") {
      p.closingQty += m.qty;
      p.closingValue += m.value;
      p.avg = p.closingQty > 0 ? p.closingValue / p.closingQty : p.avg;
      if (before) {
        p.openingQty += m.qty;
        p.openingValue += m.value;
      } else {
        p.inQty += m.qty;
        p.inValue += m.value;
      }
    } else {
      const cost = Math.round(p.avg * m.qty);
      p.closingQty -= m.qty;
      p.closingValue -= cost;
      if (before) {
        p.openingQty -= m.qty;
        p.openingValue -= cost;
      } else {
        p.outQty += m.qty;
        p.outValue += cost;
      }
    }
  }
  return pos;
}
