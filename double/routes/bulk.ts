// Bulk ledgers for benchmarks and large-list tests.

import type { CompanyBook, DoubleState, LedgerRec, VoucherRec } from "../state";
import { nextSeq } from "../state";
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
    const l: LedgerRec = {
      id: newId(),
      name,
      groupId: group.id,
      openingBalance: "0.00",
      openingDrCr: "dr",
      gstin: null,
      pan: null,
      address: null,
      email: null,
      phone: null,
      creditDays: null,
      seq,
      createdAt: now,
    };
    book.ledgers.set(l.id, l);
    made += 1;
  }
  return made;
}

/**
 * Adds `count` balanced journals over `count` ledgers "Bulk Expense 00001"… (Indirect Expenses), one
 * each, all credited to "Bulk Clearing" (Suspense A/c) and allocated to the cost centre "Bulk Centre":
 * a trial balance of that many ledgers, a statement and a cost-centre drill of that many lines. The
 * journals run from the current year's start, a few a day, never after today.
 */
export function bulkVouchers(state: DoubleState, book: CompanyBook, count: number): { created: number; clearingLedgerId: string; costCentreId: string } {
  const now = nowIso();
  const today = todayIso();
  const seq = nextSeq(state);
  const ledgerNamed = (name: string, groupName: string): LedgerRec => {
    const found = [...book.ledgers.values()].find((l) => l.name.toLowerCase() === name.toLowerCase());
    if (found) return found;
    const group = groupByName(book, groupName) ?? [...book.groups.values()][0];
    const l: LedgerRec = {
      id: newId(), name, groupId: group.id, openingBalance: "0.00", openingDrCr: "dr", gstin: null, pan: null, address: null,
      email: null, phone: null, creditDays: null, seq, createdAt: now,
    };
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
  const year = book.years.find((y) => y.startDate <= today && today <= y.endDate) ?? book.years[0];
  const days = Math.max(1, daysBetween(year.startDate, today < year.endDate ? today : year.endDate) + 1);
  const width = Math.max(5, String(count).length);
  for (let i = 1; i <= count; i++) {
    const ledger = ledgerNamed(`Bulk Expense ${String(i).padStart(width, "0")}`, "Indirect Expenses");
    const date = addDays(year.startDate, Math.floor(((i - 1) * days) / count));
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
    const v: VoucherRec = {
      id: newId(),
      number: journal.numbering?.method === "manual" ? `BULK-${i}` : nextVoucherNumber(book, journal, date),
      ...built.fields,
      einvoice: null,
      eway: null,
      clientId: null,
      createdAt: now,
      updatedAt: now,
    };
    book.vouchers.set(v.id, v);
  }
  return { created: count, clearingLedgerId: clearing.id, costCentreId: centre.id };
}
