import { useCallback, useRef, useState } from "react";
import { useNavigate } from "react-router-dom";
import { Receipt } from "lucide-react";
import { StatCard, formatAmount, todayIso, type FunctionKeyItem } from "@/ui";
import { ReportCard, ReportErrorCard, ReportLayout, useReportEscape, useReportQuery } from "@/reports";
import { downloadJson, firstOfMonth, returnFileName } from "../exportJson";
import { gstr3bQuery } from "../queries";
import { gstr3bSections } from "./gstr3b";
import { TaxTableSection } from "./TaxTableSection";
import { usePeriodTexts } from "../usePeriodTexts";
import { ReturnActions, ReturnTitle } from "../ReturnHeader";

/** "/app/reports/gstr-3b": the summary return of a period, saved as JSON. */
export function Gstr3bPage() {
  const navigate = useNavigate();
  const [from, setFrom] = useState(firstOfMonth);
  const [to, setTo] = useState(todayIso);
  const fromRef = useRef<HTMLInputElement>(null);
  const periodTexts = usePeriodTexts(fromRef, from, to);
  const report = useReportQuery({ ...gstr3bQuery(from, to), keepLast: true });
  const data = report.data;
  const canExport = Boolean(data) && !report.placeholder;

  useReportEscape("hotkey", useCallback(() => navigate("/app"), [navigate]));

  const exportFile = () => {
    if (!data || report.placeholder) return;
    const [fromText, toText] = periodTexts();
    void downloadJson(returnFileName("gstr3b", fromText, toText), data);
  };

  const keys: FunctionKeyItem[] = [
    { key: "F2", label: "Period", onTrigger: () => fromRef.current?.focus() },
    { key: "Alt+E", label: "Export", disabled: !canExport, onTrigger: exportFile },
  ];

  let body = null;
  if (report.failed) body = <ReportErrorCard error={report.error} onRetry={report.retry} text="Could not load GSTR-3B." />;
  else if (report.loading) body = <ReportCard>Loading GSTR-3B…</ReportCard>;
  else if (data) body = gstr3bSections(data).map((s) => <TaxTableSection key={s.title} title={s.title} rows={s.rows} showTaxable={s.showTaxable} />);

  const net = data?.netTaxPayable;
  const card = (label: string, amount: string | undefined) => (
    <StatCard label={label} loading={report.loading} value={amount === undefined ? "—" : formatAmount(amount)} />
  );

  return (
    <ReportLayout
      icon={Receipt}
      title={<ReturnTitle title="GSTR-3B" subtitle="Monthly summary" />}
      keys={keys}
      actions={
        <ReturnActions ref={fromRef} fromId="gstr3b-from" from={from} to={to} onFromChange={setFrom} onToChange={setTo} canExport={canExport} onExport={exportFile} />
      }
    >
      <div className="mb-3 grid grid-cols-2 gap-3 xl:grid-cols-4" data-cards="">
        {card("Net IGST payable", net?.igst)}
        {card("Net CGST payable", net?.cgst)}
        {card("Net SGST payable", net?.sgst)}
        {card("Net Cess payable", net?.cess)}
      </div>
      {body}
    </ReportLayout>
  );
}
