import { Fragment, useCallback, useRef, useState } from "react";
import { useNavigate } from "react-router-dom";
import { Landmark } from "lucide-react";
import { AmountCell, Kbd, cn, financialYearStart, todayIso, type FunctionKeyItem, useScreenFocus } from "@/ui";
import {
  EmptyReportCard,
  HEAD,
  PeriodFields,
  ROW_LOOK,
  ReportCard,
  ReportErrorCard,
  ReportLayout,
  RowToggle,
  useReportEscape,
  useReportQuery,
} from "@/reports";
import { tdsSummaryQuery } from "../queries";
import { partyCountText, taxTypeTexts, toggleAll } from "./tdsSummary";

type TaxType = "tds" | "tcs";
const COLS = "grid grid-cols-[minmax(0,1fr)_80px_140px_140px] items-center gap-2 px-3";

/** "/app/reports/tds-summary": TDS deducted or TCS collected, by section and deductee. */
export function TdsSummaryPage() {
  const navigate = useNavigate();
  const [from, setFrom] = useState(financialYearStart);
  const [to, setTo] = useState(todayIso);
  const [type, setType] = useState<TaxType>("tds");
  const [open, setOpen] = useState<Set<string>>(() => new Set());
  const fromRef = useRef<HTMLInputElement>(null);
  const report = useReportQuery({ ...tdsSummaryQuery(from, to, type), keepLast: true });
  useScreenFocus({ ready: !report.loading });
  const data = report.data;
  const texts = taxTypeTexts(type);

  useReportEscape("hotkey", useCallback(() => navigate("/app"), [navigate]));

  const sections = data?.sections ?? [];
  const toggle = (id: string) =>
    setOpen((set) => {
      const next = new Set(set);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() },
    { key: "F1", label: "Expand/Collapse", onTrigger: () => setOpen((set) => toggleAll(set, sections.map((s) => s.sectionId))) },
  ];

  let body;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what="the TDS summary" onBack={() => navigate("/app")} />;
  else if (report.loading) body = <ReportCard>Loading…</ReportCard>;
  else if (sections.length === 0) body = <EmptyReportCard icon={Landmark}>{texts.empty}</EmptyReportCard>;
  else
    body = (
      <div tabIndex={0} data-first-key="" aria-label="TDS summary" className="overflow-x-auto rounded-lg border bg-card text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
        <div className="min-w-[640px]">
          <div className={cn(COLS, "h-8 border-b bg-muted/40")}>
            <span className={HEAD}>Section / Deductee</span>
            <span className={cn(HEAD, "text-right")}>Rate</span>
            <span className={cn(HEAD, "text-right")}>Base</span>
            <span className={cn(HEAD, "text-right")}>{texts.column}</span>
          </div>
          {sections.map((section) => {
            const isOpen = open.has(section.sectionId);
            return (
              <Fragment key={section.sectionId}>
                <div data-section={section.code} aria-expanded={isOpen} onClick={() => toggle(section.sectionId)} className={cn(COLS, "h-9 cursor-default border-b hover:bg-accent/60")}>
                  <span className="flex min-w-0 items-center gap-1.5">
                    <RowToggle expanded={isOpen} onToggle={() => toggle(section.sectionId)} />
                    <span className="font-mono font-medium">{section.code}</span>
                    <span className="truncate text-muted-foreground">{section.nature}</span>
                    <span className="shrink-0 text-xs text-muted-foreground">{partyCountText(section.deducteeCount)}</span>
                  </span>
                  <span className="text-right font-mono text-xs">{section.ratePct}%</span>
                  <AmountCell value={section.baseTotal} />
                  <AmountCell value={section.taxTotal} />
                </div>
                {isOpen
                  ? section.deductions.map((row) => (
                      <div key={row.deducteeLedgerId} data-deductee={row.deducteeName} className={cn(COLS, ROW_LOOK, "h-8 pl-10")}>
                        <span className="truncate">
                          {row.deducteeName} <span className="text-xs text-muted-foreground">{row.voucherCount} vch</span>
                        </span>
                        <span />
                        <AmountCell value={row.baseAmount} />
                        <AmountCell value={row.taxAmount} />
                      </div>
                    ))
                  : null}
              </Fragment>
            );
          })}
          {data?.totals ? (
            <div data-total="" className={cn(COLS, "h-9 border-t-2 bg-muted/60 font-semibold")}>
              <span>Total</span>
              <span />
              <AmountCell value={data.totals.baseTotal} total />
              <AmountCell value={data.totals.taxTotal} total />
            </div>
          ) : null}
        </div>
      </div>
    );

  return (
    <ReportLayout
      icon={Landmark}
      title={texts.title}
      keys={keys}
      actions={
        <>
          <select
            aria-label="Tax type"
            value={type}
            onChange={(event) => setType(event.target.value as TaxType)}
            className="h-8 rounded-md border border-input bg-background px-2 text-sm"
          >
            <option value="tds">TDS deducted</option>
            <option value="tcs">TCS collected</option>
          </select>
          <PeriodFields ref={fromRef} fromId="tds-from" from={from} to={to} onFromChange={setFrom} onToChange={setTo} />
        </>
      }
      hint={
        <p data-note="">
          Section-wise {texts.verb}. Click a section to see deductee-wise detail. <Kbd>F1</Kbd> expand/collapse all.
        </p>
      }
    >
      {body}
    </ReportLayout>
  );
}
