import { useMemo } from "react";
import { useQuery } from "@tanstack/react-query";
import { useNavigate, useParams } from "react-router-dom";
import { ArrowLeft, FileText, Pencil, Printer } from "lucide-react";
import { useAuth, useCan } from "@/api";
import { EInvoicePanel, GST_INVOICE_BASE_TYPES } from "@/gst";
import {
  BADGE_TONES,
  Badge,
  Button,
  FunctionKeyBar,
  Kbd,
  LoadError,
  cn,
  formatAmount,
  formatQuantity,
  formatDate,
  useHotkeys,
  type FunctionKeyItem,
  type HotkeyBinding, useScreenFocus } from "@/ui";
import { voucherRecordQueryOptions } from "./queries";
import { canEditVoucher, statusLabel, timestampsLine, type Voucher } from "./voucherRecord";

export const DAY_BOOK_PATH = "/app/reports/day-book";

export const DETAIL_TEXTS = {
  loading: "Loading voucher…",
} as const;

/** Printable: a GST sales or purchase invoice or note. */
export function isPrintableVoucher(voucher: Pick<Voucher, "isGst" | "baseType">): boolean {
  return voucher.isGst && (GST_INVOICE_BASE_TYPES as readonly string[]).includes(voucher.baseType);
}

export function statusTone(status: string): string {
  if (status === "active") return BADGE_TONES.credit;
  if (status === "draft") return BADGE_TONES.warning;
  return BADGE_TONES.destructive;
}

/** The loaded voucher of a route's ":id", with the texts shown while it loads or fails. */
export function useRouteVoucher() {
  const { id = null } = useParams();
  const { companyId } = useAuth();
  const query = useQuery(voucherRecordQueryOptions(companyId, id));
  return { query, voucher: query.data ?? null, companyId };
}

export function VoucherLoadState({ query }: { query: { isPending: boolean; error: unknown; refetch: () => unknown } }) {
  const navigate = useNavigate();
  return query.isPending ? (
    <div className="rounded-lg border bg-muted/40 p-4 text-sm text-muted-foreground">{DETAIL_TEXTS.loading}</div>
  ) : (
    <LoadError error={query.error} what="this voucher" onRetry={() => void query.refetch()} onBack={() => navigate(DAY_BOOK_PATH)} />
  );
}

export function BackToDayBook() {
  const navigate = useNavigate();
  return (
    <Button variant="ghost" size="icon" aria-label="Back to day book" title="Back to day book" onClick={() => navigate(DAY_BOOK_PATH)}>
      <ArrowLeft className="h-4 w-4" />
    </Button>
  );
}

/** One saved voucher as the server keeps it, with what may be done with it next. */
export function VoucherDetail() {
  const { query, voucher } = useRouteVoucher();
  const navigate = useNavigate();
  const mayEdit = useCan("vouchers:edit");
  const editable = voucher ? canEditVoucher(voucher, mayEdit) : false;
  const printable = voucher ? isPrintableVoucher(voucher) : false;
  const id = voucher?.id;
  useScreenFocus({ ready: !query.isPending });

  const hotkeys = useMemo<HotkeyBinding[]>(() => [{ combo: "escape", handler: () => navigate(DAY_BOOK_PATH) }], [navigate]);
  useHotkeys(hotkeys);

  const barKeys = useMemo<FunctionKeyItem[]>(() => {
    const keys: FunctionKeyItem[] = [];
    if (editable) keys.push({ key: "F2", label: "Edit", onTrigger: () => navigate(`/app/vouchers/${id}/edit`) });
    if (printable) keys.push({ key: "F10", label: "Print", onTrigger: () => navigate(`/app/vouchers/${id}/print`) });
    return keys;
  }, [editable, printable, id, navigate]);
  const rightKeys = useMemo<FunctionKeyItem[]>(() => [{ key: "F12", label: "Configure", disabled: true }], []);

  return (
    <div className="flex flex-col gap-4 pb-12">
      {voucher ? <VoucherBody voucher={voucher} editable={editable} printable={printable} /> : <VoucherLoadState query={query} />}
      <div>
        <Button variant="secondary" onClick={() => navigate(DAY_BOOK_PATH)}>
          Back <Kbd>Esc</Kbd>
        </Button>
      </div>
      <FunctionKeyBar keys={barKeys} rightKeys={rightKeys} />
    </div>
  );
}

