import { memo, useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { ChevronDown, ChevronRight } from "lucide-react";
import { cn, formatAmount, isZeroAmount, useHotkeys, type HotkeyBinding } from "@/ui";
import { FOCUS_LOOK, HEAD, ROW_LOOK } from "../kit/ReportCard";
import { clampFocus, stepFocus, useFocusedRowRef } from "../kit/useRowFocus";
import type { TrialBalanceNode } from "../types";
import { toggled, visibleRows, type VisibleRow } from "./visibleRows";

export interface TrialBalanceTreeProps {
  nodes: TrialBalanceNode[];
  onDrill?: (node: TrialBalanceNode) => void;
  onBack?: () => void;
  totals?: { debit: string; credit: string };
  className?: string;
}

function Amount({ value }: { value: string }) {
  if (isZeroAmount(value)) return <span className="text-muted-foreground">—</span>;
  return <>{formatAmount(value)}</>;
}

/**
 * The focused index, kept outside React state: a focus move wakes only the two rows whose
 * "focused" answer changes, never the tree with its thousands of rows.
 */
export class FocusIndex {
  private value = 0;
  private listeners = new Set<() => void>();

  get(): number {
    return this.value;
  }

  set(next: number | ((current: number) => number)): void {
    const value = typeof next === "function" ? next(this.value) : next;
    if (value === this.value) return;
    this.value = value;
    this.listeners.forEach((l) => l());
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

interface RowProps {
  row: VisibleRow<TrialBalanceNode>;
  index: number;
  focus: FocusIndex;
  drillable: boolean;
  onClickRow: (index: number) => void;
}

// One row; redrawn only when its own row or its own focus changes.
const TreeRow = memo(function TreeRow({ row, index, focus, drillable, onClickRow }: RowProps) {
  const focused = useSyncExternalStore(focus.subscribe, () => focus.get() === index);
  const ref = useFocusedRowRef<HTMLDivElement>(focused);
  const { node, depth, hasChildren, expanded } = row;
  const Chevron = expanded ? ChevronDown : ChevronRight;
  return (
    <div
      ref={ref}
      role="row"
      aria-level={depth + 1}
      aria-expanded={hasChildren ? expanded : undefined}
      aria-selected={focused}
      data-row-index={index}
      onClick={() => onClickRow(index)}
      className={cn("group flex h-8 cursor-default items-center text-sm", ROW_LOOK, focused && FOCUS_LOOK)}
    >
      <div role="gridcell" className="flex min-w-0 flex-1 items-center" style={{ paddingLeft: 12 + depth * 16 }}>
        {hasChildren ? <Chevron className="mr-1 h-3.5 w-3.5 shrink-0 text-muted-foreground" /> : <span className="mr-1 w-3.5 shrink-0" />}
        <span className={cn("truncate", node.type !== "ledger" && "font-medium")}>{node.name}</span>
        {drillable && node.type === "ledger" ? (
          <ChevronRight className="ml-1 h-3 w-3 shrink-0 text-muted-foreground opacity-0 group-hover:opacity-60" />
        ) : null}
      </div>
      <div role="gridcell" className="tnum w-[150px] shrink-0 pr-3 text-right font-mono text-[13px]">
        <Amount value={row.node.debit} />
      </div>
      <div role="gridcell" className="tnum w-[150px] shrink-0 pr-3 text-right font-mono text-[13px]">
        <Amount value={row.node.credit} />
      </div>
    </div>
  );
});

/** The trial balance as a tree of groups and ledgers driven from the keyboard. */
export function TrialBalanceTree({ nodes, onDrill, onBack, totals, className }: TrialBalanceTreeProps) {
  // First expansion: the top level open, everything below closed; kept while the tree stays on screen.
  const [expanded, setExpanded] = useState<Set<string>>(() => new Set(nodes.map((n) => n.id)));
  const [focus] = useState(() => new FocusIndex());
  const setFocus = useCallback((next: number | ((current: number) => number)) => focus.set(next), [focus]);
  const rows = useMemo(() => visibleRows(nodes, expanded), [nodes, expanded]);

  useEffect(() => {
    setFocus((f) => clampFocus(f, rows.length));
  }, [rows.length, setFocus]);

  const latest = useRef({ rows, onDrill, onBack });
  latest.current = { rows, onDrill, onBack };

  const activate = useCallback((index: number) => {
    const { rows: current, onDrill: drill } = latest.current;
    const row = current[index];
    if (!row) return;
    if (row.node.type === "ledger" && drill) drill(row.node);
    else if (row.hasChildren) setExpanded((set) => toggled(set, row.node.id));
  }, []);

  const onClickRow = useCallback(
    (index: number) => {
      setFocus(index);
      activate(index);
    },
    [activate, setFocus],
  );

  const bindings = useMemo<HotkeyBinding[]>(() => {
    const focusedRow = () => latest.current.rows[focus.get()];
    const list: HotkeyBinding[] = [
      { combo: "arrowdown", handler: () => setFocus((f) => stepFocus(f, latest.current.rows.length, "ArrowDown")) },
      { combo: "arrowup", handler: () => setFocus((f) => stepFocus(f, latest.current.rows.length, "ArrowUp")) },
      {
        combo: "arrowright",
        preventDefault: false,
        handler: (event) => {
          const row = focusedRow();
          if (!row?.hasChildren) return;
          event.preventDefault();
          setExpanded((set) => toggled(set, row.node.id, true));
        },
      },
      {
        combo: "arrowleft",
        preventDefault: false,
        handler: (event) => {
          const row = focusedRow();
          if (!row?.hasChildren) return;
          event.preventDefault();
          setExpanded((set) => toggled(set, row.node.id, false));
        },
      },
      {
        combo: "enter",
        preventDefault: false,
        handler: (event) => {
          if (!focusedRow()) return;
          event.preventDefault();
          activate(focus.get());
        },
      },
    ];
    if (onBack) {
      list.push({ combo: "escape", handler: () => latest.current.onBack?.() });
      list.push({ combo: "backspace", handler: () => latest.current.onBack?.() });
    }
    return list;
  }, [activate, onBack, focus, setFocus]);
  useHotkeys(bindings);

  return (
    <div role="treegrid" aria-label="Trial balance" tabIndex={0} data-first-key="" className={cn("overflow-hidden rounded-lg border bg-card focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring", className)}>
      <div role="row" className="flex h-8 items-center border-b bg-muted/40">
        <div role="columnheader" className={cn(HEAD, "flex-1 pl-3")}>Particulars</div>
        <div role="columnheader" className={cn(HEAD, "w-[150px] pr-3 text-right")}>Debit</div>
        <div role="columnheader" className={cn(HEAD, "w-[150px] pr-3 text-right")}>Credit</div>
      </div>
      {rows.length === 0 ? (
        <div className="px-3 py-6 text-center text-sm text-muted-foreground">Nothing to report in this period.</div>
      ) : (
        rows.map((row, index) => (
          <TreeRow
            key={row.node.id}
            row={row}
            index={index}
            focus={focus}
            drillable={Boolean(onDrill)}
            onClickRow={onClickRow}
          />
        ))
      )}
      {totals ? (
        <div role="row" className="flex h-9 items-center border-t-2 bg-muted/60 text-sm font-semibold">
          <div role="gridcell" className="flex-1 pl-3">Total</div>
          <div role="gridcell" className="tnum w-[150px] pr-3 text-right font-mono">{formatAmount(totals.debit)}</div>
          <div role="gridcell" className="tnum w-[150px] pr-3 text-right font-mono">{formatAmount(totals.credit)}</div>
        </div>
      ) : null}
    </div>
  );
}
