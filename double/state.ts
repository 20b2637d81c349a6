// The double's in-memory books: firms, users, companies and everything a
// company holds. Plain records; the route handlers read and change them.

export type Role = "owner" | "admin" | "accountant" | "data_entry" | "auditor";
export type DrCr = "dr" | "cr";
export type BaseType =
  | "contra"
  | "payment"
  | "receipt"
  | "journal"
  | "sales"
  | "purchase"
  | "debit_note"
  | "credit_note";

export const BASE_TYPES: BaseType[] = [
  "contra",
  "payment",
  "receipt",
  "journal",
  "sales",
  "purchase",
  "debit_note",
  "credit_note",
];

export interface Membership {
  tenantId: string;
  role: Role;
  /** Sent as `effectivePermissions` when present. */
  effectivePermissions?: string[];
  memberId: string;
  createdAt: string;
}

export interface UserRec {
  id: string;
  name: string;
  email: string;
  password: string;
  memberships: Membership[];
}

export interface InviteRec {
  id: string;
  tenantId: string;
  email: string;
  role: Role;
  expiresAt: string | null;
}

export interface TenantRec {
  id: string;
  name: string;
}

export interface Address {
  line1: string | null;
  line2: string | null;
  city: string | null;
  state: string | null;
  pincode: string | null;
  stateCode?: string | null;
}

export interface BankDetails {
  bankName: string | null;
  accountNumber: string | null;
  ifsc: string | null;
  branch: string | null;
  upiId: string | null;
}

export interface CompanyRec {
  id: string;
  tenantId: string;
  name: string;
  gstin: string | null;
  stateCode: string | null;
  address: Address | null;
  bankDetails: BankDetails | null;
  invoiceTerms: string | null;
  createdAt: string;
}

export interface FinancialYearRec {
  id: string;
  label: string;
  startDate: string;
  endDate: string;
  isClosed: boolean;
}

export interface GroupRec {
  id: string;
  name: string;
  parentId: string | null;
  nature: "asset" | "liability" | "income" | "expense";
  isSystem: boolean;
  seq: number;
  createdAt: string;
}

export interface LedgerRec {
  id: string;
  name: string;
  groupId: string;
  openingBalance: string;
  openingDrCr: DrCr;
  gstin: string | null;
  pan: string | null;
  address: Address | null;
  email: string | null;
  phone: string | null;
  creditDays: number | null;
  /** A party's kind of GST registration; "sez" marks a unit in a special economic zone, whose supplies are zero-rated. Absent: regular or none, as the GSTIN says. */
  gstRegistrationType?: "regular" | "composition" | "sez";
  seq: number;
  createdAt: string;
}

/** A ledger without an opening balance or party details; `fields` give the rest (and may set those too). */
export function plainLedger({ id, name, groupId, seq, createdAt, ...rest }: Pick<LedgerRec, "id" | "name" | "groupId" | "seq" | "createdAt"> & Partial<LedgerRec>): LedgerRec {
  return {
    id,
    name,
    groupId,
    openingBalance: "0.00",
    openingDrCr: "dr",
    gstin: null,
    pan: null,
    address: null,
    email: null,
    phone: null,
    creditDays: null,
    seq,
    createdAt,
    ...rest,
  };
}

export interface VoucherTypeRec {
  id: string;
  name: string;
  baseType: BaseType;
  isSystem: boolean;
  numbering: { method: "automatic" | "manual"; prefix: string };
  seq: number;
}

export interface CostAllocation {
  costCentreId: string;
  amount: string;
}

export interface EntryRec {
  id: string;
  ledgerId: string;
  drCr: DrCr;
  /** paise, positive */
  paise: number;
  narration: string | null;
  costCentreId: string | null;
  costAllocations: CostAllocation[] | null;
}

export interface GstLineRec {
  lineIndex: number;
  ledgerId: string;
  stockItemId: string | null;
  batchId: string | null;
  description: string | null;
  hsnSac: string | null;
  quantity: string | null;
  rate: string | null;
  discount: string;
  taxableValue: string;
  gstRatePct: string;
  cessRatePct: string;
  cgst: string;
  sgst: string;
  igst: string;
  cess: string;
  costCentreId: string | null;
  costAllocations: CostAllocation[] | null;
}

export interface WithholdingRec {
  applied: boolean;
  taxType: "tds" | "tcs";
  taxAmount: string;
  sectionId: string;
  baseAmount: string;
  ratePct: string;
  deducteeLedgerId: string | null;
}

