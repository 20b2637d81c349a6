import type { AmountString } from "@/ui";

export interface PrintAddress {
  line1?: string | null;
  line2?: string | null;
  city?: string | null;
  state?: string | null;
  pincode?: string | null;
}

export interface PrintBankDetails {
  bankName?: string | null;
  accountNumber?: string | null;
  ifsc?: string | null;
  branch?: string | null;
  upiId?: string | null;
}

export interface InvoicePrintLine {
  sl: number;
  description: string | null;
  hsnSac: string | null;
  quantity: string | null;
  unit: string | null;
  rate: string | null;
  taxableValue: AmountString;
  gstRatePct: string | null;
  cgst: AmountString;
  sgst: AmountString;
  igst: AmountString;
  amount: AmountString;
}

export interface InvoiceHsnSummaryRow {
  hsnSac: string | null;
  taxableValue: AmountString;
  cgst: AmountString;
  sgst: AmountString;
  igst: AmountString;
}

/** The server's print data of a GST invoice or note, as far as the sheet reads it. */
export interface InvoicePrintData {
  company: {
    name: string | null;
    address: PrintAddress | null;
    gstin: string | null;
    stateCode: string | null;
    bankDetails: PrintBankDetails | null;
    invoiceTerms: string | null;
  };
  party: { name: string; address: PrintAddress | null; gstin: string | null } | null;
  invoice: {
    documentType: string;
    number: string;
    date: string;
    reference: string | null;
    reverseCharge: boolean;
    placeOfSupply: string;
    supplyType: string;
  };
  lines: InvoicePrintLine[];
  hsnSummary: InvoiceHsnSummaryRow[];
  totals: {
    taxableTotal: AmountString;
    cgstTotal: AmountString;
    sgstTotal: AmountString;
    igstTotal: AmountString;
    cessTotal: AmountString;
    roundOff: AmountString;
    grandTotal: AmountString;
  };
  amountInWords: string;
  einvoice: {
    status: string;
    irn: string;
    ackNo: string | null;
    ackDate: string | null;
    signedQr: string | null;
  } | null;
  eway: { ewbNo: string; ewbValidUpto: string | null } | null;
}
