import { Fragment, memo, useCallback, useMemo, useRef, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { useNavigate } from "react-router-dom";
import { Boxes } from "lucide-react";
import { useAuth } from "@/api";
import { Kbd, StatCard, cn, financialYearStart, formatRupees, todayIso, useHotkeys, type FunctionKeyItem, type HotkeyBinding, useScreenFocus } from "@/ui";
import { flattenTree, indentedOption } from "@/masters";
import {
  ALL_FILTER,
  EmptyReportCard,
  FOCUS_LOOK,
  HEAD,
  PeriodFields,
  ROW_LOOK,
  ReportCard,
  ReportErrorCard,
  ReportLayout,
  ReportSearch,
  useCompanyReset,
  useFocusedRowRef,
  useReportEscape,
  useReportQuery,
  useRowFocus,
} from "@/reports";
import { godownTreeQuery, reorderCountQuery, stockGroupTreeQuery, stockSummaryQuery } from "../queries";
import type { StockSummaryReport, StockSummaryRow } from "../types";
import { QtyValueCell, VALUATION_OPTIONS, ValueTotalCell } from "./stockCells";

// Sized to show every column at the window's default size; a crore value takes smaller type.
const COLS = "grid grid-cols-[minmax(10rem,1fr)_repeat(4,5rem_6.5rem)] items-center gap-x-2 px-3";
const SELECT =
  "h-8 rounded-md border border-input bg-background px-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";

function useTreeOptions(query: { queryKey: (companyId: string) => readonly unknown[]; queryFn: typeof stockGroupTreeQuery.queryFn }) {
  const { companyId } = useAuth();
  const tree = useQuery({ queryKey: query.queryKey(companyId ?? ""), queryFn: query.queryFn, enabled: Boolean(companyId) });
  return useMemo(() => flattenTree(tree.data?.data ?? []), [tree.data]);
}

/**
 * One item's line. Drawn again only when its row or its focus changes: a focus move redraws two lines,
 * not the whole list.
 */
const StockSummaryLine = memo(function StockSummaryLine({
  row,
  index,
  focused,
  onOpen,
}: {
  row: StockSummaryRow;
  index: number;
  focused: boolean;
  onOpen: (index: number) => void;
}) {
  const ref = useFocusedRowRef<HTMLDivElement>(focused);
  return (
    <div
      ref={ref}
      data-item={row.name}
      data-focused={focused ? "" : undefined}
      onClick={() => onOpen(index)}
      className={cn(COLS, ROW_LOOK, "h-8 cursor-pointer", focused && FOCUS_LOOK)}
    >
      <span className="flex min-w-0 items-baseline gap-2">
        <span className="truncate" title={row.name}>{row.name}</span>
        {row.groupName ? <span className="truncate text-xs text-muted-foreground">{row.groupName}</span> : null}
      </span>
      <QtyValueCell qty={row.openingQty} value={row.openingValue} unit={row.unit} />
      <QtyValueCell qty={row.inQty} value={row.inValue} unit={row.unit} />
      <QtyValueCell qty={row.outQty} value={row.outValue} unit={row.unit} />
      <QtyValueCell qty={row.closingQty} value={row.closingValue} unit={row.unit} strong />
    </div>
  );
});

/**
 * The summary's table with its own row focus: a focus move redraws the table's two changed lines and
 * nothing else of the screen. ArrowDown and ArrowUp move the focus outside fields, Enter opens the
 * focused item's movement.
 */
function StockSummaryTable({ rows, totals, onOpen }: { rows: StockSummaryRow[]; totals: StockSummaryReport["totals"]; onOpen: (stockItemId: string) => void }) {
  const focus = useRowFocus(rows.length, { clamp: true });
  const openAt = useCallback((index: number) => onOpen(rows[index].stockItemId), [onOpen, rows]);
  const onKey = focus.onKey;
  const bindings = useMemo<HotkeyBinding[]>(
    () =>
      (["arrowdown", "arrowup", "enter"] as const).map((combo) => ({
        combo,
        preventDefault: false,
        handler: (event: KeyboardEvent) => void onKey(event, openAt),
      })),
    [onKey, openAt],
  );
  useHotkeys(bindings);
  return (
    <div tabIndex={0} data-first-key="" aria-label="Stock summary" className="overflow-x-auto rounded-lg border bg-card text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
      <div className="min-w-[61.5rem]">
        <div className={cn(COLS, "h-7 border-b bg-muted/40")}>
          <span className={HEAD}>Particulars</span>
          {["Opening", "Inwards", "Outwards", "Closing"].map((h) => (
            <span key={h} className={cn(HEAD, "col-span-2 text-center")}>
              {h}
            </span>
          ))}
        </div>
        <div className={cn(COLS, "h-6 border-b bg-muted/40")}>
          <span />
          {Array.from({ length: 4 }, (_, i) => (
            <Fragment key={i}>
              <span className={cn(HEAD, "text-right")}>Qty</span>
              <span className={cn(HEAD, "text-right")}>Value</span>
            </Fragment>
          ))}
        </div>
        {rows.map((row, index) => (
          <StockSummaryLine key={row.stockItemId} row={row} index={index} focused={index === focus.index} onOpen={openAt} />
        ))}
        {totals ? (
          <div data-total="" className={cn(COLS, "h-9 border-t-2 bg-muted/60 font-semibold")}>
            <span>Total</span>
            <ValueTotalCell value={totals.openingValue} />
            <ValueTotalCell value={totals.inValue} />
            <ValueTotalCell value={totals.outValue} />
            <ValueTotalCell value={totals.closingValue} />
          </div>
        ) : null}
      </div>
    </div>
  );
}

/** The period's default: the financial year's start to today. */
function yearStart(): string {
  return financialYearStart();
}

/** "/app/reports/stock-summary": every item's opening, inwards, outwards and closing for a period. */
export function StockSummaryPage() {
  const navigate = useNavigate();
  const { companyId } = useAuth();
  const [from, setFrom] = useState(yearStart);
  const [to, setTo] = useState(todayIso);
  const [q, setQ] = useState("");
  const [groupId, setGroupId] = useState(ALL_FILTER);
  const [godownId, setGodownId] = useState(ALL_FILTER);
  const [valuation, setValuation] = useState("");
  const fromRef = useRef<HTMLInputElement>(null);
  // Another company's groups and godowns mean nothing here; they are dropped before any read is keyed by them.
  useCompanyReset(() => {
    setGroupId(ALL_FILTER);
    setGodownId(ALL_FILTER);
  });
  const report = useReportQuery({ ...stockSummaryQuery({ from, to, q, groupId, godownId, valuation }), keepLast: true });
  useScreenFocus({ ready: !report.loading });
  const reorder = useQuery({ queryKey: reorderCountQuery.queryKey(companyId ?? ""), queryFn: reorderCountQuery.queryFn, enabled: Boolean(companyId) });
  const groups = useTreeOptions(stockGroupTreeQuery);
  const godowns = useTreeOptions(godownTreeQuery);

  const rows = useMemo(() => report.data?.data ?? [], [report.data]);
  const open = useCallback((id: string) => navigate(`/app/reports/stock-item/${encodeURIComponent(id)}`), [navigate]);
  useReportEscape("blur", useCallback(() => navigate("/app"), [navigate]));

  const keys: FunctionKeyItem[] = [{ key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() }];

  const belowReorder = reorder.data ? reorder.data.data.filter((item) => item.belowReorder === true).length : null;
  const reorderValue = reorder.isError ? "—" : String(belowReorder ?? 0);
  const reorderHint = reorder.isError ? undefined : (belowReorder ?? 0) > 0 ? "Needs restocking" : "All stocked";

  let body;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what="the stock summary" onBack={() => navigate("/app")} />;
  else if (report.loading) body = <ReportCard>Loading stock summary…</ReportCard>;
  else if (rows.length === 0) body = <EmptyReportCard icon={Boxes}>No stock movement for this filter and period.</EmptyReportCard>;
  else body = <StockSummaryTable rows={rows} totals={report.data?.totals} onOpen={open} />;

  return (
    <ReportLayout
      icon={Boxes}
      title="Stock Summary"
      keys={keys}
      actions={
        <>
          <div className="flex overflow-hidden rounded-md border" role="group" aria-label="Valuation">
            {VALUATION_OPTIONS.map((option) => (
              <button
                key={option.value}
                type="button"
                aria-pressed={valuation === option.value}
                onClick={() => setValuation(option.value)}
                className={cn("h-8 px-3 text-sm", valuation === option.value ? "bg-primary text-primary-foreground" : "bg-muted text-muted-foreground")}
              >
                {option.label}
              </button>
            ))}
          </div>
          <PeriodFields ref={fromRef} fromId="ss-from" from={from} to={to} onFromChange={setFrom} onToChange={setTo} />
        </>
      }
    >
      <div className="mb-3 grid grid-cols-3 gap-3" data-cards="">
        <StatCard label="Closing Stock Value" loading={report.loading} value={report.data?.totals ? formatRupees(report.data.totals.closingValue) : "—"} />
        <StatCard label="Items" loading={report.loading} value={report.data ? String(report.data.meta?.total ?? 0) : "—"} />
        <StatCard label="Below Reorder" loading={reorder.isPending && Boolean(companyId)} value={reorderValue} hint={reorderHint} />
      </div>
      <div className="mb-3 flex flex-wrap items-center gap-2">
        <ReportSearch label="Search item" placeholder="Search item…" value={q} onChange={setQ} className="w-64" />
        <select aria-label="Stock group" value={groupId} onChange={(event) => setGroupId(event.target.value)} className={SELECT}>
          <option value={ALL_FILTER}>All groups</option>
          {groups.map((g) => (
            <option key={g.id} value={g.id}>
              {indentedOption(g.name, g.depth, 2)}
            </option>
          ))}
        </select>
        <select aria-label="Godown" value={godownId} onChange={(event) => setGodownId(event.target.value)} className={SELECT}>
          <option value={ALL_FILTER}>All godowns</option>
          {godowns.map((g) => (
            <option key={g.id} value={g.id}>
              {indentedOption(g.name, g.depth, 2)}
            </option>
          ))}
        </select>
      </div>
      {body}
      <p className="mt-2 text-xs text-muted-foreground">
        Outwards value is COGS by valuation method. Opening + Inwards − Outwards = Closing. Press <Kbd>Enter</Kbd> on a row for its movement ledger.
      </p>
    </ReportLayout>
  );
}
