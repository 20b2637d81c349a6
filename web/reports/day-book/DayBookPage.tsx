import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useNavigate } from "react-router-dom";
import { Calendar, Filter, Pencil, Printer } from "lucide-react";
import type { DayBookFilters } from "@/api";
import {
  AmountCell,
  Badge,
  FunctionKeyBar,
  Kbd,
  Select,
  cn,
  formatDate,
  todayIso,
  useHotkeys,
  type FunctionKeyItem,
  type HotkeyBinding, useScreenFocus } from "@/ui";
import { PeriodFields } from "../kit/PeriodFields";
import { FOCUS_LOOK, HEAD, ReportCard } from "../kit/ReportCard";
import { ReportGrid, ReportSearch, ReportTitle } from "../kit/ReportGrid";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { REPORT_RIGHT_KEYS } from "../kit/reportKeys";
import { useRowFocus } from "../kit/useRowFocus";
import { dayBookQuery } from "../queries";
import { DAY_BOOK_STATUS_FILTERS, DAY_BOOK_TYPE_FILTERS, PRINTABLE_BASE_TYPES, voucherCount } from "./dayBook";

const STATUS_TONE: Record<string, string> = {
  active: "bg-credit-soft text-credit",
  draft: "bg-warning-soft text-warning",
};

