// A saved voucher as the client reads it (GET /vouchers/{id}): shared by the detail
// page, the editors and the e-invoice panel.
import type { AmountString, DrCr, IsoDate } from "@/ui";
import type { CostAllocation } from "./allocation";

export interface VoucherEntryRecord {
  id: string;
  ledgerId: string;
  ledgerName: string;
  drCr: DrCr;
  amount: AmountString;
  narration: string | null;
  costCentreId: string | null;
  costAllocations: CostAllocation[] | null;
}

export interface GstLineRecord {
  lineIndex: number;
  ledgerId: string;
  stockItemId: string | null;
  description: string | null;
  hsnSac: string | null;
  quantity: string | null;
  rate: string | null;
  discount: AmountString;
  taxableValue: AmountString;
  gstRatePct: string;
  cessRatePct: string;
  cgst: AmountString;
  sgst: AmountString;
  igst: AmountString;
  costCentreId: string | null;
  costAllocations: CostAllocation[] | null;
}

export interface VoucherWithholding {
  applied: boolean;
  taxType: "tds" | "tcs";
  taxAmount: AmountString;
  sectionId: string;
  baseAmount: AmountString | null;
  deducteeLedgerId: string | null;
}

export interface Voucher {
  id: string;
  number: string;
  date: IsoDate;
  status: "active" | "draft" | "cancelled" | string;
  voucherTypeName: string;
  baseType: string;
  isGst: boolean;
  reference: string | null;
  narration: string | null;
  amount: AmountString;
  roundOff?: AmountString | null;
  partyLedgerId: string | null;
  supplyType?: "intra" | "inter" | null;
  placeOfSupplyStateCode?: string | null;
  fcAmount?: AmountString | null;
  exchangeRate?: string | null;
  currencyCode?: string | null;
  irn?: string | null;
  ackNo?: string | null;
  ackDate?: string | null;
  signedQr?: string | null;
  einvoiceStatus?: string | null;
  ewbNo?: string | null;
  ewbDate?: string | null;
  ewbValidUpto?: string | null;
  ewbStatus?: string | null;
  createdAt: string;
  updatedAt: string;
  entries?: VoucherEntryRecord[];
  gstInvoice?: {
    lines: GstLineRecord[];
    taxableTotal: AmountString;
    cgstTotal: AmountString;
    sgstTotal: AmountString;
    igstTotal: AmountString;
    roundOff?: boolean | null;
  } | null;
  tds?: VoucherWithholding | null;
}

/** Editing is offered to a user who may edit vouchers, for anything not cancelled. */
export function canEditVoucher(voucher: Pick<Voucher, "status">, mayEdit: boolean): boolean {
  return mayEdit && voucher.status !== "cancelled";
}

/** "Created <when>", and " · last updated <when>" once the record has changed. */
export function timestampsLine(createdAt: string, updatedAt: string): string {
  const local = (iso: string) => {
    const at = new Date(iso);
    return Number.isNaN(at.getTime()) ? iso : at.toLocaleString("en-IN");
  };
  const created = `Created ${local(createdAt)}`;
  return updatedAt && updatedAt !== createdAt ? `${created} · last updated ${local(updatedAt)}` : created;
}

/** "Active", "Draft", "Cancelled". */
export function statusLabel(status: string): string {
  return status ? status.charAt(0).toUpperCase() + status.slice(1) : status;
}
