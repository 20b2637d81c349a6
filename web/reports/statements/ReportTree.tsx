import { memo, useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { AmountCell, cn, formatAmount } from "@/ui";
import { FOCUS_LOOK, HEAD, ROW_LOOK } from "../kit/ReportCard";
import { RowToggle } from "../kit/ReportLayout";
import { clampFocus, stepFocus, useFocusedRowRef } from "../kit/useRowFocus";
import { useTreeClicks } from "../kit/treeClicks";
import type { ReportTreeNode } from "../types";
import { expandableIds, toggled, visibleRows, type VisibleRow } from "../trial-balance/visibleRows";

export interface ReportTreeProps {
  nodes: ReportTreeNode[];
  onDrill?: (node: ReportTreeNode) => void;
  totals?: { label?: string; closing: string };
  detailed?: boolean;
  className?: string;
}

export type ActivateStep = "open" | "drill" | "close" | "none";

/** What Enter or a click does to a row: open a closed parent, else drill a ledger or leaf, else close. */
export function activateStep(row: Pick<VisibleRow<ReportTreeNode>, "hasChildren" | "expanded"> & { type: string }, canDrill: boolean): ActivateStep {
  if (row.hasChildren && !row.expanded) return "open";
  if (canDrill && (row.type === "ledger" || !row.hasChildren)) return "drill";
  if (row.hasChildren) return "close";
  return "none";
}

interface RowProps {
  row: VisibleRow<ReportTreeNode>;
  index: number;
  focused: boolean;
  onClickRow: (index: number) => void;
  onToggle: (id: string) => void;
}

const Row = memo(function Row({ row, index, focused, onClickRow, onToggle }: RowProps) {
  const ref = useFocusedRowRef<HTMLDivElement>(focused);
  const { node, depth, hasChildren, expanded } = row;
  return (
    <div
      ref={ref}
      role="row"
      aria-level={depth + 1}
      aria-expanded={hasChildren ? expanded : undefined}
      aria-selected={focused}
      onClick={() => onClickRow(index)}
      className={cn("flex h-8 cursor-default items-center text-sm", ROW_LOOK, focused && FOCUS_LOOK)}
    >
      <div role="gridcell" className="flex min-w-0 flex-1 items-center" style={{ paddingLeft: 12 + depth * 16 }}>
        {hasChildren ? (
          <RowToggle expanded={expanded} onToggle={() => onToggle(node.id)} />
        ) : (
          <span className="mr-1 w-3.5 shrink-0" />
        )}
        <span className={cn("truncate", node.type === "group" && "font-medium", node.type === "computed" && "italic")}>{node.name}</span>
      </div>
      <div role="gridcell" className="w-[176px] shrink-0 pr-3">
        <AmountCell value={node.closingBalance} drCr={node.closingDrCr} className="text-right" />
      </div>
    </div>
  );
});

/** A statement's rows as one keyboard stop: arrows move and open, Enter activates. */
export function ReportTree({ nodes, onDrill, totals, detailed = false, className }: ReportTreeProps) {
  const initial = useCallback(() => (detailed ? expandableIds(nodes) : new Set<string>()), [detailed, nodes]);
  const [expanded, setExpanded] = useState<Set<string>>(initial);
  const [focus, setFocus] = useState(0);

  // A different answer or a level switch resets the expansion (the focus is only clamped).
  const seen = useRef({ nodes, detailed });
  useEffect(() => {
    if (seen.current.nodes === nodes && seen.current.detailed === detailed) return;
    seen.current = { nodes, detailed };
    setExpanded(initial());
  }, [nodes, detailed, initial]);

  const rows = useMemo(() => visibleRows(nodes, expanded), [nodes, expanded]);
  useEffect(() => {
    setFocus((f) => clampFocus(f, rows.length));
  }, [rows.length]);

  const latest = useRef({ rows, onDrill });
  latest.current = { rows, onDrill };

  const activate = useCallback((index: number) => {
    const row = latest.current.rows[index];
    if (!row) return;
    const drill = latest.current.onDrill;
    switch (activateStep({ ...row, type: row.node.type }, Boolean(drill))) {
      case "open":
        setExpanded((set) => toggled(set, row.node.id, true));
        break;
      case "drill":
        drill!(row.node);
        break;
      case "close":
        setExpanded((set) => toggled(set, row.node.id, false));
        break;
    }
  }, []);

  const { onClickRow, onToggle } = useTreeClicks(setFocus, activate, setExpanded);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const row = rows[focus];
    switch (event.key) {
      case "ArrowDown":
      case "ArrowUp":
        setFocus((f) => stepFocus(f, rows.length, event.key as "ArrowDown" | "ArrowUp"));
        break;
      case "ArrowRight":
        if (row?.hasChildren) setExpanded((set) => toggled(set, row.node.id, true));
        break;
      case "ArrowLeft":
        if (row?.hasChildren) setExpanded((set) => toggled(set, row.node.id, false));
        break;
      case "Enter":
        activate(focus);
        break;
      default:
        return;
    }
    event.preventDefault();
  };

  return (
    <div
      role="treegrid"
      aria-label="Report rows"
      tabIndex={0}
      data-first-key=""
      onKeyDown={onKeyDown}
      className={cn(
        "overflow-hidden rounded-lg border bg-card focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        className,
      )}
    >
      <div role="row" className="flex h-8 items-center border-b bg-muted/40">
        <div role="columnheader" className={cn(HEAD, "flex-1 pl-3")}>Particulars</div>
        <div role="columnheader" className={cn(HEAD, "w-[176px] pr-3 text-right")}>Closing Balance</div>
      </div>
      {rows.length === 0 ? (
        <div className="px-3 py-6 text-center text-sm text-muted-foreground">Nothing to report for this period.</div>
      ) : (
        rows.map((row, index) => (
          <Row key={row.node.id} row={row} index={index} focused={index === focus} onClickRow={onClickRow} onToggle={onToggle} />
        ))
      )}
      {totals ? (
        <div role="row" className="flex h-9 items-center border-t-2 bg-muted/60 text-sm font-semibold">
          <div role="gridcell" className="flex-1 pl-3">{totals.label ?? "Total"}</div>
          <div role="gridcell" className="w-[176px] pr-3">
            <AmountCell value={totals.closing} total />
          </div>
        </div>
      ) : null}
    </div>
  );
}

export interface ProfitLineProps {
  label: string;
  amount: string;
  drCr: "dr" | "cr";
}

/** Gross or net profit under the trees: "(profit)" with Cr, "(loss)" with Dr. */
export function ProfitLine({ label, amount, drCr }: ProfitLineProps) {
  const profit = drCr === "cr";
  return (
    <div className="mt-2 flex h-9 items-center justify-between rounded-md border px-3 text-sm font-semibold">
      <span>
        {label} {profit ? "(profit)" : "(loss)"}
      </span>
      <span className={cn("tnum font-mono", profit ? "text-credit" : "text-debit")}>
        {formatAmount(amount)} {profit ? "Cr" : "Dr"}
      </span>
    </div>
  );
}

