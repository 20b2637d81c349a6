import { useState, type KeyboardEvent } from "react";
import { useNavigate } from "react-router-dom";
import { ArrowLeft, Network } from "lucide-react";
import { AmountCell, Button, FunctionKeyBar, Kbd, cn, formatDate, groupIndian, type FunctionKeyItem } from "@/ui";
import { FOCUS_LOOK, HEAD, ReportCard } from "../kit/ReportCard";
import { ReportGrid, ReportTitle } from "../kit/ReportGrid";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { REPORT_RIGHT_KEYS } from "../kit/reportKeys";
import { useRowFocus } from "../kit/useRowFocus";
import { costCentreDrillQuery } from "../queries";
import { pageBounds } from "./pager";

export interface CostCentreDrillPageProps {
  centreId: string;
  from: string;
  to: string;
  onBack: () => void;
}

const COLS = "grid-cols-[96px_128px_minmax(0,1fr)_128px_128px]";

/** The entries allocated to one cost centre, a page of 100 at a time. */
export function CostCentreDrillPage({ centreId, from, to, onBack }: CostCentreDrillPageProps) {
  const navigate = useNavigate();
  const [page, setPage] = useState(1);
  const drill = useReportQuery({ ...costCentreDrillQuery(centreId, from, to, page), keepLast: true });
  const lines = drill.data?.data ?? [];
  const focus = useRowFocus(lines.length);
  const openLine = (index: number) => navigate(`/app/vouchers/${encodeURIComponent(lines[index].voucherId)}/edit`);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    focus.onKey(event, openLine);
  };

  const keys: FunctionKeyItem[] = [{ key: "Esc", label: "Back", onTrigger: onBack }];
  const data = drill.data;
  const meta = data?.meta;

  let body;
  if (drill.failed) body = <ReportErrorCard error={drill.error} onRetry={drill.retry} what="the cost centre's vouchers" />;
  else if (!data) body = <ReportCard>Loading…</ReportCard>;
  else if (lines.length === 0) body = <ReportCard>No entries allocated to this cost centre in this period.</ReportCard>;
  else {
    const bounds = meta ? pageBounds(meta) : null;
    body = (
      <>
        <ReportGrid
          label="Cost centre entries"
          onKeyDown={onKeyDown}
          headClassName={cn("px-3", COLS)}
          head={
            <>
              <span className={HEAD}>Date</span>
              <span className={HEAD}>Number</span>
              <span className={HEAD}>Ledger</span>
              <span className={cn(HEAD, "text-right")}>Debit</span>
              <span className={cn(HEAD, "text-right")}>Credit</span>
            </>
          }
        >
          {lines.map((line, index) => (
            <div
              key={`${line.voucherId}:${index}`}
              role="row"
              aria-selected={index === focus.index}
              onClick={() => openLine(index)}
              className={cn("grid h-8 cursor-pointer items-center px-3 even:bg-muted/30 hover:bg-accent/60", COLS, index === focus.index && FOCUS_LOOK)}
            >
              <span className="font-mono text-xs">{formatDate(line.date)}</span>
              <span className="truncate font-mono text-xs">{line.voucherNumber}</span>
              <span className="truncate">
                {line.ledgerName}
                {line.narration ? <> <span className="ml-1 text-xs text-muted-foreground">{line.narration}</span></> : null}
              </span>
              <AmountCell value={line.debit} />
              <AmountCell value={line.credit} />
            </div>
          ))}
          {data.totals ? (
            <div role="row" className={cn("grid h-9 items-center border-t-2 bg-muted/60 px-3 font-semibold", COLS)}>
              <span>Total</span>
              <span />
              <span className="flex items-center gap-2 text-xs font-normal text-muted-foreground">
                Net <AmountCell value={data.totals.net} drCr={data.totals.netDrCr} total className="inline" />
              </span>
              <AmountCell value={data.totals.debit} total />
              <AmountCell value={data.totals.credit} total />
            </div>
          ) : null}
        </ReportGrid>
        {meta && meta.totalPages > 1 && bounds ? (
          <div className="mt-2 flex items-center justify-end gap-2 text-xs text-muted-foreground" data-pager="">
            <span>
              Showing {bounds.first}–{bounds.last} of {groupIndian(String(meta.total))}
            </span>
            <Button variant="ghost" size="sm" aria-label="Previous page" disabled={meta.page <= 1} onClick={() => setPage((p) => Math.max(1, p - 1))}>
              ‹
            </Button>
            <Button variant="ghost" size="sm" aria-label="Next page" disabled={meta.page >= meta.totalPages} onClick={() => setPage((p) => p + 1)}>
              ›
            </Button>
          </div>
        ) : null}
      </>
    );
  }

  return (
    <div className="pb-14">
      <div className="mb-1 flex items-center gap-2">
        <button type="button" aria-label="Back to cost centre report" title="Back to cost centre report" onClick={onBack} className="rounded p-1 hover:bg-accent">
          <ArrowLeft className="h-4 w-4" />
        </button>
        <ReportTitle icon={Network}>{data?.costCentre?.name ?? "Cost Centre"}</ReportTitle>
      </div>
      <p className="mb-3 flex items-center gap-1 text-xs text-muted-foreground">
        Vouchers and entries allocated to this cost centre. <Kbd>Esc</Kbd> up one level.
      </p>
      {body}
      <FunctionKeyBar keys={keys} rightKeys={REPORT_RIGHT_KEYS} />
    </div>
  );
}
