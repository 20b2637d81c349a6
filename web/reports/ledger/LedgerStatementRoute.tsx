import { useCallback, useMemo, useRef, useState } from "react";
import { useLocation, useNavigate, useParams } from "react-router-dom";
import { ArrowLeft, ScrollText } from "lucide-react";
import { AmountCell, FunctionKeyBar, cn, financialYearStart, formatDate, isEditableTarget, todayIso, useHotkeys, type FunctionKeyItem, type HotkeyBinding, useScreenFocus } from "@/ui";
import { useAuth } from "@/api";
import { LedgerCombobox } from "@/vouchers";
import { PeriodFields } from "../kit/PeriodFields";
import { FOCUS_LOOK, HEAD, ReportCard } from "../kit/ReportCard";
import { ReportErrorCard } from "../kit/ReportErrorCard";
import { useReportQuery } from "../kit/reportQuery";
import { REPORT_RIGHT_KEYS } from "../kit/reportKeys";
import { useCompanyChange } from "../kit/useCompanyChange";
import { useRowFocus } from "../kit/useRowFocus";
import { ledgerStatementQuery } from "../queries";

export const LEDGER_STATEMENT_LANDING = "/app/reports/ledger-statement";

/** "/app/reports/ledger-statement" shows the picker, "/app/reports/ledger/:id" the statement (afresh per ledger). */
export function LedgerStatementRoute() {
  const { id } = useParams();
  return id ? <LedgerStatementPage key={id} ledgerId={id} /> : <LedgerPickerPage />;
}

/** The landing page: a ledger search that opens the chosen ledger's statement. */
export function LedgerPickerPage() {
  const navigate = useNavigate();
  const keys: FunctionKeyItem[] = [{ key: "F4", label: "Trial Balance", onTrigger: () => navigate("/app/reports/trial-balance") }];
  useScreenFocus();
  return (
    <div className="pb-14">
      <h1 className="mb-3 flex items-center gap-2 text-lg font-semibold">
        <ScrollText className="h-5 w-5 text-primary" />
        Ledger Statement
      </h1>
      <div className="max-w-md rounded-lg border bg-card p-4">
        <p className="mb-2 text-sm text-muted-foreground">Choose a ledger to see its running-balance statement.</p>
        <LedgerCombobox
          value={null}
          autoFocus
          placeholder="Search ledger…"
          aria-label="Ledger"
          onSelect={(ledger) => navigate(`/app/reports/ledger/${encodeURIComponent(ledger.id)}`)}
        />
      </div>
      <FunctionKeyBar keys={keys} rightKeys={REPORT_RIGHT_KEYS} />
    </div>
  );
}

const NUM = "pr-3";

