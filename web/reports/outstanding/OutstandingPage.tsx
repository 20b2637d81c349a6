import { Fragment, useCallback, useMemo, useRef, useState } from "react";
import { useNavigate } from "react-router-dom";
import { ChevronDown, ChevronRight, Clock } from "lucide-react";
import { Kbd, cn, formatAmount, formatDate, isZeroAmount, todayIso, useHotkeys, type FunctionKeyItem, type HotkeyBinding, useScreenFocus } from "@/ui";
import { AsOnField } from "../kit/PeriodFields";
import { HEAD, ReportCard } from "../kit/ReportCard";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { ReportLayout } from "../kit/ReportLayout";
import { useReportEscape } from "../kit/useReportEscape";
import { outstandingQuery } from "../queries";
import { DEFAULT_BUCKET_LABELS, ageingBucketTone } from "./ageing";

type Side = "receivable" | "payable";

/** Whether a key press counts as typed into a field here: inputs and selects only. */
function inField(target: EventTarget | null): boolean {
  const tag = (target as Element | null)?.tagName;
  return tag === "INPUT" || tag === "SELECT";
}

// Hot-key combos name their modifiers exactly; the side letters take any of them.
const EVERY_MODIFIER_SET = Array.from({ length: 16 }, (_, bits) =>
  ["ctrl", "alt", "shift", "meta"].filter((_, i) => bits & (1 << i)).map((m) => `${m}+`).join(""),
);