function VoucherBody({ voucher, editable, printable }: { voucher: Voucher; editable: boolean; printable: boolean }) {
  const navigate = useNavigate();
  const inter = voucher.supplyType === "inter";
  const lines = voucher.gstInvoice?.lines ?? [];
  return (
    <>
      <div className="flex flex-wrap items-center gap-3">
        <BackToDayBook />
        <FileText className="h-5 w-5 text-muted-foreground" />
        <h1 className="text-lg font-semibold">
          {voucher.voucherTypeName} {voucher.number}
        </h1>
        <Badge className={statusTone(voucher.status)} data-testid="voucher-status">
          {statusLabel(voucher.status)}
        </Badge>
        <div className="ml-auto flex items-center gap-2">
          {printable ? (
            <Button variant="secondary" onClick={() => navigate(`/app/vouchers/${voucher.id}/print`)}>
              <Printer className="h-4 w-4" /> Print / PDF
            </Button>
          ) : null}
          {editable ? (
            <Button onClick={() => navigate(`/app/vouchers/${voucher.id}/edit`)}>
              <Pencil className="h-4 w-4" /> Edit
            </Button>
          ) : null}
        </div>
      </div>

      <dl className="grid grid-cols-2 gap-3 rounded-lg border bg-card p-3 text-sm md:grid-cols-4" aria-label="Voucher facts">
        <Fact label="Date">{formatDate(voucher.date)}</Fact>
        <Fact label="Amount">₹ {formatAmount(voucher.amount)}</Fact>
        {voucher.reference ? <Fact label="Reference">{voucher.reference}</Fact> : null}
        {voucher.isGst ? (
          <Fact label="Supply">
            {inter ? "Inter-state (IGST)" : "Intra-state (CGST + SGST)"}
            {voucher.placeOfSupplyStateCode ? ` POS ${voucher.placeOfSupplyStateCode}` : ""}
          </Fact>
        ) : null}
        {voucher.fcAmount && voucher.exchangeRate ? (
          <Fact label="Foreign currency">
            {formatAmount(voucher.fcAmount)} @ {voucher.exchangeRate}
          </Fact>
        ) : null}
        {voucher.irn ? (
          <Fact label="IRN" className="col-span-2">
            <span className="break-all font-mono text-xs">{voucher.irn}</span>
          </Fact>
        ) : null}
      </dl>

      <div className="overflow-x-auto rounded-lg border bg-card">
        <table className="w-full text-sm" aria-label="Postings">
          <thead className="border-b text-left text-xs text-muted-foreground">
            <tr>
              <th className="px-3 py-2 font-medium">Particulars</th>
              <th className="w-40 px-3 py-2 text-right font-medium">Debit</th>
              <th className="w-40 px-3 py-2 text-right font-medium">Credit</th>
            </tr>
          </thead>
          <tbody>
            {(voucher.entries ?? []).map((entry) => (
              <tr key={entry.id} className="border-b last:border-b-0">
                <td className={cn("px-3 py-1.5", entry.drCr === "cr" && "pl-10")}>
                  <div>{entry.ledgerName}</div>
                  {entry.narration ? <div className="text-xs text-muted-foreground">{entry.narration}</div> : null}
                </td>
                <td className="tnum px-3 py-1.5 text-right font-mono">{entry.drCr === "dr" ? formatAmount(entry.amount) : ""}</td>
                <td className="tnum px-3 py-1.5 text-right font-mono">{entry.drCr === "cr" ? formatAmount(entry.amount) : ""}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>

      {voucher.gstInvoice && lines.length > 0 ? (
        <div className="overflow-x-auto rounded-lg border bg-card">
          <table className="w-full text-sm" aria-label="Invoice lines">
            <thead className="border-b text-left text-xs text-muted-foreground">
              <tr>
                <th className="px-2 py-2 font-medium">#</th>
                <th className="px-2 py-2 font-medium">Description</th>
                <th className="px-2 py-2 font-medium">HSN/SAC</th>
                <th className="px-2 py-2 text-right font-medium">Qty</th>
                <th className="px-2 py-2 text-right font-medium">Rate</th>
                <th className="px-2 py-2 text-right font-medium">Taxable</th>
                <th className="px-2 py-2 text-right font-medium">GST%</th>
                {inter ? (
                  <th className="px-2 py-2 text-right font-medium">IGST</th>
                ) : (
                  <>
                    <th className="px-2 py-2 text-right font-medium">CGST</th>
                    <th className="px-2 py-2 text-right font-medium">SGST</th>
                  </>
                )}
              </tr>
            </thead>
            <tbody className="tnum font-mono">
              {lines.map((line) => (
                <tr key={line.lineIndex} className="border-b">
                  <td className="px-2 py-1.5">{line.lineIndex + 1}</td>
                  <td className="px-2 py-1.5 font-sans">{line.description || "—"}</td>
                  <td className="px-2 py-1.5">{line.hsnSac || "—"}</td>
                  <td className="px-2 py-1.5 text-right">{line.quantity ? formatQuantity(line.quantity) : "—"}</td>
                  <td className="px-2 py-1.5 text-right">{line.rate ? formatAmount(line.rate) : "—"}</td>
                  <td className="px-2 py-1.5 text-right">{formatAmount(line.taxableValue)}</td>
                  <td className="px-2 py-1.5 text-right">{formatAmount(line.gstRatePct)}</td>
                  {inter ? (
                    <td className="px-2 py-1.5 text-right">{formatAmount(line.igst)}</td>
                  ) : (
                    <>
                      <td className="px-2 py-1.5 text-right">{formatAmount(line.cgst)}</td>
                      <td className="px-2 py-1.5 text-right">{formatAmount(line.sgst)}</td>
                    </>
                  )}
                </tr>
              ))}
              <tr className="font-semibold">
                <td className="px-2 py-1.5 font-sans" colSpan={5}>
                  Total
                </td>
                <td className="px-2 py-1.5 text-right">{formatAmount(voucher.gstInvoice.taxableTotal)}</td>
                <td />
                {inter ? (
                  <td className="px-2 py-1.5 text-right">{formatAmount(voucher.gstInvoice.igstTotal)}</td>
                ) : (
                  <>
                    <td className="px-2 py-1.5 text-right">{formatAmount(voucher.gstInvoice.cgstTotal)}</td>
                    <td className="px-2 py-1.5 text-right">{formatAmount(voucher.gstInvoice.sgstTotal)}</td>
                  </>
                )}
              </tr>
            </tbody>
          </table>
        </div>
      ) : null}

      {voucher.narration ? (
        <p className="text-sm">
          <span className="text-muted-foreground">Narration: </span>
          {voucher.narration}
        </p>
      ) : null}
      <p className="text-xs text-muted-foreground">{timestampsLine(voucher.createdAt, voucher.updatedAt)}</p>

      {printable ? <EInvoicePanel voucher={voucher} /> : null}
    </>
  );
}

function Fact({ label, children, className }: { label: string; children: React.ReactNode; className?: string }) {
  return (
    <div className={className}>
      <dt className="text-xs text-muted-foreground">{label}</dt>
      <dd className="font-medium">{children}</dd>
    </div>
  );
}