/** One ledger's running-balance statement over a period; Enter opens a line's voucher in the editor. */
export function LedgerStatementPage({ ledgerId }: { ledgerId: string }) {
  const navigate = useNavigate();
  const location = useLocation();
  const [from, setFrom] = useState(financialYearStart);
  const [to, setTo] = useState(todayIso);
  const fromRef = useRef<HTMLInputElement>(null);
  // Another company's ledger means nothing here: to the landing page, without asking the new company for it.
  // The ledger belongs to the company it was opened in; the read stays off for any other.
  const { companyId } = useAuth();
  const [openedFor] = useState(companyId);
  useCompanyChange(() => navigate(LEDGER_STATEMENT_LANDING, { replace: true }));
  const statement = useReportQuery({ ...ledgerStatementQuery(ledgerId, from, to), keepLast: true, enabled: companyId === openedFor });
  useScreenFocus({ ready: !statement.loading });
  const lines = useMemo(() => statement.data?.data ?? [], [statement.data]);
  const focus = useRowFocus(lines.length, { clamp: true });
  const onRowKey = focus.onKey;

  // Opened as the first entry of the history (a reload, a typed address) there is nothing to go back to.
  const firstEntry = location.key === "default";
  const back = useCallback(() => {
    if (firstEntry) navigate(LEDGER_STATEMENT_LANDING, { replace: true });
    else navigate(-1);
  }, [firstEntry, navigate]);

  const openLine = useCallback(
    (index: number) => {
      const line = lines[index];
      if (line) navigate(`/app/vouchers/${encodeURIComponent(line.voucherId)}/edit`);
    },
    [lines, navigate],
  );

  const bindings = useMemo<HotkeyBinding[]>(
    () => [
      {
        combo: "escape",
        allowInInputs: true,
        handler: (event) => {
          if (isEditableTarget(event.target)) (event.target as HTMLElement).blur();
          else back();
        },
      },
      { combo: "backspace", handler: () => back() },
      { combo: "arrowdown", handler: (event) => onRowKey(event, openLine) },
      { combo: "arrowup", handler: (event) => onRowKey(event, openLine) },
      { combo: "enter", handler: (event) => onRowKey(event, openLine) },
    ],
    [back, onRowKey, openLine],
  );
  useHotkeys(bindings);

  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() },
    { key: "F4", label: "Trial Balance", onTrigger: () => navigate("/app/reports/trial-balance") },
  ];

  const data = statement.data;
  let body;
  if (statement.failed) body = <ReportErrorCard error={statement.error} onRetry={statement.retry} what="the ledger" onBack={back} />;
  else if (!data) body = <ReportCard>Loading ledger…</ReportCard>;
  else
    body = (
      <div tabIndex={0} data-first-key="" aria-label="Ledger statement" className="overflow-x-auto rounded-lg border bg-card focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
        <table className="w-full table-fixed text-sm">
          <thead>
            <tr className="h-8 border-b bg-muted/40">
              <th className={cn(HEAD, "w-[96px] pl-3 text-left")}>Date</th>
              <th className={cn(HEAD, "text-left")}>Particulars</th>
              <th className={cn(HEAD, "w-[128px] text-left")}>Vch No</th>
              <th className={cn(HEAD, "w-[112px] pr-3 text-right")}>Debit</th>
              <th className={cn(HEAD, "w-[112px] pr-3 text-right")}>Credit</th>
              <th className={cn(HEAD, "w-[144px] pr-3 text-right")}>Balance</th>
            </tr>
          </thead>
          <tbody>
            <tr className="h-8 bg-muted/50 text-muted-foreground" data-opening="">
              <td className="pl-3 font-mono text-xs">{formatDate(data.period.from)}</td>
              <td className="italic">Opening balance</td>
              <td />
              <td />
              <td />
              <td className={NUM}>
                <AmountCell value={data.openingBalance} drCr={data.openingDrCr} showZero />
              </td>
            </tr>
            {lines.length === 0 ? (
              <tr>
                <td colSpan={6} className="px-3 py-6 text-center text-muted-foreground">
                  No vouchers touch this ledger in the period.
                </td>
              </tr>
            ) : (
              lines.map((line, index) => (
                <tr
                  key={`${line.voucherId}:${index}`}
                  aria-selected={index === focus.index}
                  data-line=""
                  onClick={() => openLine(index)}
                  className={cn("h-8 cursor-pointer even:bg-muted/30 hover:bg-accent/60", index === focus.index && FOCUS_LOOK)}
                >
                  <td className="pl-3 font-mono text-xs">{formatDate(line.date)}</td>
                  <td className="truncate">
                    {line.counterLedgerName}{" "}
                    <span className="ml-1 text-xs text-muted-foreground">{line.voucherTypeName}</span>
                  </td>
                  <td className="truncate font-mono text-xs text-muted-foreground">{line.voucherNumber}</td>
                  <td className={NUM}><AmountCell value={line.debit} /></td>
                  <td className={NUM}><AmountCell value={line.credit} /></td>
                  <td className={NUM}><AmountCell value={line.runningBalance} drCr={line.runningDrCr} showZero /></td>
                </tr>
              ))
            )}
          </tbody>
          <tfoot>
            <tr className="h-9 border-t-2 bg-muted/60 font-semibold">
              <td className="pl-3">Closing</td>
              <td />
              <td />
              <td className={NUM}><AmountCell value={data.totals.debit} total /></td>
              <td className={NUM}><AmountCell value={data.totals.credit} total /></td>
              <td className={NUM}><AmountCell value={data.closingBalance} drCr={data.closingDrCr} total /></td>
            </tr>
          </tfoot>
        </table>
      </div>
    );

  return (
    <div className="pb-14">
      <div className="mb-3 flex flex-wrap items-start gap-3">
        <button type="button" aria-label="Back" title="Back" onClick={back} className="mt-1 rounded p-1 hover:bg-accent">
          <ArrowLeft className="h-4 w-4" />
        </button>
        <div>
          <h1 className="text-lg font-semibold">{data?.ledger.name ?? "Ledger"}</h1>
          {data ? (
            <div className="flex items-center gap-1 text-xs text-muted-foreground">
              <button type="button" className="hover:underline" onClick={() => navigate("/app/reports/trial-balance")}>
                Trial Balance
              </button>
              <span>›</span>
              <span>{data.ledger.groupName}</span>
              <span>›</span>
              <span className="font-medium text-foreground">{data.ledger.name}</span>
            </div>
          ) : null}
        </div>
        <PeriodFields className="ml-auto" fromId="ls-from" ref={fromRef} from={from} to={to} onFromChange={setFrom} onToChange={setTo} />
      </div>
      {body}
      <FunctionKeyBar keys={keys} rightKeys={REPORT_RIGHT_KEYS} />
    </div>
  );
}
