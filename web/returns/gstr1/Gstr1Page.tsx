import { useState } from "react";
import { useNavigate } from "react-router-dom";
import { FileSpreadsheet } from "lucide-react";
import { StatCard, cn, formatAmount, formatDate, formatQuantity, type FunctionKeyItem } from "@/ui";
import { formatPlaceOfSupply } from "@/gst";
import { HEAD, ROW_LOOK } from "@/reports";
import { gstr1Query } from "../queries";
import { TaxColumnCells, TaxColumnHeaders } from "../TaxColumns";
import type { Gstr1Report } from "../types";
import { GSTR1_TABS, type Gstr1Tab } from "./gstr1";
import { PartyInvoiceGroups } from "./PartyInvoiceGroups";
import { AmountCards, ReturnLayout, useReturnScreen } from "../ReturnScreen";

const TABLE = "overflow-x-auto rounded-lg border bg-card text-sm";
const B2CL_COLS = "grid grid-cols-[minmax(0,1fr)_200px_140px] items-center gap-2 px-3";
const B2CS_COLS = "grid grid-cols-[minmax(0,1fr)_80px_repeat(5,112px)] items-center gap-2 px-3";
const HSN_COLS = "grid grid-cols-[100px_minmax(0,1fr)_100px_repeat(5,112px)] items-center gap-2 px-3";

function Empty({ text }: { text: string }) {
  return <div className="rounded-lg border bg-card p-8 text-center text-sm text-muted-foreground">{text}</div>;
}

function TabTable({ tab, data, onDrill }: { tab: Gstr1Tab; data: Gstr1Report; onDrill: (id: string) => void }) {
  if (tab === "b2b") return <PartyInvoiceGroups groups={data.b2b ?? []} onDrill={onDrill} emptyLabel="No B2B invoices in this period." />;
  if (tab === "cdnr")
    return <PartyInvoiceGroups groups={data.cdnr ?? []} onDrill={onDrill} emptyLabel="No credit/debit notes to registered parties." />;
  if (tab === "b2cl") {
    const rows = data.b2cl ?? [];
    if (rows.length === 0) return <Empty text="No large inter-state B2C invoices (over ₹2,50,000)." />;
    return (
      <div className={TABLE}>
        <div className="min-w-[560px]">
          <div className={cn(B2CL_COLS, "h-8 border-b bg-muted/40")}>
            <span className={HEAD}>Invoice</span>
            <span className={HEAD}>POS</span>
            <span className={cn(HEAD, "text-right")}>Value</span>
          </div>
          {rows.map((invoice) => (
            <div key={invoice.voucherId} data-invoice={invoice.number} onClick={() => onDrill(invoice.voucherId)} className={cn(B2CL_COLS, ROW_LOOK, "h-8 cursor-pointer")}>
              <span className="flex gap-2">
                <span className="font-mono text-xs">{invoice.number}</span>
                <span className="font-mono text-xs text-muted-foreground">{formatDate(invoice.date)}</span>
              </span>
              <span className="truncate text-xs">{formatPlaceOfSupply(invoice.placeOfSupply)}</span>
              <span className="tnum text-right font-mono">{formatAmount(invoice.invoiceValue)}</span>
            </div>
          ))}
        </div>
      </div>
    );
  }
  if (tab === "b2cs") {
    const rows = data.b2cs ?? [];
    if (rows.length === 0) return <Empty text="No B2C (small) supplies in this period." />;
    return (
      <div className={TABLE}>
        <div className="min-w-[860px]">
          <div className={cn(B2CS_COLS, "h-8 border-b bg-muted/40")}>
            <span className={HEAD}>Place of supply</span>
            <span className={HEAD}>Rate</span>
            <TaxColumnHeaders />
          </div>
          {rows.map((row, i) => (
            <div key={`${row.placeOfSupply}|${row.gstRatePct}|${i}`} data-b2cs-row="" className={cn(B2CS_COLS, ROW_LOOK, "h-8")}>
              <span className="truncate text-xs">{formatPlaceOfSupply(row.placeOfSupply)}</span>
              <span className="font-mono text-xs">{row.gstRatePct}%</span>
              <TaxColumnCells {...row} />
            </div>
          ))}
        </div>
      </div>
    );
  }
  const rows = data.hsnSummary ?? [];
  if (rows.length === 0) return <Empty text="No HSN summary for this period." />;
  return (
    <div className={TABLE}>
      <div className="min-w-[940px]">
        <div className={cn(HSN_COLS, "h-8 border-b bg-muted/40")}>
          <span className={HEAD}>HSN/SAC</span>
          <span className={HEAD}>Description</span>
          <span className={cn(HEAD, "text-right")}>Qty</span>
          <TaxColumnHeaders />
        </div>
        {rows.map((row, i) => (
          <div key={`${row.hsnSac ?? ""}|${i}`} data-hsn-row="" className={cn(HSN_COLS, ROW_LOOK, "h-8")}>
            <span className="font-mono text-xs">{row.hsnSac || "—"}</span>
            <span className="truncate text-xs" title={row.description ?? undefined}>{row.description || "—"}</span>
            <span className="tnum text-right font-mono text-[13px]">{formatQuantity(row.totalQty)}</span>
            <TaxColumnCells {...row} />
          </div>
        ))}
      </div>
    </div>
  );
}

/** "/app/reports/gstr-1": outward supplies of a period by GSTR-1 table, saved as JSON. */
export function Gstr1Page() {
  const navigate = useNavigate();
  const [tab, setTab] = useState<Gstr1Tab>("b2b");
  const screen = useReturnScreen(gstr1Query, "gstr1");
  const { report } = screen;
  const drill = (voucherId: string) => navigate(`/app/vouchers/${encodeURIComponent(voucherId)}/edit`);
  const keys: FunctionKeyItem[] = [...screen.keys, { key: "F8", label: "Sales", onTrigger: () => navigate("/app/invoices?type=sales") }];
  const totals = report.data?.totals;

  const head = (
    <>
      <AmountCards
        report={report}
        className="grid-cols-2 md:grid-cols-3 xl:grid-cols-6"
        cards={[
          ["Taxable", totals?.taxableValue],
          ["CGST", totals?.cgst],
          ["SGST", totals?.sgst],
          ["IGST", totals?.igst],
          ["Cess", totals?.cess],
        ]}
      >
        <StatCard label="Invoices" loading={report.loading} value={String(totals?.invoiceCount ?? 0)} />
      </AmountCards>
      <div role="tablist" className="mb-3 flex gap-1 border-b">
        {GSTR1_TABS.map((t) => (
          <button
            key={t.key}
            type="button"
            role="tab"
            aria-selected={tab === t.key}
            onClick={() => setTab(t.key)}
            className={cn("-mb-px border-b-2 px-3 py-1.5 text-sm", tab === t.key ? "border-primary font-medium text-primary" : "border-transparent text-muted-foreground")}
          >
            {t.label}
          </button>
        ))}
      </div>
    </>
  );

  return (
    <ReturnLayout screen={screen} icon={FileSpreadsheet} name="GSTR-1" subtitle="Outward supplies" fromId="gstr1-from" keys={keys} head={head}>
      {(data) => <TabTable key={tab} tab={tab} data={data} onDrill={drill} />}
    </ReturnLayout>
  );
}
