// Bulk ledgers for benchmarks and large-list tests.

import type { CompanyBook, DoubleState, LedgerRec, StockItemRec } from "../state";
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
