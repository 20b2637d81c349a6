import { useCallback, useMemo, useRef, useState } from "react";
import { useNavigate } from "react-router-dom";
import { ArrowLeft, Boxes } from "lucide-react";
import { useAuth } from "@/api";
import { FunctionKeyBar, cn, financialYearStart, formatAmount, formatDate, formatQuantity, todayIso, useHotkeys, useScreenFocus, type FunctionKeyItem, type HotkeyBinding } from "@/ui";
import {
  FOCUS_LOOK,
  HEAD,
  PeriodFields,
  REPORT_RIGHT_KEYS,
  ROW_LOOK,
  ReportCard,
  ReportErrorCard,
  ReportTitle,
  useCompanyChange,
  useReportEscape,
  useReportQuery,
  useRowFocus,
} from "@/reports";
import { stockMovementQuery } from "../queries";
import { valuationTag } from "./stockCells";

const COLS = "grid grid-cols-[96px_minmax(220px,1fr)_110px_repeat(5,100px)] items-center gap-x-2 px-3";
const NUM = "tnum text-right font-mono text-[13px]";
const SUMMARY = "/app/reports/stock-summary";

/** "/app/reports/stock-item/:id": one item's inward and outward movements with the running quantity. */
export function StockItemMovementPage({ itemId }: { itemId: string }) {
  const navigate = useNavigate();
  const [from, setFrom] = useState(financialYearStart);
  const [to, setTo] = useState(todayIso);
  const fromRef = useRef<HTMLInputElement>(null);
  // The item belongs to the company it was opened in: its read stays off for any other.
  const { companyId } = useAuth();
  const [openedFor] = useState(companyId);
  const report = useReportQuery({ ...stockMovementQuery(itemId, from, to), keepLast: true, enabled: companyId === openedFor });
  useScreenFocus({ ready: !report.loading });
  const data = report.data;
  const rows = useMemo(() => data?.data ?? [], [data]);
  const focus = useRowFocus(rows.length, { clamp: true });

  const back = useCallback(() => navigate(SUMMARY), [navigate]);
  useCompanyChange(back);
  useReportEscape("blur", back);
  const openVoucher = useCallback(
    (index: number) => navigate(`/app/vouchers/${encodeURIComponent(rows[index].voucherId)}/edit`),
    [navigate, rows],
  );
  const bindings = useMemo<HotkeyBinding[]>(
    () => [
      { combo: "backspace", handler: () => back() },
      ...(["arrowdown", "arrowup", "enter"] as const).map((combo) => ({
        combo,
        preventDefault: false,
        handler: (event: KeyboardEvent) => void focus.onKey(event, openVoucher),
      })),
    ],
    [back, focus, openVoucher],
  );
  useHotkeys(bindings);

  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() },
    { key: "F4", label: "Stock Summary", onTrigger: back },
  ];

  let body;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what="the item movement" onBack={back} />;
  else if (!data) body = <ReportCard>Loading movement…</ReportCard>;
  else
    body = (
      <div tabIndex={0} data-first-key="" aria-label="Stock movement" className="overflow-x-auto rounded-lg border bg-card text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
        <div className="min-w-[1000px]">
          <div className={cn(COLS, "h-8 border-b bg-muted/40")}>
            {["Date", "Particulars", "Vch No"].map((h) => (
              <span key={h} className={HEAD}>{h}</span>
            ))}
            {["In Qty", "Out Qty", "Rate", "Value", "Balance"].map((h) => (
              <span key={h} className={cn(HEAD, "text-right")}>{h}</span>
            ))}
          </div>
          <div data-opening="" className={cn(COLS, "h-8 border-b italic text-muted-foreground")}>
            <span className="font-mono text-xs">{formatDate(data.period?.from ?? from)}</span>
            <span>Opening stock</span>
            <span />
            <span />
            <span />
            <span />
            <span className={NUM}>{formatAmount(data.openingValue)}</span>
            <span className={NUM}>{formatQuantity(data.openingQty)}</span>
          </div>
          {rows.length === 0 ? (
            <div className="p-6 text-center text-muted-foreground">No movement in this period.</div>
          ) : (
            rows.map((row, index) => {
              const inward = row.direction === "in";
              return (
                <div
                  key={`${row.voucherId}:${index}`}
                  data-movement={index}
                  data-focused={index === focus.index ? "" : undefined}
                  onClick={() => openVoucher(index)}
                  className={cn(COLS, ROW_LOOK, "h-8 cursor-pointer", index === focus.index && FOCUS_LOOK)}
                >
                  <span className="font-mono text-xs">{formatDate(row.date)}</span>
                  <span className="truncate" title={[row.voucherTypeName, row.godownName, row.batchName].filter(Boolean).join(" · ")}>
                    {row.voucherTypeName}
                    {/* Real separators, not margins: read aloud or copied, "Sales" and the godown stay apart. */}
                    {row.godownName ? <span data-godown="" className="text-xs text-muted-foreground">{" · "}{row.godownName}</span> : null}
                    {row.batchName ? <span data-batch="" className="text-xs text-muted-foreground">{" · "}{row.batchName}</span> : null}
                  </span>
                  <span className="font-mono text-xs">{row.voucherNumber || "—"}</span>
                  <span data-in="" className={cn(NUM, inward && "text-credit")}>{inward ? formatQuantity(row.qty) : "—"}</span>
                  <span data-out="" className={cn(NUM, !inward && "text-debit")}>{inward ? "—" : formatQuantity(row.qty)}</span>
                  <span className={NUM}>{row.rate ? formatAmount(row.rate) : "—"}</span>
                  <span className={NUM}>{formatAmount(row.value)}</span>
                  <span className={NUM}>{formatQuantity(row.runningQty)}</span>
                </div>
              );
            })
          )}
          <div data-closing="" className={cn(COLS, "h-9 border-t-2 bg-muted/60 font-semibold")}>
            <span />
            <span>Closing</span>
            <span />
            <span />
            <span />
            <span />
            <span className={NUM}>{formatAmount(data.closingValue)}</span>
            <span className={NUM}>{formatQuantity(data.closingQty)}</span>
          </div>
        </div>
      </div>
    );

  return (
    <div className="pb-14">
      <div className="mb-3 flex flex-wrap items-start gap-3">
        <button type="button" aria-label="Back to stock summary" onClick={back} className="mt-0.5 rounded p-1 text-muted-foreground hover:bg-accent">
          <ArrowLeft className="h-4 w-4" />
        </button>
        <div>
          <ReportTitle icon={Boxes}>{data?.item.name ?? "Stock item"}</ReportTitle>
          {data ? (
            <div className="flex items-center gap-1 text-xs text-muted-foreground" data-breadcrumb="">
              <button type="button" onClick={back} className="hover:text-primary hover:underline">
                Stock Summary
              </button>{" "}
              › <span className="font-semibold text-foreground">{data.item.name}</span>
              {data.item.unit ? <span>({data.item.unit})</span> : null}
              <span className="ml-1 rounded bg-muted px-1.5 text-[10px] uppercase">{valuationTag(data.item.valuationMethod)}</span>
            </div>
          ) : null}
        </div>
        <PeriodFields ref={fromRef} fromId="sm-from" className="ml-auto" from={from} to={to} onFromChange={setFrom} onToChange={setTo} />
      </div>
      {body}
      <FunctionKeyBar keys={keys} rightKeys={REPORT_RIGHT_KEYS} />
    </div>
  );
}
