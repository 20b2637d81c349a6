import { memo, useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useNavigate } from "react-router-dom";
import { Filter, Network } from "lucide-react";
import { AmountCell, Kbd, Select, cn, financialYearStart, todayIso, type FunctionKeyItem, useScreenFocus } from "@/ui";
import { PeriodFields } from "../kit/PeriodFields";
import { FOCUS_LOOK, HEAD, ReportCard } from "../kit/ReportCard";
import { ReportGrid } from "../kit/ReportGrid";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { EmptyReportCard, ReportLayout, RowToggle } from "../kit/ReportLayout";
import { useCompanyReset } from "../kit/useCompanyReset";
import { useReportEscape } from "../kit/useReportEscape";
import { stepFocus, clampFocus } from "../kit/useRowFocus";
import { useTreeClicks } from "../kit/treeClicks";
import { costCategoriesQuery, costCentreReportQuery } from "../queries";
import { expandableIds, toggled, visibleRows, type VisibleRow } from "../trial-balance/visibleRows";
import type { CostCentreNode } from "../types";
import { CostCentreDrillPage } from "./CostCentreDrillPage";

export { expandableIds };

const COLS = "grid-cols-[minmax(0,1fr)_144px_144px_160px]";

const Row = memo(function Row({
  row,
  index,
  focused,
  onClickRow,
  onToggle,
}: {
  row: VisibleRow<CostCentreNode>;
  index: number;
  focused: boolean;
  onClickRow: (index: number) => void;
  onToggle: (id: string) => void;
}) {
  const { node, hasChildren, expanded } = row;
  return (
    <div
      role="row"
      aria-selected={focused}
      aria-expanded={hasChildren ? expanded : undefined}
      onClick={() => onClickRow(index)}
      className={cn("grid h-8 cursor-default items-center pr-3 even:bg-muted/30 hover:bg-accent/60", COLS, focused && FOCUS_LOOK)}
    >
      <span className="flex min-w-0 items-center" style={{ paddingLeft: 12 + node.depth * 16 }}>
        {hasChildren ? (
          <RowToggle expanded={expanded} onToggle={() => onToggle(node.id)} />
        ) : (
          <span className="mr-1 w-3.5 shrink-0" />
        )}
        <span className={cn("truncate", node.type === "category" && "font-medium")}>{node.name}</span>
      </span>
      <AmountCell value={node.debit} />
      <AmountCell value={node.credit} />
      <AmountCell value={node.net} drCr={node.netDrCr} />
    </div>
  );
});

