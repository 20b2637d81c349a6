// Bulk ledgers for benchmarks and large-list tests.

import type { CompanyBook, DoubleState, LedgerRec } from "../state";
import { nextSeq } from "../state";
import { groupByName } from "../books";
import { newId, nowIso } from "../util";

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
