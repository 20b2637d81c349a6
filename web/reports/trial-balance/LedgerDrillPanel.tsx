import { useMemo } from "react";
import { cn, formatAmount, formatDate, isZeroAmount, useHotkeys, type DrCr, type HotkeyBinding } from "@/ui";
import { HEAD, ReportCard } from "../kit/ReportCard";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { ledgerStatementQuery } from "../queries";

export interface LedgerDrillPanelProps {
  ledgerId: string;
  from?: string;
  to?: string;
  onBack: () => void;
}

function Side({ drCr }: { drCr: DrCr }) {
  return (
    <>
      {" "}
      <span className={cn("text-[11px]", drCr === "dr" ? "text-debit" : "text-credit")}>{drCr === "dr" ? "Dr" : "Cr"}</span>
    </>
  );
}

function Plain({ value }: { value: string }) {
  return isZeroAmount(value) ? <span className="text-muted-foreground">—</span> : <>{formatAmount(value)}</>;
}

const NUM = "tnum text-right font-mono text-[13px]";

/** A ledger's statement inside the trial balance: opening, its vouchers with the running balance, closing. */
export function LedgerDrillPanel({ ledgerId, from, to, onBack }: LedgerDrillPanelProps) {
  const statement = useReportQuery(ledgerStatementQuery(ledgerId, from ?? "", to ?? ""));

  const bindings = useMemo<HotkeyBinding[]>(
    () => [
      { combo: "escape", handler: () => onBack() },
      { combo: "backspace", handler: () => onBack() },
    ],
    [onBack],
  );
  useHotkeys(bindings);

  if (statement.failed) return <ReportErrorCard error={statement.error} onRetry={statement.retry} what="the ledger" />;
  const data = statement.data;
  if (!data) return <ReportCard>Loading ledger…</ReportCard>;
  return (
    <div className="overflow-hidden rounded-lg border bg-card">
      <div className="flex items-baseline gap-2 border-b px-3 py-2">
        <span className="font-semibold">{data.ledger.name}</span>
        <span className="text-xs text-muted-foreground">{data.ledger.groupName}</span>
        <span className="ml-auto text-sm">
          Opening <span className="tnum font-mono">{formatAmount(data.openingBalance)}</span>
          <Side drCr={data.openingDrCr} />
        </span>
      </div>
      <table className="w-full table-fixed text-sm">
        <thead>
          <tr className="h-8 border-b bg-muted/40">
            <th className={cn(HEAD, "w-[110px] pl-3 text-left")}>Date</th>
            <th className={cn(HEAD, "text-left")}>Particulars</th>
            <th className={cn(HEAD, "w-[160px] text-left")}>Vch No.</th>
            <th className={cn(HEAD, "w-[130px] pr-3 text-right")}>Debit</th>
            <th className={cn(HEAD, "w-[130px] pr-3 text-right")}>Credit</th>
            <th className={cn(HEAD, "w-[150px] pr-3 text-right")}>Balance</th>
          </tr>
        </thead>
        <tbody>
          {data.data.length === 0 ? (
            <tr>
              <td colSpan={6} className="px-3 py-6 text-center text-muted-foreground">
                No vouchers touch this ledger in the period.
              </td>
            </tr>
          ) : (
            data.data.map((line, i) => (
              <tr key={`${line.voucherId}:${i}`} className="h-8 even:bg-muted/30">
                <td className="pl-3 font-mono text-xs">{formatDate(line.date)}</td>
                <td className="truncate">
                  {line.counterLedgerName}
                  {line.narration ? <> <span className="ml-1 text-xs text-muted-foreground">{line.narration}</span></> : null}
                </td>
                <td className="truncate font-mono text-xs text-muted-foreground">{line.voucherNumber}</td>
                <td className={cn(NUM, "pr-3")}><Plain value={line.debit} /></td>
                <td className={cn(NUM, "pr-3")}><Plain value={line.credit} /></td>
                <td className={cn(NUM, "pr-3")}>
                  {formatAmount(line.runningBalance)}
                  <Side drCr={line.runningDrCr} />
                </td>
              </tr>
            ))
          )}
        </tbody>
        <tfoot>
          <tr className="h-9 border-t-2 bg-muted/60 font-semibold">
            <td colSpan={3} className="pl-3">Closing balance</td>
            <td className={cn(NUM, "pr-3")}>{formatAmount(data.totals.debit)}</td>
            <td className={cn(NUM, "pr-3")}>{formatAmount(data.totals.credit)}</td>
            <td className={cn(NUM, "pr-3")}>
              {formatAmount(data.closingBalance)}
              <Side drCr={data.closingDrCr} />
            </td>
          </tr>
        </tfoot>
      </table>
    </div>
  );
}
