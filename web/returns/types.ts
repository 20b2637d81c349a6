// The answers of the returns and stock reports, as far as the screens read them.
export interface Gstr1Invoice {
  voucherId: string;
  number: string;
  date: string;
  invoiceValue: string;
  placeOfSupply: string;
  noteType?: string;
}

export interface Gstr1PartyGroup {
  gstin?: string | null;
  partyName: string;
  invoices: Gstr1Invoice[];
}

export interface TaxFigures {
  taxableValue: string;
  cgst: string;
  sgst: string;
  igst: string;
  cess: string;
}

export interface Gstr1RateRow extends TaxFigures {
  placeOfSupply: string;
  gstRatePct: string;
}

export interface Gstr1HsnRow extends TaxFigures {
  hsnSac: string | null;
  description: string | null;
  totalQty: string;
}

export interface Gstr1Report {
  totals: TaxFigures & { invoiceCount?: number };
  b2b: Gstr1PartyGroup[];
  cdnr: Gstr1PartyGroup[];
  b2cl: Gstr1Invoice[];
  b2cs: Gstr1RateRow[];
  hsnSummary: Gstr1HsnRow[];
}

export interface HeadTaxes {
  igst: string;
  cgst: string;
  sgst: string;
  cess: string;
}

export interface Gstr3bReport {
  outwardSupplies: {
    taxable: HeadTaxes & { taxableValue: string };
    zeroRated: { taxableValue: string; igst: string };
    nilExempt: { taxableValue: string };
  };
  itc: { available: HeadTaxes; reversed: HeadTaxes; net: HeadTaxes };
  netTaxPayable: HeadTaxes;
}

export interface Gstr3bTaxRow extends HeadTaxes {
  label: string;
  taxable?: string;
  strong?: boolean;
}

export interface StockSummaryRow {
  stockItemId: string;
  name: string;
  groupName?: string;
  unit?: string;
  openingQty: string;
  openingValue: string;
  inQty: string;
  inValue: string;
  outQty: string;
  outValue: string;
  closingQty: string;
  closingValue: string;
}

export interface StockSummaryReport {
  data: StockSummaryRow[];
  meta: { total: number };
  totals?: { openingValue: string; inValue: string; outValue: string; closingValue: string };
}

export interface StockMovementRow {
  voucherId: string;
  date: string;
  voucherTypeName: string;
  godownName?: string | null;
  batchName?: string | null;
  voucherNumber?: string | null;
  direction: string;
  qty: string;
  rate?: string | null;
  value: string;
  runningQty: string;
}

export interface StockItemMovementReport {
  item: { name: string; unit?: string | null; valuationMethod: string };
  period: { from: string };
  openingQty: string;
  openingValue: string;
  data: StockMovementRow[];
  closingQty: string;
  closingValue: string;
}

export interface TdsDeducteeRow {
  deducteeLedgerId: string;
  deducteeName: string;
  voucherCount: number;
  baseAmount: string;
  taxAmount: string;
}

export interface TdsSectionSummary {
  sectionId: string;
  code: string;
  nature: string;
  ratePct: string;
  deducteeCount: number;
  baseTotal: string;
  taxTotal: string;
  deductions: TdsDeducteeRow[];
}

export interface TdsSummaryReport {
  sections: TdsSectionSummary[];
  totals?: { baseTotal: string; taxTotal: string };
}
