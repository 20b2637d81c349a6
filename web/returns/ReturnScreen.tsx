import { forwardRef, useCallback, useRef, useState, type ComponentType, type ReactNode } from "react";
import { useNavigate } from "react-router-dom";
import { Download } from "lucide-react";
import { Button, Kbd, StatCard, cn, formatAmount, todayIso, type FunctionKeyItem, useScreenFocus } from "@/ui";
import { PeriodFields, ReportCard, ReportErrorCard, ReportLayout, useReportEscape, useReportQuery, type ReportQuery } from "@/reports";
import { downloadJson, firstOfMonth, returnFileName } from "./exportJson";

/** The title of a return with its muted subtitle. */
export function ReturnTitle({ title, subtitle }: { title: string; subtitle: string }) {
  return (
    <span className="flex items-baseline gap-2">
      {title} <span className="text-xs font-normal text-muted-foreground">{subtitle}</span>
    </span>
  );
}

export interface ReturnActionsProps {
  fromId: string;
  from: string;
  to: string;
  onFromChange: (value: string) => void;
  onToChange: (value: string) => void;
  canExport: boolean;
  onExport: () => void;
}

/** The period fields of a return and its "Export JSON" button; the ref is the From date field. */
export const ReturnActions = forwardRef<HTMLInputElement, ReturnActionsProps>(function ReturnActions(
  { fromId, from, to, onFromChange, onToChange, canExport, onExport },
  fromRef,
) {
  return (
    <>
      <PeriodFields ref={fromRef} fromId={fromId} from={from} to={to} onFromChange={onFromChange} onToChange={onToChange} />
      <Button variant="secondary" size="sm" disabled={!canExport} onClick={onExport}>
        <Download className="h-3.5 w-3.5" />
        Export JSON
        <Kbd>Alt+E</Kbd>
      </Button>
    </>
  );
});

interface ReturnRead<T> {
  queryKey: (companyId: string) => readonly unknown[];
  queryFn: () => Promise<T>;
}

/**
 * A return's period (the first of the month to today), its report and its JSON export under
 * `<filePrefix>-<from>-to-<to>.json`; Escape outside a field goes to "/app". `keys` are the bar's
 * F2 "Period" and Alt+E "Export".
 */
export function useReturnScreen<T>(read: (from: string, to: string) => ReturnRead<T>, filePrefix: string) {
  const navigate = useNavigate();
  const [from, setFrom] = useState(firstOfMonth);
  const [to, setTo] = useState(todayIso);
  const fromRef = useRef<HTMLInputElement>(null);
  const report = useReportQuery({ ...read(from, to), keepLast: true });
  useScreenFocus({ ready: !report.loading });
  const data = report.data;
  // The previous period's figures are never saved under this period's name.
  const canExport = Boolean(data) && !report.placeholder;

  useReportEscape("hotkey", useCallback(() => navigate("/app"), [navigate]));

  const exportFile = () => {
    if (!data || report.placeholder) return;
    // The period fields hand on every whole date at once and nothing half typed, so the
    // period in force is both what the fields settle on and what the figures are for.
    void downloadJson(returnFileName(filePrefix, from, to), data);
  };

  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() },
    { key: "Alt+E", label: "Export", disabled: !canExport, onTrigger: exportFile },
  ];
  return { from, to, setFrom, setTo, fromRef, report, canExport, exportFile, keys };
}

export type ReturnScreenState<T> = ReturnType<typeof useReturnScreen<T>>;

export interface ReturnLayoutProps<T> {
  screen: ReturnScreenState<T>;
  icon: ComponentType<{ className?: string }>;
  /** The return's name in its title and in its loading and error texts ("GSTR-1"). */
  name: string;
  subtitle: string;
  fromId: string;
  keys: ReadonlyArray<FunctionKeyItem>;
  /** Above the body: the cards and tabs. */
  head: ReactNode;
  /** The body once an answer is held. */
  children: (data: T) => ReactNode;
}

/** A return screen: title, period and export, the head, then the error, loading text or the body. */
export function ReturnLayout<T>({ screen, icon, name, subtitle, fromId, keys, head, children }: ReturnLayoutProps<T>) {
  const { report } = screen;
  const navigate = useNavigate();
  let body: ReactNode = null;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} what={name} onBack={() => navigate("/app")} />;
  else if (report.loading) body = <ReportCard>{`Loading ${name}…`}</ReportCard>;
  else if (report.data) body = children(report.data);
  return (
    <ReportLayout
      icon={icon}
      title={<ReturnTitle title={name} subtitle={subtitle} />}
      keys={keys}
      actions={
        <ReturnActions
          ref={screen.fromRef}
          fromId={fromId}
          from={screen.from}
          to={screen.to}
          onFromChange={screen.setFrom}
          onToChange={screen.setTo}
          canExport={screen.canExport}
          onExport={screen.exportFile}
        />
      }
    >
      {/* A failed read shows no cards: a dash or a zero there would read as the period's figure. */}
      {report.failed ? null : head}
      {body}
    </ReportLayout>
  );
}

export interface AmountCardsProps {
  report: ReportQuery<unknown>;
  /** Label and amount of each card; "—" while there is no amount. */
  cards: ReadonlyArray<readonly [string, string | undefined]>;
  /** The grid's columns. */
  className: string;
  /** Further cards after the amounts. */
  children?: ReactNode;
}

/** A return's row of amount cards, pulsing while the first answer loads. */
export function AmountCards({ report, cards, className, children }: AmountCardsProps) {
  return (
    <div className={cn("mb-3 grid gap-3", className)} data-cards="">
      {cards.map(([label, amount]) => (
        <StatCard key={label} label={label} loading={report.loading} value={amount === undefined ? "—" : formatAmount(amount)} />
      ))}
      {children}
    </div>
  );
}