/** "/app/reports/cost-centre": amounts allocated to cost centres, by category or flat; a centre drills to its entries. */
export function CostCentreReportPage() {
  const navigate = useNavigate();
  const [from, setFrom] = useState(financialYearStart);
  const [to, setTo] = useState(todayIso);
  const [category, setCategory] = useState("all");
  const [detail, setDetail] = useState("category");
  const [drilled, setDrilled] = useState<string | null>(null);
  const [expanded, setExpanded] = useState<Set<string>>(() => new Set());
  const [focus, setFocus] = useState(0);
  const fromRef = useRef<HTMLInputElement>(null);

  // Another company's category and centre mean nothing here; they are not sent to the new company meanwhile.
  useCompanyReset(() => {
    setCategory("all");
    setDrilled(null);
  });
  const categories = useReportQuery(costCategoriesQuery());
  const report = useReportQuery({ ...costCentreReportQuery(from, to, category, detail), keepLast: true, enabled: !drilled });
  useScreenFocus({ ready: !report.loading });
  const nodes = report.data?.rows;

  // Each different answer opens every parent.
  const seen = useRef<CostCentreNode[] | undefined>(undefined);
  useEffect(() => {
    if (!nodes || seen.current === nodes) return;
    seen.current = nodes;
    setExpanded(expandableIds(nodes));
  }, [nodes]);

  const rows = useMemo(() => visibleRows(nodes ?? [], expanded), [nodes, expanded]);
  useEffect(() => setFocus((f) => clampFocus(f, rows.length)), [rows.length]);

  const leave = useCallback(() => navigate("/app"), [navigate]);
  useReportEscape("hotkey", leave, !drilled);

  const activate = useCallback(
    (index: number) => {
      const row = rows[index];
      if (!row) return;
      if (row.hasChildren) setExpanded((set) => toggled(set, row.node.id));
      else if (row.node.type === "costCentre") setDrilled(row.node.id);
    },
    [rows],
  );
  const { onClickRow, onToggle } = useTreeClicks(setFocus, activate, setExpanded);

  const onTableKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") setFocus((f) => stepFocus(f, rows.length, event.key as "ArrowDown" | "ArrowUp"));
    else if (event.key === "Enter") activate(focus);
    else return;
    event.preventDefault();
  };

  if (drilled) return <CostCentreDrillPage centreId={drilled} from={from} to={to} onBack={() => setDrilled(null)} />;

  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() },
    {
      key: "F1",
      label: "Expand/Collapse",
      onTrigger: () => setExpanded((set) => (set.size > 0 ? new Set() : expandableIds(nodes ?? []))),
    },
  ];

  const data = report.data;
  let body;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what="the cost-centre report" onBack={leave} />;
  else if (!data) body = <ReportCard>Loading cost centres…</ReportCard>;
  else if (data.rows.length === 0)
    body = (
      <EmptyReportCard icon={Network}>
        No cost-centre activity in this period. Allocate voucher entries to cost centres to see them here.
      </EmptyReportCard>
    );
  else
    body = (
      <ReportGrid
        role="treegrid"
        label="Cost centres"
        onKeyDown={onTableKey}
        headClassName={cn("pr-3", COLS)}
        head={
          <>
            <span className={cn(HEAD, "pl-3")}>Cost Centre</span>
            <span className={cn(HEAD, "text-right")}>Debit</span>
            <span className={cn(HEAD, "text-right")}>Credit</span>
            <span className={cn(HEAD, "text-right")}>Net</span>
          </>
        }
      >
        {rows.map((row, index) => (
          <Row key={row.node.id} row={row} index={index} focused={index === focus} onClickRow={onClickRow} onToggle={onToggle} />
        ))}
        {data.totals ? (
          <div role="row" className={cn("grid h-9 items-center border-t-2 bg-muted/60 pr-3 font-semibold", COLS)}>
            <span className="pl-3">Total</span>
            <AmountCell value={data.totals.debit} total />
            <AmountCell value={data.totals.credit} total />
            <AmountCell value={data.totals.net} drCr={data.totals.netDrCr} total />
          </div>
        ) : null}
      </ReportGrid>
    );

  return (
    <ReportLayout
      icon={Network}
      title="Cost Centre Report"
      keys={keys}
      hint={
        <p>
          Net debit/credit per cost centre. Filter by category or switch between a category roll-up and a flat centre list. Press Enter on a
          centre to drill to its vouchers. <Kbd>F1</Kbd> expand/collapse all.
        </p>
      }
      actions={
        <>
          <span className="flex items-center gap-1">
            <Filter className="h-3.5 w-3.5 text-muted-foreground" />
            <Select aria-label="Cost category filter" value={category} onValueChange={setCategory} className="h-8 w-44">
              <option value="all">All categories</option>
              {(categories.data ?? []).map((c) => (
                <option key={c.id} value={c.id}>{c.name}</option>
              ))}
            </Select>
          </span>
          <Select aria-label="Detail level" value={detail} onValueChange={setDetail} className="h-8 w-36">
            <option value="category">By category</option>
            <option value="centre">By centre</option>
          </Select>
          <PeriodFields ref={fromRef} from={from} to={to} onFromChange={setFrom} onToChange={setTo} />
        </>
      }
    >
      {body}
    </ReportLayout>
  );
}
