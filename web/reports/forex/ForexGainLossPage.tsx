import { useCallback, useRef, useState } from "react";
import { useNavigate } from "react-router-dom";
import { ArrowLeftRight } from "lucide-react";
import { AmountCell, Badge, cn, financialYearStart, formatAmount, formatDate, todayIso, type FunctionKeyItem, useScreenFocus } from "@/ui";
import { PeriodFields } from "../kit/PeriodFields";
import { HEAD, ReportCard } from "../kit/ReportCard";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { EmptyReportCard, ReportLayout } from "../kit/ReportLayout";
import { useReportEscape } from "../kit/useReportEscape";
import { forexGainLossQuery } from "../queries";

const COLS = "grid-cols-[96px_144px_minmax(0,1fr)_112px_112px_128px_80px]";

/** "/app/reports/forex-gain-loss": realised exchange gains and losses of a period. */
export function ForexGainLossPage() {
  const navigate = useNavigate();
  const [from, setFrom] = useState(financialYearStart);
  const [to, setTo] = useState(todayIso);
  const fromRef = useRef<HTMLInputElement>(null);
  const report = useReportQuery({ ...forexGainLossQuery(from, to), keepLast: true });
  useScreenFocus({ ready: !report.loading });
  const leave = useCallback(() => navigate("/app"), [navigate]);
  useReportEscape("hotkey", leave);

  const keys: FunctionKeyItem[] = [{ key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() }];
  const data = report.data;

  let body;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what="the forex gain/loss" onBack={leave} />;
  else if (!data) body = <ReportCard>Loading…</ReportCard>;
  else if (data.rows.length === 0)
    body = (
      <EmptyReportCard icon={ArrowLeftRight}>
        No realized forex gain or loss in this period. Settle a foreign invoice to see it here.
      </EmptyReportCard>
    );
  else
    body = (
      <div tabIndex={0} data-first-key="" aria-label="Forex gain and loss" className="overflow-x-auto rounded-lg border bg-card text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
        <div className="min-w-[820px]">
          <div className={cn("grid h-8 items-center gap-2 border-b bg-muted/40 px-3", COLS)}>
            <span className={HEAD}>Date</span>
            <span className={HEAD}>Voucher</span>
            <span className={HEAD}>Party</span>
            <span className={cn(HEAD, "text-right")}>FC amount</span>
            <span className={cn(HEAD, "text-right")}>Settle rate</span>
            <span className={cn(HEAD, "text-right")}>Gain / Loss</span>
            <span className={cn(HEAD, "text-center")}>Type</span>
          </div>
          {data.rows.map((row, i) => (
            <div
              key={`${row.voucherId}:${i}`}
              data-forex-line=""
              onClick={() => navigate(`/app/vouchers/${encodeURIComponent(row.voucherId)}/edit`)}
              className={cn("grid h-9 cursor-pointer items-center gap-2 px-3 even:bg-muted/30 hover:bg-accent/60", COLS)}
            >
              <span className="font-mono text-xs">{formatDate(row.date)}</span>
              <span className="truncate font-mono text-xs">{row.number ?? "—"}</span>
              <span className="truncate">{row.partyName ?? "—"}</span>
              <span className="tnum text-right font-mono text-[13px]">
                {row.currencyCode ?? ""} {formatAmount(row.fcAmount ?? "0")}
              </span>
              <span className="tnum text-right font-mono text-[13px] text-muted-foreground">{row.settleRate ?? "—"}</span>
              <span className={cn("tnum text-right font-mono text-[13px]", row.type === "gain" ? "text-credit" : "text-debit")}>
                {formatAmount(row.glAmount)}
              </span>
              <span className="text-center">
                <Badge className={row.type === "gain" ? "bg-credit-soft text-credit" : "bg-debit-soft text-debit"}>
                  {row.type.charAt(0).toUpperCase() + row.type.slice(1)}
                </Badge>
              </span>
            </div>
          ))}
          {data.totals ? (
            <div className={cn("grid h-9 items-center gap-2 border-t-2 bg-muted/60 px-3 font-semibold", COLS)} data-forex-totals="">
              <span className="col-span-3">Net {data.totals.netDrCr === "cr" ? "gain" : "loss"}</span>
              <span className="text-right text-xs font-normal text-muted-foreground">Gain {formatAmount(data.totals.gain)}</span>
              <span className="text-right text-xs font-normal text-muted-foreground">Loss {formatAmount(data.totals.loss)}</span>
              <AmountCell value={data.totals.net} drCr={data.totals.netDrCr} total />
              <span />
            </div>
          ) : null}
        </div>
      </div>
    );

  return (
    <ReportLayout
      icon={ArrowLeftRight}
      title="Forex Gain / Loss"
      actions={<PeriodFields ref={fromRef} from={from} to={to} onFromChange={setFrom} onToChange={setTo} />}
      hint="Realized foreign-exchange gain/loss on settled foreign invoices — the difference between the invoice-date rate and the settlement-date rate."
      keys={keys}
    >
      {body}
    </ReportLayout>
  );
}
