import { useCallback, useRef, useState } from "react";
import { useNavigate } from "react-router-dom";
import { Landmark } from "lucide-react";
import { Kbd, todayIso, type FunctionKeyItem, useScreenFocus } from "@/ui";
import { AsOnField } from "../kit/PeriodFields";
import { ReportCard } from "../kit/ReportCard";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { ReportLayout } from "../kit/ReportLayout";
import { useReportEscape } from "../kit/useReportEscape";
import { balanceSheetQuery } from "../queries";
import { useLedgerDrill } from "./ProfitLossPage";
import { ReportTree } from "./ReportTree";

/** "/app/reports/balance-sheet": liabilities beside assets as on a date. */
export function BalanceSheetPage() {
  const navigate = useNavigate();
  const [asOn, setAsOn] = useState(todayIso);
  const [detailed, setDetailed] = useState(false);
  const asOnRef = useRef<HTMLInputElement>(null);
  const report = useReportQuery({ ...balanceSheetQuery(asOn), keepLast: true });
  useScreenFocus({ ready: !report.loading });
  const drill = useLedgerDrill();
  const leave = useCallback(() => navigate("/app"), [navigate]);
  useReportEscape("blur", leave);

  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "Period", onTrigger: () => asOnRef.current?.focus() },
    { key: "F1", label: detailed ? "Condensed" : "Detailed", onTrigger: () => setDetailed((d) => !d) },
    { key: "F3", label: "Profit & Loss", onTrigger: () => navigate("/app/reports/profit-loss") },
  ];

  const data = report.data;
  let body;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what="the balance sheet" onBack={leave} />;
  else if (!data) body = <ReportCard>Loading balance sheet…</ReportCard>;
  else
    body = (
      <div className="grid gap-4 xl:grid-cols-2">
        <section>
          <h2 className="mb-2 text-sm font-semibold">Liabilities</h2>
          <ReportTree nodes={data.liabilities} onDrill={drill} detailed={detailed} totals={{ closing: data.totals.liabilities }} />
        </section>
        <section>
          <h2 className="mb-2 text-sm font-semibold">Assets</h2>
          <ReportTree nodes={data.assets} onDrill={drill} detailed={detailed} totals={{ closing: data.totals.assets }} />
        </section>
      </div>
    );

  return (
    <ReportLayout
      icon={Landmark}
      title="Balance Sheet"
      keys={keys}
      actions={
        <>
          <span className="text-xs text-muted-foreground">as on</span>
          <AsOnField id="bs-ason" ref={asOnRef} value={asOn} onChange={setAsOn} />
          <Kbd>F2</Kbd>
          <span className="ml-2 flex items-center gap-1 text-xs text-muted-foreground">
            {detailed ? "Detailed" : "Condensed"} · <Kbd>F1</Kbd>
          </span>
        </>
      }
      hint={
        <p className="min-h-5 text-sm text-destructive">
          {data && data.isBalanced === false ? "Difference in books — liabilities and assets do not match." : ""}
        </p>
      }
    >
      {body}
    </ReportLayout>
  );
}