export interface VoucherRec {
  id: string;
  voucherTypeId: string;
  number: string;
  date: string;
  status: "active" | "draft" | "cancelled";
  reference: string | null;
  narration: string | null;
  partyLedgerId: string | null;
  isGst: boolean;
  supplyType: "intra" | "inter" | null;
  placeOfSupplyStateCode: string | null;
  roundOffPaise: number;
  gst: {
    lines: GstLineRec[];
    taxableTotal: number;
    cgstTotal: number;
    sgstTotal: number;
    igstTotal: number;
    cessTotal: number;
    roundOff: boolean;
  } | null;
  fc: { currencyCode: string; rate: string; fcAmount: string } | null;
  entries: EntryRec[];
  tds: WithholdingRec | null;
  einvoice: { irn: string; ackNo: string; ackDate: string; signedQr: string; status: string } | null;
  eway: { ewbNo: string; ewbDate: string; ewbValidUpto: string; status: string } | null;
  clientId: string | null;
  /** the members of the body it was built from, so that a partial update can rebuild it */
  source: { entries?: unknown; gstInvoice?: unknown; tds?: unknown; forex?: unknown };
  createdAt: string;
  updatedAt: string;
}

export interface TreeNodeRec {
  id: string;
  name: string;
  parentId: string | null;
  isSystem: boolean;
  createdAt: string;
}

export interface CostCategoryRec {
  id: string;
  name: string;
  allocateRevenue: boolean;
  allocateNonRevenue: boolean;
}

export interface UnitRec {
  id: string;
  name: string;
  symbol: string;
  isCompound: boolean;
  baseUnitId: string | null;
  conversion: string | null;
  isSystem: boolean;
}

export interface StockItemRec {
  id: string;
  name: string;
  groupId: string | null;
  categoryId: string | null;
  unitId: string | null;
  hsnCode: string | null;
  gstRate: string | null;
  cessRatePct: string | null;
  openingQty: string;
  openingValue: string;
  valuationMethod: "fifo" | "weighted_avg";
  reorderLevel: string | null;
  isBatchTracked: boolean;
  godownId: string | null;
}

export interface BatchRec {
  id: string;
  stockItemId: string;
  name: string;
  mfgDate: string | null;
  expiryDate: string | null;
}

export interface TdsSectionRec {
  id: string;
  code: string;
  nature: string;
  sectionType: "tds" | "tcs";
  ratePct: string;
  thresholdSingle: string | null;
  thresholdAnnual: string | null;
  isActive: boolean;
}

export interface CurrencyRec {
  id: string;
  code: string;
  name: string;
  symbol: string | null;
  decimalPlaces: number;
  isBase: boolean;
  isActive: boolean;
}

export interface RateRec {
  id: string;
  currencyId: string;
  rateDate: string;
  rate: string;
}

export interface BudgetRec {
  id: string;
  name: string;
  financialYearId: string;
  targetType: "group" | "ledger";
  targetId: string;
  period: string;
  scenario: string | null;
  amount: string;
  drCr: DrCr;
}

export interface CompanyBook {
  company: CompanyRec;
  years: FinancialYearRec[];
  groups: Map<string, GroupRec>;
  ledgers: Map<string, LedgerRec>;
  voucherTypes: Map<string, VoucherTypeRec>;
  vouchers: Map<string, VoucherRec>;
  /** clientId → voucher id of the create that first carried it */
  clientIds: Map<string, string>;
  /** last number used per voucher type */
  numberSeq: Map<string, number>;
  costCentres: Map<string, TreeNodeRec>;
  costCategories: Map<string, CostCategoryRec>;
  stockGroups: Map<string, TreeNodeRec>;
  stockCategories: Map<string, TreeNodeRec>;
  godowns: Map<string, TreeNodeRec>;
  units: Map<string, UnitRec>;
  stockItems: Map<string, StockItemRec>;
  batches: Map<string, BatchRec>;
  tdsSections: Map<string, TdsSectionRec>;
  currencies: Map<string, CurrencyRec>;
  rates: Map<string, RateRec>;
  budgets: Map<string, BudgetRec>;
}

export interface DoubleState {
  /** changes whenever the state is rebuilt, so sync cursors of an earlier state are not trusted */
  epoch: string;
  /** change counter for the mirrored masters (sync cursor) */
  seq: number;
  tenants: Map<string, TenantRec>;
  users: Map<string, UserRec>;
  invites: Map<string, InviteRec>;
  books: Map<string, CompanyBook>;
  /** counter for ids made after the seed */
  idCounter: number;
}

export function nextSeq(state: DoubleState): number {
  state.seq += 1;
  return state.seq;
}

export function booksOfTenant(state: DoubleState, tenantId: string): CompanyBook[] {
  return [...state.books.values()].filter((b) => b.company.tenantId === tenantId);
}