/** "/app/reports/day-book": the vouchers of a period, one line each, with filters and a search. */
export function DayBookPage() {
  const navigate = useNavigate();
  const [filters, setFilters] = useState<DayBookFilters>(() => ({ from: todayIso(), to: todayIso(), type: "all", status: "active", q: "" }));
  const fromRef = useRef<HTMLInputElement>(null);
  const report = useReportQuery({ ...dayBookQuery(filters), keepLast: true });
  useScreenFocus({ ready: !report.loading });
  const lines = report.data?.data ?? [];
  const focus = useRowFocus(lines.length);
  const setFocus = focus.setIndex;

  const set = useCallback((patch: Partial<DayBookFilters>) => setFilters((f) => ({ ...f, ...patch })), []);
  // Any change of period, filter or search starts again at the first line.
  useEffect(() => setFocus(0), [filters, setFocus]);

  const open = useCallback((id: string, suffix = "") => navigate(`/app/vouchers/${encodeURIComponent(id)}${suffix}`), [navigate]);

  const bindings = useMemo<HotkeyBinding[]>(() => [{ combo: "escape", handler: () => navigate("/app") }], [navigate]);
  useHotkeys(bindings);

  const onTableKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    focus.onKey(event, (index) => open(lines[index].id));
  };

  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() },
    { key: "F5", label: "Payment", onTrigger: () => navigate("/app/vouchers?type=payment") },
    { key: "F6", label: "Receipt", onTrigger: () => navigate("/app/vouchers?type=receipt") },
    { key: "F7", label: "Journal", onTrigger: () => navigate("/app/vouchers?type=journal") },
    { key: "F8", label: "Sales", onTrigger: () => navigate("/app/invoices?type=sales") },
    { key: "F9", label: "Purchase", onTrigger: () => navigate("/app/invoices?type=purchase") },
  ];

  const showStatus = filters.status !== "active";
  const summary = report.data?.summary;
  const cols = showStatus ? "grid-cols-[96px_minmax(0,1fr)_96px_144px_80px_128px_128px_56px]" : "grid-cols-[96px_minmax(0,1fr)_96px_144px_128px_128px_56px]";

  let body;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what="the day book" onBack={() => navigate("/app")} />;
  else if (!report.data) body = <ReportCard>{report.loading ? "Loading day book…" : (<><Calendar className="h-6 w-6" />No vouchers in this period.</>)}</ReportCard>;
  else if (lines.length === 0)
    body = (
      <ReportCard>
        <Calendar className="h-6 w-6" />
        No vouchers in this period.
      </ReportCard>
    );
  else
    body = (
      <ReportGrid
        label="Day book"
        onKeyDown={onTableKey}
        headClassName={cn("px-3", cols)}
        head={
          <>
            <span className={HEAD}>Date</span>
            <span className={HEAD}>Particulars</span>
            <span className={HEAD}>Type</span>
            <span className={HEAD}>Number</span>
            {showStatus ? <span className={HEAD}>Status</span> : null}
            <span className={cn(HEAD, "text-right")}>Debit</span>
            <span className={cn(HEAD, "text-right")}>Credit</span>
            <span />
          </>
        }
      >
        {lines.map((line, index) => (
          <div
            key={line.id}
            role="row"
            aria-selected={index === focus.index}
            onClick={() => open(line.id)}
            className={cn("group grid h-8 cursor-pointer items-center px-3 even:bg-muted/30 hover:bg-accent/60", cols, index === focus.index && FOCUS_LOOK)}
          >
            <span className="font-mono text-xs">{formatDate(line.date)}</span>
            <span className="truncate">
              {line.partyLedgerName || line.debitLedgerName}
              {line.narration ? <> <span className="ml-1 text-xs text-muted-foreground">{line.narration}</span></> : null}
            </span>
            <span className="truncate">{line.voucherTypeName}</span>
            <span className="truncate font-mono text-xs">{line.number}</span>
            {showStatus ? (
              <span>
                <Badge className={STATUS_TONE[line.status] ?? "bg-muted text-muted-foreground"}>{line.status}</Badge>
              </span>
            ) : null}
            <AmountCell value={line.amount} />
            <AmountCell value={line.amount} />
            <span className="flex justify-end gap-1 opacity-0 group-hover:opacity-100">
              <button
                type="button"
                tabIndex={-1}
                aria-label={`Edit ${line.number}`}
                title="Edit"
                onClick={(event) => {
                  event.stopPropagation();
                  open(line.id, "/edit");
                }}
                className="rounded p-0.5 hover:bg-accent"
              >
                <Pencil className="h-3.5 w-3.5" />
              </button>
              {PRINTABLE_BASE_TYPES.has(line.baseType) ? (
                <button
                  type="button"
                  tabIndex={-1}
                  aria-label={`Print ${line.number}`}
                  title="Print / PDF"
                  onClick={(event) => {
                    event.stopPropagation();
                    open(line.id, "/print");
                  }}
                  className="rounded p-0.5 hover:bg-accent"
                >
                  <Printer className="h-3.5 w-3.5" />
                </button>
              ) : null}
            </span>
          </div>
        ))}
        {filters.status === "active" && summary ? (
          <div role="row" className={cn("grid h-9 items-center border-t-2 bg-muted/60 px-3 font-semibold", cols)}>
            <span>Total</span>
            <span className="text-xs font-normal text-muted-foreground">{voucherCount(summary.count)}</span>
            <span />
            <span />
            <AmountCell value={summary.totalDebit} total />
            <AmountCell value={summary.totalCredit} total />
            <span />
          </div>
        ) : null}
      </ReportGrid>
    );

  return (
    <div className="pb-14">
      <div className="mb-3 flex flex-wrap items-center gap-2">
        <ReportTitle icon={Calendar}>Day Book</ReportTitle>
        <div className="ml-auto flex flex-wrap items-center gap-2">
          <ReportSearch label="Search vouchers" placeholder="Search number, narration…" value={filters.q} onChange={(q) => set({ q })} />
          <PeriodFields ref={fromRef} from={filters.from} to={filters.to} onFromChange={(from) => set({ from })} onToChange={(to) => set({ to })} />
          <span className="flex items-center gap-1">
            <Filter className="h-3.5 w-3.5 text-muted-foreground" />
            <Select aria-label="Voucher type filter" value={filters.type} onValueChange={(type) => set({ type })} className="h-8 w-36">
              {DAY_BOOK_TYPE_FILTERS.map((f) => (
                <option key={f.value} value={f.value}>{f.label}</option>
              ))}
            </Select>
          </span>
          <Select aria-label="Status filter" value={filters.status} onValueChange={(status) => set({ status })} className="h-8 w-36">
            {DAY_BOOK_STATUS_FILTERS.map((f) => (
              <option key={f.value} value={f.value}>{f.label}</option>
            ))}
          </Select>
        </div>
      </div>
      {body}
      <p className="mt-2 text-right text-xs text-muted-foreground">
        ↑↓ to move · <Kbd>Enter</Kbd> opens a voucher · row actions to edit / print
      </p>
      <FunctionKeyBar keys={keys} rightKeys={REPORT_RIGHT_KEYS} />
    </div>
  );
}
