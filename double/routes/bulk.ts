// Bulk ledgers for benchmarks and large-list tests.

import type { CompanyBook, DoubleState, LedgerRec, StockItemRec, VoucherRec, VoucherTypeRec } from "../state";
import { nextSeq, plainLedger } from "../state";
import { buildVoucher, groupByName, nextVoucherNumber } from "../books";
import { addDays, daysBetween, newId, nowIso, paiseText, todayIso } from "../util";

/** Adds `count` ledgers named "<prefix> 00001"… under Sundry Debtors; names already taken are skipped. */
export function bulkLedgers(state: DoubleState, book: CompanyBook, count: number, prefix: string): number {
  const group = groupByName(book, "Sundry Debtors") ?? [...book.groups.values()][0];
  const taken = new Set([...book.ledgers.values()].map((l) => l.name.toLowerCase()));
  const width = Math.max(5, String(count).length);
  const seq = nextSeq(state);
  const now = nowIso();
  let made = 0;
  for (let i = 1; i <= count; i++) {
    const name = `${prefix} ${String(i).padStart(width, "0")}`;
    if (taken.has(name.toLowerCase())) continue;
    const l = plainLedger({ id: newId(), name, groupId: group.id, seq, createdAt: now });
    book.ledgers.set(l.id, l);
    made += 1;
  }
  return made;
}

export type BulkTreeKey = "costCentres" | "stockGroups" | "stockCategories" | "godowns";
export const BULK_TREE_KEYS: Record<string, BulkTreeKey> = {
  "cost-centres": "costCentres",
  "stock-groups": "stockGroups",
  "stock-categories": "stockCategories",
  godowns: "godowns",
};

/**
 * Adds `count` nodes to a tree master, `depth` levels deep, under `tops` top nodes that share the
 * count evenly. Each top node's subtree is filled level by level with as few children per node as it
 * takes to hold its share in `depth` levels. Names are "<prefix> 1.2.3" after the path.
 */
export function bulkTreeNodes(book: CompanyBook, key: BulkTreeKey, count: number, depth: number, tops: number, prefix: string): number {
  const map = book[key];
  const now = nowIso();
  let made = 0;
  for (let t = 0; t < tops; t++) {
    const share = Math.floor(count / tops) + (t < count % tops ? 1 : 0);
    if (share === 0) continue;
    let branching = 1;
    while (depth > 1 && subtreeSize(branching, depth) < share) branching += 1;
    let left = share;
    let level: Array<{ id: string | null; path: string }> = [{ id: null, path: "" }];
    for (let d = 0; d < depth && left > 0; d++) {
      const next: typeof level = [];
      for (const parent of level) {
        const children = d === 0 ? 1 : branching;
        for (let i = 1; i <= children && left > 0; i++) {
          const path = d === 0 ? String(t + 1) : `${parent.path}.${i}`;
          const id = newId();
          map.set(id, { id, name: `${prefix} ${path}`, parentId: parent.id, isSystem: false, createdAt: now });
          next.push({ id, path });
          left -= 1;
          made += 1;
        }
      }
      level = next;
    }
  }
  return made;
}

function subtreeSize(branching: number, depth: number): number {
  let size = 0;
  let level = 1;
  for (let d = 0; d < depth; d++) {
    size += level;
    level *= branching;
  }
  return size;
}

/**
 * Adds `count` balanced journals over `count` ledgers "Bulk Expense 00001"… (Indirect Expenses), one
 * each, all credited to "Bulk Clearing" (Suspense A/c) and allocated to the cost centre "Bulk Centre":
 * a trial balance of that many ledgers, a statement and a cost-centre drill of that many lines. The
 * journals run from the current year's start, a few a day, never after today.
 */
export function bulkVouchers(state: DoubleState, book: CompanyBook, count: number): { created: number; clearingLedgerId: string; costCentreId: string } {
  const now = nowIso();
  const seq = nextSeq(state);
  const ledgerNamed = (name: string, groupName: string): LedgerRec => {
    const found = [...book.ledgers.values()].find((l) => l.name.toLowerCase() === name.toLowerCase());
    if (found) return found;
    const group = groupByName(book, groupName) ?? [...book.groups.values()][0];
    const l = plainLedger({ id: newId(), name, groupId: group.id, seq, createdAt: now });
    book.ledgers.set(l.id, l);
    return l;
  };
  const clearing = ledgerNamed("Bulk Clearing", "Suspense A/c");
  let centre = [...book.costCentres.values()].find((c) => c.name === "Bulk Centre");
  if (!centre) {
    centre = { id: newId(), name: "Bulk Centre", parentId: null, isSystem: false, createdAt: now };
    book.costCentres.set(centre.id, centre);
  }
  const journal = [...book.voucherTypes.values()].find((t) => t.baseType === "journal" && t.isSystem)!;
  const dateOf = spreadOverYear(book, count);
  const width = Math.max(5, String(count).length);
  for (let i = 1; i <= count; i++) {
    const ledger = ledgerNamed(`Bulk Expense ${String(i).padStart(width, "0")}`, "Indirect Expenses");
    const date = dateOf(i);
    const amount = paiseText(100000 + i * 37);
    const built = buildVoucher(book, {
      voucherTypeId: journal.id,
      date,
      status: "active",
      number: journal.numbering?.method === "manual" ? `BULK-${i}` : undefined,
      narration: `Bulk journal ${i}`,
      entries: [
        { ledgerId: ledger.id, amount, drCr: "dr", costAllocations: [{ costCentreId: centre.id, amount }] },
        { ledgerId: clearing.id, amount, drCr: "cr" },
      ],
    });
    storeVoucher(book, journal, `BULK-${i}`, built.fields, now);
  }
  return { created: count, clearingLedgerId: clearing.id, costCentreId: centre.id };
}

