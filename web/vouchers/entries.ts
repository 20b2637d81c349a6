// The rows of an accounting voucher's Dr/Cr grid and the rules that keep one
// empty row at the bottom.
import { amountDifference, compareAmounts, sumAmounts, type AmountString, type DrCr } from "@/ui";

/** A chosen ledger as every consumer keeps it. */
export interface LedgerRef {
  id: string;
  name: string;
}

/** One posting line of the grid. */
export interface EntryRow {
  id: string;
  ledger: LedgerRef | null;
  drCr: DrCr;
  amount: AmountString;
}

// One counter for the whole application, never reset, so row ids stay unique across screens.
let rowCounter = 0;

/** A new empty row of the given side: "row-1", "row-2", ... */
export function newEntryRow(side: DrCr): EntryRow {
  rowCounter += 1;
  return { id: `row-${rowCounter}`, ledger: null, drCr: side, amount: "" };
}

export interface EntryTotals {
  dr: AmountString;
  cr: AmountString;
  balanced: boolean;
  /** The absolute difference of the two totals. */
  difference: AmountString;
}

export function entryTotals(rows: ReadonlyArray<EntryRow>): EntryTotals {
  const dr = sumAmounts(rows.filter((row) => row.drCr === "dr").map((row) => row.amount));
  const cr = sumAmounts(rows.filter((row) => row.drCr === "cr").map((row) => row.amount));
  return { dr, cr, balanced: dr === cr, difference: amountDifference(dr, cr) };
}

/** The side of the row appended below the given rows. */
export function trailingSide(rows: ReadonlyArray<EntryRow>): DrCr {
  const { dr, cr } = entryTotals(rows);
  const order = compareAmounts(dr, cr);
  if (order > 0) return "cr";
  if (order < 0) return "dr";
  if (rows.length === 0) return "dr";
  return rows[rows.length - 1].drCr === "dr" ? "cr" : "dr";
}

/**
 * The list with an empty row appended when it is empty or its last row has a
 * ledger; otherwise the very same list (so callers can tell nothing changed).
 */
export function withTrailingRow(rows: ReadonlyArray<EntryRow>): EntryRow[] {
  const last = rows[rows.length - 1];
  if (last && !last.ledger) return rows as EntryRow[];
  return [...rows, newEntryRow(trailingSide(rows))];
}

export function updateRow(rows: ReadonlyArray<EntryRow>, id: string, patch: Partial<Omit<EntryRow, "id">>): EntryRow[] {
  return rows.map((row) => (row.id === id ? { ...row, ...patch } : row));
}

/** The list without the row; a list of one row (or none) is kept as it is. */
export function removeRow(rows: ReadonlyArray<EntryRow>, id: string): EntryRow[] {
  if (rows.length <= 1) return rows as EntryRow[];
  return rows.filter((row) => row.id !== id);
}
