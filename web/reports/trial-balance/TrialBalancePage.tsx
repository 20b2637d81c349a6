import { useCallback, useMemo, useRef, useState } from "react";
import { useNavigate, useSearchParams } from "react-router-dom";
import { ChevronRight, Scale } from "lucide-react";
import { useAuth } from "@/api";
import { FunctionKeyBar, Kbd, cn, todayIso, useHotkeys, type FunctionKeyItem, type HotkeyBinding, useScreenFocus } from "@/ui";
import { PeriodFields } from "../kit/PeriodFields";
import { ReportCard } from "../kit/ReportCard";
import { ReportTitle } from "../kit/ReportGrid";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { REPORT_RIGHT_KEYS } from "../kit/reportKeys";
import { useReportEscape } from "../kit/useReportEscape";
import { useCompanyChange } from "../kit/useCompanyChange";
import { trialBalanceQuery } from "../queries";
import type { TrialBalanceNode } from "../types";
import { LedgerDrillPanel } from "./LedgerDrillPanel";
import { TrialBalanceTree } from "./TrialBalanceTree";

/** "/app/reports/trial-balance": the tree, or with `ledger` in the URL that ledger's drill. */
export function TrialBalancePage() {
  const navigate = useNavigate();
  const [params, setParams] = useSearchParams();
  const ledgerId = params.get("ledger");
  const ledgerName = params.get("ledgerName");
  const drilled = Boolean(ledgerId);
  // The drilled ledger belongs to the company it was opened in (the going up after a switch may come a draw later).
  const { companyId } = useAuth();
  const [drillOwner, setDrillOwner] = useState({ ledgerId, companyId });
  if (drillOwner.ledgerId !== ledgerId) setDrillOwner({ ledgerId, companyId });
  const ownDrill = drillOwner.companyId === companyId;

  const [from, setFrom] = useState("");
  const [to, setTo] = useState(todayIso);
  const [detailed, setDetailed] = useState(true);
  const fromRef = useRef<HTMLInputElement>(null);

  const report = useReportQuery({ ...trialBalanceQuery(from, to, detailed), enabled: !drilled });
  useScreenFocus({ ready: !report.loading });

  const leave = useCallback(() => navigate("/app"), [navigate]);
  const drill = useCallback(
    (node: TrialBalanceNode) => setParams({ ledger: node.id, ledgerName: node.name }),
    [setParams],
  );
  const goUp = useCallback(() => setParams({}, { replace: true }), [setParams]);

  // Another company's ledger means nothing here: go up to the new company's tree.
  useCompanyChange(() => {
    if (drilled) goUp();
  });

  useReportEscape("blur", leave, !drilled);
  const bindings = useMemo<HotkeyBinding[]>(
    () =>
      drilled
        ? []
        : [
            // Outside fields Backspace leaves like Escape; in a date field it edits.
            { combo: "backspace", handler: () => leave() },
          ],
    [drilled, leave],
  );
  useHotkeys(bindings);

  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() },
    { key: "F1", label: detailed ? "Condensed" : "Detailed", onTrigger: () => setDetailed((d) => !d) },
    { key: "F5", label: "Payment", onTrigger: () => navigate("/app/vouchers?type=payment") },
    { key: "F8", label: "Sales", onTrigger: () => navigate("/app/vouchers?type=sales") },
  ];

  const data = report.data;
  let body;
  if (drilled) {
    // Until it has gone up, the drill would ask the new company for the old company's ledger.
    body = ownDrill ? <LedgerDrillPanel ledgerId={ledgerId!} from={from || undefined} to={to || undefined} onBack={goUp} /> : null;
  } else if (report.failed) {
    body = <ReportErrorCard error={report.error} onRetry={report.retry} what="the trial balance" onBack={leave} />;
  } else if (report.loading) {
    body = <ReportCard>Loading trial balance…</ReportCard>;
  } else {
    body = (
      <>
        <TrialBalanceTree nodes={data?.rows ?? []} onDrill={drill} totals={data?.totals} />
        {data && data.isBalanced === false ? (
          <p className="mt-2 text-sm text-destructive">Debit and credit totals differ — check opening balances.</p>
        ) : null}
      </>
    );
  }

  return (
    <div className="pb-14">
      <div className="mb-2 flex flex-wrap items-center gap-3">
        <ReportTitle icon={Scale}>Trial Balance</ReportTitle>
        <PeriodFields
          className="ml-auto"
          fromId="tb-from"
          ref={fromRef}
          from={from || data?.period?.from || ""}
          to={to}
          onFromChange={setFrom}
          onToChange={setTo}
        />
      </div>
      <nav aria-label="Breadcrumb" className="mb-2 flex items-center gap-1 text-xs text-muted-foreground">
        <button type="button" onClick={goUp} className={cn(!drilled && "font-medium text-foreground", "hover:underline")}>
          Trial Balance
        </button>
        {drilled ? (
          <>
            <ChevronRight className="h-3 w-3" />
            <span className="font-medium text-foreground">{ledgerName || "Ledger"}</span>
          </>
        ) : null}
        <span className="ml-auto flex items-center gap-1">
          {detailed ? "Ledger-wise" : "Group-wise"} · <Kbd>F1</Kbd> toggles · <Kbd>Esc</Kbd> up one level
        </span>
      </nav>
      {body}
      <FunctionKeyBar keys={keys} rightKeys={REPORT_RIGHT_KEYS} />
    </div>
  );
}
