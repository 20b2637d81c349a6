// Charging a voucher line to cost centres: wholly to one, or split across several.
import { addAmounts, compareAmounts, formatAmount, type AmountString } from "@/ui";

export interface CostCentre {
  id: string;
  name: string;
}

export interface CostAllocation {
  costCentreId: string;
  amount: AmountString;
}

/** A line's allocation; both members absent or null means none. */
export interface CostCentreAssignment {
  costCentreId?: string | null;
  costAllocations?: CostAllocation[] | null;
}

export type AllocationMode = "single" | "split";

/** The most split rows the dialog offers. */
export const MAX_SPLIT_ROWS = 50;

export function sumAllocations(rows: ReadonlyArray<{ amount: AmountString }>): AmountString {
  return rows.reduce<AmountString>((total, row) => (row.amount !== "" ? addAmounts(total, row.amount) : total), "0.00");
}

export function allocationSummary(
  assignment: CostCentreAssignment | null | undefined,
  centres: ReadonlyArray<CostCentre>,
): string | null {
  if (!assignment) return null;
  if (assignment.costCentreId) {
    return centres.find((c) => c.id === assignment.costCentreId)?.name ?? "1 centre";
  }
  const parts = assignment.costAllocations;
  if (parts && parts.length > 0) return parts.length === 1 ? "1 centre" : `${parts.length} centres`;
  return null;
}

export type ApplyOutcome = { ok: true; assignment: CostCentreAssignment } | { ok: false; error: string };

/** The dialog's Apply: the assignment to hand back, or the first refusal. */
export function applyAllocation(
  mode: AllocationMode,
  centreId: string,
  rows: ReadonlyArray<CostAllocation>,
  entryAmount: AmountString,
): ApplyOutcome {
  if (mode === "single") {
    if (!centreId) return { ok: false, error: "Pick a cost centre, or switch to split." };
    return { ok: true, assignment: { costCentreId: centreId, costAllocations: null } };
  }
  const kept = rows.filter((row) => row.costCentreId !== "" && row.amount !== "").map((row) => ({ ...row }));
  if (kept.length === 0) return { ok: false, error: "Add at least one allocation." };
  if (new Set(kept.map((row) => row.costCentreId)).size !== kept.length) {
    return { ok: false, error: "Each cost centre can appear only once." };
  }
  const sum = sumAllocations(kept);
  if (compareAmounts(sum, entryAmount) !== 0) {
    return {
      ok: false,
      error: `Allocations must add up to ${formatAmount(entryAmount)} (currently ${formatAmount(sum)}).`,
    };
  }
  return { ok: true, assignment: { costCentreId: null, costAllocations: kept } };
}
