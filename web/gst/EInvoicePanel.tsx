import { useCallback, useRef, useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { FileCheck2, Loader2, Truck } from "lucide-react";
import { ApiError, isUnknownOutcome, useAuth, voucherKeys, vouchersApi, type VoucherWriteResult } from "@/api";
import { BADGE_TONES, Badge, Button, cn, formatDate, useToast } from "@/ui";
import type { Voucher } from "@/vouchers";
import { QrCodeSvg } from "./qr";

/** The GST kinds that can be reported to the invoice registration portal. */
export const EINVOICE_BASE_TYPES: readonly string[] = ["sales", "credit_note", "debit_note"];

export const EINVOICE_TEXTS = {
  einvoiceIntro:
    "Generate the Invoice Reference Number and signed QR from this GST invoice. Runs against a mock IRP when GSP creds are not configured.",
  ewayIntro: "Generate the 12-digit e-Way Bill number for the transport of these goods.",
  einvoiceTest: "e-Invoice generated (test mode — mock IRP)",
  einvoiceDone: "e-Invoice generated",
  einvoiceFailed: "Could not generate the e-Invoice.",
  ewayTest: "e-Way Bill generated (test mode)",
  ewayDone: "e-Way Bill generated",
  ewayFailed: "Could not generate the e-Way Bill.",
} as const;

export function hasEinvoicePanel(voucher: Pick<Voucher, "isGst" | "status" | "baseType">): boolean {
  return voucher.isGst && voucher.status === "active" && EINVOICE_BASE_TYPES.includes(voucher.baseType);
}

/** The first ten characters of a stored date-time as DD-MM-YYYY, else "—". */
export function shortDate(value: string | null | undefined): string {
  return value ? formatDate(value.slice(0, 10)) : "—";
}

type Kind = "einvoice" | "eway";

const KIND_TEXTS: Record<Kind, { test: string; done: string; failed: string }> = {
  einvoice: { test: EINVOICE_TEXTS.einvoiceTest, done: EINVOICE_TEXTS.einvoiceDone, failed: EINVOICE_TEXTS.einvoiceFailed },
  eway: { test: EINVOICE_TEXTS.ewayTest, done: EINVOICE_TEXTS.ewayDone, failed: EINVOICE_TEXTS.ewayFailed },
};

/** The e-invoice and e-way bill cards of an active GST sales invoice or note. */
export function EInvoicePanel({ voucher }: { voucher: Voucher }) {
  const { companyId } = useAuth();
  const queryClient = useQueryClient();
  const showToast = useToast();
  const [busy, setBusy] = useState<Record<Kind, boolean>>({ einvoice: false, eway: false });
  // Read before the state is drawn: a second press in the same moment sends nothing.
  const running = useRef<Record<Kind, boolean>>({ einvoice: false, eway: false });
  const voucherId = voucher.id;

  const generate = useCallback(
    async (kind: Kind) => {
      if (running.current[kind]) return;
      running.current[kind] = true;
      setBusy((b) => ({ ...b, [kind]: true }));
      const texts = KIND_TEXTS[kind];
      try {
        let result: VoucherWriteResult;
        try {
          result = kind === "einvoice" ? await vouchersApi.generateEinvoice(voucherId) : await vouchersApi.generateEway(voucherId, {});
        } catch (error) {
          showToast("error", error instanceof ApiError && error.message ? error.message : texts.failed);
          // Without a readable answer the document may exist: the voucher is read again so that
          // its number shows in place of the button, and is not asked for twice.
          if (isUnknownOutcome(error)) {
            await queryClient.invalidateQueries({ queryKey: voucherKeys.detail(companyId, voucherId) });
          }
          return;
        }
        showToast("success", result?.testMode === true ? texts.test : texts.done);
        // The button stays busy until the reloaded voucher shows the number in its place,
        // so a press meanwhile cannot ask for a second document.
        await Promise.all([
          queryClient.invalidateQueries({ queryKey: voucherKeys.detail(companyId, voucherId) }),
          queryClient.invalidateQueries({ queryKey: voucherKeys.print(companyId, voucherId) }),
        ]);
      } finally {
        running.current[kind] = false;
        setBusy((b) => ({ ...b, [kind]: false }));
      }
    },
    [companyId, queryClient, showToast, voucherId],
  );

  if (!hasEinvoicePanel(voucher)) return null;
  const hasIrn = Boolean(voucher.irn);
  const hasEwb = Boolean(voucher.ewbNo);
  return (
    <section className="grid gap-3 md:grid-cols-2" aria-label="e-Invoice and e-Way Bill">
      <div className="rounded-lg border bg-card p-3">
        <CardTitle icon={<FileCheck2 className="h-4 w-4" />} title="e-Invoice (IRN / QR)" exists={hasIrn} cancelled={voucher.einvoiceStatus === "cancelled"} />
        {hasIrn ? (
          <div className="mt-2 flex items-start gap-3">
            {voucher.signedQr ? (
              <div className="rounded border bg-white p-1" data-testid="einvoice-qr">
                <QrCodeSvg value={voucher.signedQr} size={96} />
              </div>
            ) : null}
            <dl className="grid min-w-0 grid-cols-[auto_1fr] gap-x-3 gap-y-1 text-sm">
              <dt className="text-muted-foreground">IRN</dt>
              <dd className="break-all font-mono text-xs">{voucher.irn}</dd>
              <dt className="text-muted-foreground">Ack No</dt>
              <dd>{voucher.ackNo || "—"}</dd>
              <dt className="text-muted-foreground">Ack date</dt>
              <dd>{shortDate(voucher.ackDate)}</dd>
            </dl>
          </div>
        ) : (
          <div className="mt-2 flex flex-col items-start gap-2">
            <p className="text-sm text-muted-foreground">{EINVOICE_TEXTS.einvoiceIntro}</p>
            <Button size="sm" disabled={busy.einvoice} onClick={() => void generate("einvoice")}>
              {busy.einvoice ? <Loader2 className="h-4 w-4 animate-spin" /> : <FileCheck2 className="h-4 w-4" />}
              {busy.einvoice ? "Generating…" : "Generate e-Invoice"}
            </Button>
          </div>
        )}
      </div>
      <div className="rounded-lg border bg-card p-3">
        <CardTitle icon={<Truck className="h-4 w-4" />} title="e-Way Bill" exists={hasEwb} cancelled={voucher.ewbStatus === "cancelled"} />
        {hasEwb ? (
          <dl className="mt-2 grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 text-sm">
            <dt className="text-muted-foreground">EWB No</dt>
            <dd className="font-semibold">{voucher.ewbNo}</dd>
            <dt className="text-muted-foreground">Date</dt>
            <dd>{shortDate(voucher.ewbDate)}</dd>
            <dt className="text-muted-foreground">Valid upto</dt>
            <dd>{shortDate(voucher.ewbValidUpto)}</dd>
          </dl>
        ) : (
          <div className="mt-2 flex flex-col items-start gap-2">
            <p className="text-sm text-muted-foreground">{EINVOICE_TEXTS.ewayIntro}</p>
            <Button size="sm" variant="secondary" disabled={busy.eway} onClick={() => void generate("eway")}>
              {busy.eway ? <Loader2 className="h-4 w-4 animate-spin" /> : <Truck className="h-4 w-4" />}
              {busy.eway ? "Generating…" : "Generate e-Way Bill"}
            </Button>
          </div>
        )}
      </div>
    </section>
  );
}

function CardTitle({ icon, title, exists, cancelled }: { icon: React.ReactNode; title: string; exists: boolean; cancelled: boolean }) {
  return (
    <h2 className="flex items-center gap-2 text-sm font-semibold">
      {icon}
      {title}
      {exists ? (
        <Badge className={cn("ml-auto", cancelled ? BADGE_TONES.muted : BADGE_TONES.credit)}>{cancelled ? "cancelled" : "generated"}</Badge>
      ) : null}
    </h2>
  );
}
