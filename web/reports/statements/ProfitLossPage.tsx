import { useCallback, useRef, useState } from "react";
import { useNavigate } from "react-router-dom";
import { TrendingUp } from "lucide-react";
import { financialYearStart, todayIso, type FunctionKeyItem, useScreenFocus } from "@/ui";
import { PeriodFields } from "../kit/PeriodFields";
import { ReportCard } from "../kit/ReportCard";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { ReportLayout } from "../kit/ReportLayout";
import { useReportEscape } from "../kit/useReportEscape";
import { profitLossQuery } from "../queries";
import type { ReportTreeNode } from "../types";
import { ProfitLine, ReportTree } from "./ReportTree";

/** Opens a ledger's statement; other rows open nothing. */
export function useLedgerDrill() {
  const navigate = useNavigate();
  return useCallback(
    (node: ReportTreeNode) => {
      if (node.type === "ledger") navigate(`/app/reports/ledger/${encodeURIComponent(node.id)}`);
    },
    [navigate],
  );
}

function Section({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="mb-5">
      <h2 className="mb-2 text-sm font-semibold">{title}</h2>
      {children}
    </section>
  );
}

/** "/app/reports/profit-loss": the trading account and the income statement for a period. */
export function ProfitLossPage() {
  const navigate = useNavigate();
  const [from, setFrom] = useState(financialYearStart);
  const [to, setTo] = useState(todayIso);
  const fromRef = useRef<HTMLInputElement>(null);
  const report = useReportQuery({ ...profitLossQuery(from, to), keepLast: true });
  useScreenFocus({ ready: !report.loading });
  const drill = useLedgerDrill();
  const leave = useCallback(() => navigate("/app"), [navigate]);
  useReportEscape("blur", leave);

  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() },
    { key: "F1", label: "Balance Sheet", onTrigger: () => navigate("/app/reports/balance-sheet") },
    { key: "F8", label: "Sales", onTrigger: () => navigate("/app/vouchers?type=sales") },
  ];

  const data = report.data;
  let body;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what="profit & loss" onBack={leave} />;
  else if (!data) body = <ReportCard>Loading profit &amp; loss…</ReportCard>;
  else
    body = (
      <>
        <Section title="Trading account">
          <div className="grid gap-3 xl:grid-cols-2">
            <ReportTree nodes={data.trading.debit} onDrill={drill} />
            <ReportTree nodes={data.trading.credit} onDrill={drill} />
          </div>
          <ProfitLine label="Gross Profit c/o" amount={data.trading.grossProfit} drCr={data.trading.grossDrCr} />
        </Section>
        <Section title="Income statement">
          <div className="grid gap-3 xl:grid-cols-2">
            <ReportTree nodes={data.incomeStatement.debit} onDrill={drill} />
            <ReportTree nodes={data.incomeStatement.credit} onDrill={drill} />
          </div>
          <ProfitLine label="Net Profit" amount={data.incomeStatement.netProfit} drCr={data.incomeStatement.netDrCr} />
        </Section>
      </>
    );

  return (
    <ReportLayout
      icon={TrendingUp}
      title="Profit & Loss"
      keys={keys}
      actions={<PeriodFields fromId="pl-from" ref={fromRef} from={from} to={to} onFromChange={setFrom} onToChange={setTo} />}
    >
      {body}
    </ReportLayout>
  );
}