/** "/app/reports/outstanding": receivables or payables as on a date, bill by bill, with ageing. */
export function OutstandingPage() {
  const navigate = useNavigate();
  const [side, setSide] = useState<Side>("receivable");
  const [asOn, setAsOn] = useState(todayIso);
  const [expanded, setExpanded] = useState<Set<string>>(() => new Set());
  const asOnRef = useRef<HTMLInputElement>(null);
  const report = useReportQuery({ ...outstandingQuery(side, asOn), keepLast: true });
  useScreenFocus({ ready: !report.loading });

  const leave = useCallback(() => navigate("/app"), [navigate]);
  useReportEscape("blur", leave);
  // R and P choose the side outside fields, whatever modifiers are held.
  const bindings = useMemo<HotkeyBinding[]>(() => {
    const letter = (want: Side): HotkeyBinding["handler"] => () => setSide(want);
    const list: HotkeyBinding[] = [];
    for (const [key, want] of [["r", "receivable"], ["p", "payable"]] as const) {
      for (const mods of EVERY_MODIFIER_SET) {
        list.push({ combo: `${mods}${key}`, allowInInputs: true, preventDefault: false, handler: (event) => {
          if (inField(event.target)) return;
          event.preventDefault();
          letter(want)(event);
        } });
      }
    }
    return list;
  }, []);
  useHotkeys(bindings);

  const other: Side = side === "receivable" ? "payable" : "receivable";
  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "As on", onTrigger: () => asOnRef.current?.focus() },
    { key: "F4", label: side === "receivable" ? "Payables" : "Receivables", onTrigger: () => setSide(other) },
  ];

  const flip = (id: string) =>
    setExpanded((set) => {
      const next = new Set(set);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const data = report.data;
  const labels = data?.buckets && data.buckets.length ? data.buckets : DEFAULT_BUCKET_LABELS;
  const sideWord = side === "receivable" ? "receivables" : "payables";

  let body;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what="the outstanding report" onBack={leave} />;
  else if (report.loading) body = <ReportCard>Loading outstanding…</ReportCard>;
  else if (!data || data.data.length === 0)
    body = (
      <ReportCard>
        <Clock className="h-6 w-6" />
        No open {sideWord} as on this date.
      </ReportCard>
    );
  else {
    const cols = `minmax(0,1fr) repeat(${labels.length}, 112px) 128px`;
    body = (
      <div tabIndex={0} data-first-key="" aria-label="Outstanding" className="overflow-x-auto rounded-lg border bg-card text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
        <div className="min-w-[720px]">
          <div className="grid h-8 items-center border-b bg-muted/40 px-3" style={{ gridTemplateColumns: cols }}>
            <span className={HEAD}>Party</span>
            {labels.map((label) => (
              <span key={label} className={cn(HEAD, "text-right")}>{label}</span>
            ))}
            <span className={cn(HEAD, "text-right")}>Total</span>
          </div>
          {data.data.map((party) => {
            const open = expanded.has(party.partyLedgerId);
            const hasBills = party.bills.length > 0;
            return (
              <Fragment key={party.partyLedgerId}>
                <div
                  data-party={party.partyName}
                  onClick={() => flip(party.partyLedgerId)}
                  className="grid h-9 cursor-default items-center border-b px-3 hover:bg-accent/60"
                  style={{ gridTemplateColumns: cols }}
                >
                  <span className="flex min-w-0 items-center gap-1">
                    {hasBills ? (
                      open ? <ChevronDown className="h-3.5 w-3.5 shrink-0 text-muted-foreground" /> : <ChevronRight className="h-3.5 w-3.5 shrink-0 text-muted-foreground" />
                    ) : (
                      <span className="w-3.5 shrink-0" />
                    )}
                    <button
                      type="button"
                      onClick={(event) => {
                        event.stopPropagation();
                        navigate(`/app/reports/ledger/${encodeURIComponent(party.partyLedgerId)}`);
                      }}
                      className="truncate font-medium hover:text-primary hover:underline"
                    >
                      {party.partyName}
                    </button>
                  </span>
                  {party.buckets.map((amount, i) => (
                    <span key={i} data-bucket={i} className={cn("tnum text-right font-mono text-[13px]", ageingBucketTone(i, amount))}>
                      {isZeroAmount(amount) ? "—" : formatAmount(amount)}
                    </span>
                  ))}
                  <span className="tnum text-right font-mono font-semibold">{formatAmount(party.total)}</span>
                </div>
                {open && hasBills ? (
                  <div className="border-b bg-muted/30 py-1 pl-10 pr-3" data-bills={party.partyName}>
                    <div className="grid h-6 grid-cols-[minmax(0,1fr)_96px_96px_80px_112px] items-center gap-2">
                      <span className={HEAD}>Bill ref</span>
                      <span className={cn(HEAD, "text-right")}>Date</span>
                      <span className={cn(HEAD, "text-right")}>Due</span>
                      <span className={cn(HEAD, "text-right")}>Overdue</span>
                      <span className={cn(HEAD, "text-right")}>Pending</span>
                    </div>
                    {party.bills.map((bill, i) => (
                      <div key={`${bill.refName}:${i}`} className="grid h-7 grid-cols-[minmax(0,1fr)_96px_96px_80px_112px] items-center gap-2 text-[13px]">
                        <span className="truncate font-mono text-xs">{bill.refName}</span>
                        <span className="text-right font-mono text-xs text-muted-foreground">{formatDate(bill.date)}</span>
                        <span className="text-right font-mono text-xs text-muted-foreground">{bill.dueDate ? formatDate(bill.dueDate) : "—"}</span>
                        {bill.overdueDays > 0 ? (
                          <span className="text-right text-overdue">{bill.overdueDays}d</span>
                        ) : (
                          <span className="text-right text-muted-foreground">—</span>
                        )}
                        <span className="tnum text-right font-mono">{formatAmount(bill.pending)}</span>
                      </div>
                    ))}
                  </div>
                ) : null}
              </Fragment>
            );
          })}
          {data.totals ? (
            <div className="grid h-9 items-center border-t-2 bg-muted/60 px-3 font-semibold" style={{ gridTemplateColumns: cols }}>
              <span>Total</span>
              {data.totals.buckets.map((amount, i) => (
                <span key={i} className="tnum text-right font-mono">{formatAmount(amount)}</span>
              ))}
              <span className="tnum text-right font-mono">{formatAmount(data.totals.grand)}</span>
            </div>
          ) : null}
        </div>
      </div>
    );
  }

  const switchButton = (value: Side, label: string) => (
    <button
      type="button"
      aria-pressed={side === value}
      onClick={() => setSide(value)}
      className={cn("h-8 px-3 text-sm", side === value ? "bg-primary text-primary-foreground" : "bg-muted text-muted-foreground")}
    >
      {label}
    </button>
  );

  return (
    <ReportLayout
      icon={Clock}
      title="Outstanding"
      keys={keys}
      actions={
        <>
          <div className="flex overflow-hidden rounded-md border">
            {switchButton("receivable", "Receivables")}
            {switchButton("payable", "Payables")}
          </div>
          <AsOnField id="os-ason" ref={asOnRef} value={asOn} onChange={setAsOn} />
          <Kbd>F2</Kbd>
        </>
      }
      hint={
        <p data-side-line="">
          {side === "receivable" ? "Bill-wise receivables from Sundry Debtors" : "Bill-wise payables to Sundry Creditors"} as on {formatDate(asOn)}. Press{" "}
          <Kbd>R</Kbd>/<Kbd>P</Kbd> to switch.
        </p>
      }
    >
      {body}
    </ReportLayout>
  );
}
