import { useCallback, useEffect, useRef, useState } from "react";
import { useNavigate } from "react-router-dom";
import { Target } from "lucide-react";
import { useAuth } from "@/api";
import { AmountCell, Badge, Kbd, Select, cn, formatAmount, type FunctionKeyItem, useScreenFocus } from "@/ui";
import { ALL_FILTER } from "../kit/filters";
import { HEAD, ReportCard } from "../kit/ReportCard";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { EmptyReportCard, ReportLayout } from "../kit/ReportLayout";
import { useCompanyChange } from "../kit/useCompanyChange";
import { useReportEscape } from "../kit/useReportEscape";
import { budgetScenariosQuery, budgetVsActualQuery, financialYearsQuery } from "../queries";
import { varianceStatusBadge, varianceTone } from "./variance";

const COLS = "grid-cols-[minmax(0,1fr)_144px_144px_144px_80px_112px]";

function percent(value: number | string | null | undefined): string {
  return value === null || value === undefined ? "—" : `${value}%`;
}

/** "/app/reports/budget-vs-actual": each budget of a year and scenario against the actual movement. */
export function BudgetVsActualPage() {
  const navigate = useNavigate();
  const [fyId, setFyId] = useState("");
  const [scenario, setScenario] = useState(ALL_FILTER);
  const yearRef = useRef<HTMLSelectElement>(null);

  const { companyId } = useAuth();
  const years = useReportQuery(financialYearsQuery(companyId));
  const scenarios = useReportQuery({ ...budgetScenariosQuery(fyId), enabled: Boolean(fyId) });
  const report = useReportQuery({ ...budgetVsActualQuery(fyId, scenario), enabled: Boolean(fyId), keepLast: true });
  useScreenFocus({ ready: !years.loading && !scenarios.loading && !report.loading });

  // The first year listed is the default, closed or not.
  useEffect(() => {
    if (!fyId && years.data && years.data.length > 0) setFyId(years.data[0].id);
  }, [fyId, years.data]);

  // A new company starts again from its own first year and the base scenario.
  useCompanyChange(() => {
    setFyId("");
    setScenario(ALL_FILTER);
  });

  const leave = useCallback(() => navigate("/app"), [navigate]);
  useReportEscape("hotkey", leave);

  const keys: FunctionKeyItem[] = [{ key: "F2", label: "Period", onTrigger: () => yearRef.current?.focus() }];
  const data = report.data;

  let body;
  if (years.failed) body = <ReportErrorCard error={years.error} onRetry={years.retry} what="the financial years" onBack={leave} />;
  else if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what="budget against actual" onBack={leave} />;
  else if ((years.loading && !years.data) || (fyId && !data))
    body = <ReportCard>Loading…</ReportCard>;
  else if (!data || data.rows.length === 0)
    body = (
      <EmptyReportCard icon={Target}>
        No budgets to compare for this financial year. Add budgets under Masters → Budgets first.
      </EmptyReportCard>
    );
  else
    body = (
      <div tabIndex={0} data-first-key="" aria-label="Budget against actual" className="overflow-x-auto rounded-lg border bg-card text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
        <div className="min-w-[47rem]">
          <div className={cn("grid h-8 items-center gap-2 border-b bg-muted/40 px-3", COLS)}>
            <span className={HEAD}>Budget / Target</span>
            <span className={cn(HEAD, "text-right")}>Budget</span>
            <span className={cn(HEAD, "text-right")}>Actual</span>
            <span className={cn(HEAD, "text-right")}>Variance</span>
            <span className={cn(HEAD, "text-right")}>Var %</span>
            <span className={cn(HEAD, "text-center")}>Status</span>
          </div>
          {data.rows.map((row) => {
            const badge = varianceStatusBadge(row.status);
            return (
              <div key={row.budgetId} data-budget={row.name} className={cn("grid h-9 items-center gap-2 px-3 even:bg-muted/30 hover:bg-accent/60", COLS)}>
                <span className="flex min-w-0 items-center gap-1.5">
                  <Badge className={cn("px-1 text-[9px] uppercase", row.type === "group" ? "bg-info/10 text-info" : "bg-accent text-accent-foreground")}>
                    {row.type === "group" ? "Grp" : "Ldg"}
                  </Badge>
                  <span className="truncate font-medium">{row.targetName ?? "—"}</span>
                  <span className="truncate text-xs text-muted-foreground">· {row.name}</span>
                </span>
                <AmountCell value={row.budget} drCr={row.drCr} />
                <AmountCell value={row.actual} drCr={row.drCr} />
                <span className={cn("tnum text-right font-mono text-[13px]", varianceTone(row.variance))}>{formatAmount(row.variance)}</span>
                <span className={cn("tnum text-right font-mono text-[13px]", varianceTone(row.variance))}>{percent(row.variancePct)}</span>
                <span className="text-center">
                  <Badge className={badge.className}>{badge.text}</Badge>
                </span>
              </div>
            );
          })}
          {data.totals ? (
            <div className={cn("grid h-9 items-center gap-2 border-t-2 bg-muted/60 px-3 font-semibold", COLS)}>
              <span>Total</span>
              <AmountCell value={data.totals.budget} total />
              <AmountCell value={data.totals.actual} total />
              <span className={cn("tnum text-right font-mono font-bold", varianceTone(data.totals.variance))}>{formatAmount(data.totals.variance)}</span>
              <span className={cn("tnum text-right font-mono text-[13px]", varianceTone(data.totals.variance))}>{percent(data.totals.variancePct)}</span>
              <span />
            </div>
          ) : null}
        </div>
      </div>
    );

  return (
    <ReportLayout
      icon={Target}
      title="Budget vs Actual"
      hint="Actual net movement vs the planned budget. Positive variance is favourable (income over plan or expense under plan); within ±5% is on track."
      keys={keys}
      actions={
        <>
          <Select aria-label="Scenario" value={scenario} onValueChange={setScenario} className="h-8 w-40">
            <option value={ALL_FILTER}>Base scenario</option>
            {(scenarios.data ?? []).map((name) => (
              <option key={name} value={name}>{name}</option>
            ))}
          </Select>
          <Select aria-label="Financial year" ref={yearRef} value={fyId} onValueChange={setFyId} className="h-8 w-36">
            {(years.data ?? []).map((y) => (
              <option key={y.id} value={y.id}>{y.label}</option>
            ))}
          </Select>
          <Kbd>F2</Kbd>
        </>
      }
    >
      {body}
    </ReportLayout>
  );
}
