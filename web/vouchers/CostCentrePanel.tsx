import { memo, useState } from "react";
import { Button, formatAmount, isZeroAmount } from "@/ui";
import { allocationSummary, type CostCentre, type CostCentreAssignment } from "./allocation";
import { CostCentreAllocationDialog } from "./CostCentreAllocationDialog";
import type { EntryRow } from "./entries";

const EMPTY_ASSIGNMENT: CostCentreAssignment = {};

export interface CostCentrePanelProps {
  rows: ReadonlyArray<EntryRow>;
  allocations: ReadonlyMap<string, CostCentreAssignment>;
  centres: ReadonlyArray<CostCentre>;
  onApply: (rowId: string, assignment: CostCentreAssignment) => void;
}

/**
 * The cost-centre block under an entries grid: one line per row with a ledger and an
 * amount, and the dialog that charges the chosen line to its cost centres. Shown only
 * when the company keeps cost centres.
 */
export function CostCentrePanel({ rows, allocations, centres, onApply }: CostCentrePanelProps) {
  // The row whose dialog is open.
  const [openRow, setOpenRow] = useState<string | null>(null);
  if (centres.length === 0) return null;
  const allocatable = rows.filter((row) => row.ledger && !isZeroAmount(row.amount));
  const chosen = openRow !== null ? rows.find((row) => row.id === openRow) : undefined;

  return (
    <>
      {allocatable.length > 0 ? (
        <section className="rounded-lg border bg-card" aria-label="Cost-centre allocation">
          <h2 className="border-b px-3 py-2 text-sm font-semibold">Cost-centre allocation</h2>
          <ul>
            {allocatable.map((row) => (
              <AllocationLine
                key={row.id}
                row={row}
                summary={allocationSummary(allocations.get(row.id), centres)}
                onOpen={setOpenRow}
              />
            ))}
          </ul>
        </section>
      ) : null}
      {openRow !== null ? (
        <CostCentreAllocationDialog
          open
          onOpenChange={(open) => {
            if (!open) setOpenRow(null);
          }}
          entryAmount={chosen?.amount ? chosen.amount : "0.00"}
          centres={centres}
          value={allocations.get(openRow) ?? EMPTY_ASSIGNMENT}
          onApply={(assignment) => onApply(openRow, assignment)}
        />
      ) : null}
    </>
  );
}

interface AllocationLineProps {
  row: EntryRow;
  summary: string | null;
  onOpen: (rowId: string) => void;
}

/** One line of the cost-centre panel; redrawn only when its row or its allocation changes. */
const AllocationLine = memo(function AllocationLine({ row, summary, onOpen }: AllocationLineProps) {
  return (
    <li className="flex items-center gap-3 border-b px-3 py-1.5 text-sm last:border-b-0">
      <span className="min-w-0 flex-1 truncate">{row.ledger?.name}</span>
      <span className="tnum font-mono text-xs">
        {row.drCr === "dr" ? "Dr" : "Cr"} {formatAmount(row.amount)}
      </span>
      {summary ? (
        <span className="flex items-center gap-2">
          <span className="text-muted-foreground">Cost centre:</span>
          <span>{summary}</span>
          <Button size="inline" variant="secondary" onClick={() => onOpen(row.id)}>
            Edit
          </Button>
        </span>
      ) : (
        <Button size="inline" variant="secondary" onClick={() => onOpen(row.id)}>
          + Allocate
        </Button>
      )}
    </li>
  );
});
