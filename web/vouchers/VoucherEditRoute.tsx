import { useNavigate } from "react-router-dom";
import { Printer } from "lucide-react";
import { EInvoicePanel, GstInvoiceEntry, type StoredInvoice } from "@/gst";
import { Button, useScreenFocus } from "@/ui";
import { AccountingVoucherEdit } from "./AccountingVoucherEdit";
import { BackToDayBook, VoucherLoadState, useRouteVoucher } from "./VoucherDetail";
import type { Voucher } from "./voucherRecord";

export const CANCELLED_TEXT = "This voucher is cancelled and can no longer be edited.";

/** "/app/vouchers/:id/edit": the editor that fits the stored voucher. */
export function VoucherEditRoute() {
  const { query, voucher } = useRouteVoucher();
  // The editors place the focus themselves; without a voucher to edit the page takes the keys.
  useScreenFocus({ ready: !query.isPending && !voucher });
  if (!voucher) return <VoucherLoadState query={query} />;
  return <EditorFor key={voucher.id} voucher={voucher} />;
}

function EditorFor({ voucher }: { voucher: Voucher }) {
  const navigate = useNavigate();
  if (voucher.status === "cancelled") return <CancelledVoucher voucher={voucher} />;
  if (voucher.isGst) {
    return (
      <div className="flex flex-col gap-4">
        <GstInvoiceEntry editVoucher={voucher as unknown as StoredInvoice} />
        <div className="mb-12 flex flex-col gap-3">
          <EInvoicePanel voucher={voucher} />
          <div className="flex justify-end">
            <Button size="sm" variant="secondary" onClick={() => navigate(`/app/vouchers/${voucher.id}/print`)}>
              <Printer className="h-4 w-4" /> Print / PDF
            </Button>
          </div>
        </div>
      </div>
    );
  }
  return <AccountingVoucherEdit voucher={voucher} />;
}

function CancelledVoucher({ voucher }: { voucher: Voucher }) {
  // Nothing to edit: the page takes the keys (Escape, Tab to the way back).
  useScreenFocus();
  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-center gap-3">
        <BackToDayBook />
        <h1 className="text-lg font-semibold">
          {voucher.voucherTypeName} {voucher.number}
        </h1>
      </div>
      <p className="rounded-lg border bg-muted/40 p-4 text-sm text-muted-foreground">{CANCELLED_TEXT}</p>
    </div>
  );
}