/**
 * Adds `count` stock items named "<prefix> 00001"…, each with an opening stock, so the stock list
 * has figures to draw; every seventh sits below its reorder level. Names already taken are skipped.
 */
export function bulkStockItems(book: CompanyBook, count: number, prefix: string): number {
  const taken = new Set([...book.stockItems.values()].map((i) => i.name.toLowerCase()));
  const unitId = [...book.units.values()].find((u) => !u.isCompound)?.id ?? null;
  const groupId = [...book.stockGroups.values()][0]?.id ?? null;
  const godownId = [...book.godowns.values()].find((g) => g.isSystem)?.id ?? null;
  const width = Math.max(5, String(count).length);
  let made = 0;
  for (let i = 1; i <= count; i++) {
    const name = `${prefix} ${String(i).padStart(width, "0")}`;
    if (taken.has(name.toLowerCase())) continue;
    const qty = (i % 97) + 1;
    const rec: StockItemRec = {
      id: newId(),
      name,
      groupId,
      categoryId: null,
      unitId,
      hsnCode: String(8400 + (i % 100)),
      gstRate: "18.00",
      cessRatePct: null,
      openingQty: qty.toFixed(4),
      openingValue: (qty * 125).toFixed(2),
      valuationMethod: "weighted_avg",
      reorderLevel: i % 7 === 0 ? (qty + 10).toFixed(4) : null,
      isBatchTracked: false,
      godownId,
    };
    book.stockItems.set(rec.id, rec);
    made += 1;
  }
  return made;
}

/**
 * Adds `count` GST sales invoices of services to the registered customers in turn, spread over the
 * current year up to today: the B2B rows of a large GSTR-1 for the benchmark.
 */
export function bulkGstSales(book: CompanyBook, count: number): { created: number } {
  const now = nowIso();
  const debtors = groupByName(book, "Sundry Debtors");
  const parties = [...book.ledgers.values()].filter((l) => l.gstin && l.groupId === debtors?.id);
  const salesLedger = [...book.ledgers.values()].find((l) => l.name === "Sales - Services") ?? [...book.ledgers.values()].find((l) => l.name.startsWith("Sales"));
  if (parties.length === 0 || !salesLedger) return { created: 0 };
  const sales = [...book.voucherTypes.values()].find((t) => t.baseType === "sales" && t.isSystem)!;
  const dateOf = spreadOverYear(book, count);
  for (let i = 1; i <= count; i++) {
    const date = dateOf(i);
    const taxableValue = paiseText(500000 + i * 113);
    const built = buildVoucher(book, {
      voucherTypeId: sales.id,
      date,
      status: "active",
      partyLedgerId: parties[i % parties.length].id,
      narration: `Bulk service invoice ${i}`,
      gstInvoice: {
        supplyType: null,
        placeOfSupplyStateCode: null,
        zeroRated: null,
        roundOff: false,
        lines: [{ ledgerId: salesLedger.id, stockItemId: null, batchId: null, description: "Support services", hsnSac: "998313", quantity: null, rate: null, discount: "0.00", taxableValue, gstRatePct: "18.00", cessRatePct: "0.00", costCentreId: null, costAllocations: null }],
      },
    });
    storeVoucher(book, sales, `BGST-${i}`, built.fields, now);
  }
  return { created: count };
}

/** The date of the i-th of `count` vouchers (from 1): spread from the current year's start up to today. */
function spreadOverYear(book: CompanyBook, count: number): (i: number) => string {
  const today = todayIso();
  const year = book.years.find((y) => y.startDate <= today && today <= y.endDate) ?? book.years[0];
  const days = Math.max(1, daysBetween(year.startDate, today < year.endDate ? today : year.endDate) + 1);
  return (i) => addDays(year.startDate, Math.floor(((i - 1) * days) / count));
}

/** Keeps a built voucher under the type's next number, or `manualNumber` when the type is numbered by hand. */
function storeVoucher(book: CompanyBook, type: VoucherTypeRec, manualNumber: string, fields: ReturnType<typeof buildVoucher>["fields"], now: string): void {
  const v: VoucherRec = {
    id: newId(),
    number: type.numbering?.method === "manual" ? manualNumber : nextVoucherNumber(book, type, fields.date),
    ...fields,
    einvoice: null,
    eway: null,
    clientId: null,
    createdAt: now,
    updatedAt: now,
  };
  book.vouchers.set(v.id, v);
}
