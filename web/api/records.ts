/**
 * Server records as far as the client reads or writes them. Members the client does not read are
 * the server's business and are not listed. Records whose shape belongs to a single screen
 * (vouchers, reports, printed invoices) are typed by that screen and passed as the type argument of
 * the endpoint operation.
 */
import type { VoucherType } from "./session";

export type DrCr = "dr" | "cr";

export interface AccountGroup {
  id: string;
  name: string;
  parentId: string | null;
  nature: "asset" | "liability" | "income" | "expense";
  isSystem: boolean;
  children: AccountGroup[];
}

export interface Ledger {
  id: string;
  name: string;
  groupId: string;
  openingBalance: string;
  openingDrCr: DrCr;
  createdAt: string;
  closingBalance?: string;
  closingDrCr?: DrCr;
  gstin?: string | null;
  address?: { stateCode?: string | null } | null;
}

export interface LedgerCreateBody {
  name: string;
  groupId: string;
  openingBalance?: string;
  openingDrCr?: DrCr;
}

/** Query of `ledgersApi.list`; other members are not sent. */
export interface LedgerListQuery {
  page?: number;
  limit?: number;
  sort?: string | null;
  q?: string | null;
  groupId?: string | null;
  withBalances?: boolean;
}

export interface Address {
  line1: string | null;
  line2: string | null;
  city: string | null;
  state: string | null;
  pincode: string | null;
}

export interface BankDetails {
  bankName: string | null;
  accountNumber: string | null;
  ifsc: string | null;
  branch: string | null;
  upiId: string | null;
}

export interface Company {
  id: string;
  name: string;
  gstin: string | null;
  stateCode: string | null;
  address: Address | null;
  bankDetails: BankDetails | null;
  invoiceTerms: string | null;
}

export interface CompanyCreateBody {
  name: string;
  gstin: string | null;
  stateCode: string;
  fyStart: string;
}

export interface CompanyUpdateBody {
  name: string;
  gstin: string | null;
  stateCode: string | null;
  address: Address | null;
  bankDetails: BankDetails | null;
  invoiceTerms: string | null;
}

export interface SyncPullResult {
  ledgers: Ledger[];
  accountGroups: AccountGroup[];
  voucherTypes: VoucherType[];
  cursor: string;
}

export interface MasterTreeNode {
  id: string;
  name: string;
  parentId: string | null;
  isSystem?: boolean;
  children: MasterTreeNode[];
}

export interface TreeNodeCreateBody {
  name: string;
  parentId: string | null;
}

export interface TreeNodeRenameBody {
  name: string;
}

export interface Unit {
  id: string;
  name: string;
  symbol: string;
  isCompound: boolean;
  baseUnitId: string | null;
  conversion: string | null;
  isSystem: boolean;
}

export interface UnitBody {
  name: string;
  symbol: string;
  isCompound: boolean;
  baseUnitId: string | null;
  conversion: string | null;
}

export interface CostCategory {
  id: string;
  name: string;
  allocateRevenue: boolean;
  allocateNonRevenue: boolean;
}

export interface CostCategoryBody {
  name: string;
  allocateRevenue: boolean;
  allocateNonRevenue: boolean;
}

/** A row of the flat cost-centre list. */
export interface CostCentreOption {
  id: string;
  name: string;
}

export interface TdsSection {
  id: string;
  code: string;
  nature: string;
  sectionType: "tds" | "tcs";
  ratePct: string;
  thresholdSingle: string | null;
  thresholdAnnual: string | null;
  isActive: boolean;
}

export interface TdsSectionCreateBody {
  code: string;
  nature: string;
  sectionType: "tds" | "tcs";
  ratePct: string;
  thresholdSingle: string | null;
  thresholdAnnual: string | null;
}

export interface TdsSectionUpdateBody {
  nature: string;
  ratePct: string;
  thresholdSingle: string | null;
  thresholdAnnual: string | null;
  isActive: boolean;
}

export interface Currency {
  id: string;
  code: string;
  name: string;
  symbol: string | null;
  decimalPlaces: number;
  isBase: boolean;
  isActive: boolean;
}

export interface CurrencyCreateBody {
  code: string;
  name: string;
  symbol: string | null;
  decimalPlaces: number;
}

export interface CurrencyUpdateBody {
  name: string;
  symbol: string | null;
  decimalPlaces: number;
  isActive: boolean;
}

export interface ExchangeRate {
  id: string;
  rateDate: string;
  rate: string;
}

export interface ExchangeRateBody {
  rateDate: string;
  rate: string;
}

export interface Budget {
  id: string;
  name: string;
  financialYearId: string;
  targetType: "group" | "ledger";
  targetId: string;
  targetName?: string;
  period: string;
  scenario: string | null;
  amount: string;
  drCr: DrCr;
}

export interface BudgetCreateBody {
  name: string;
  financialYearId: string;
  targetType: "group" | "ledger";
  targetId: string;
  period: string;
  scenario: string | null;
  amount: string;
  drCr: DrCr;
}

export interface BudgetUpdateBody {
  name: string;
  amount: string;
  drCr: DrCr;
  period: string;
  scenario: string | null;
}

export interface StockItemRow {
  id: string;
  name: string;
  hsnSac: string | null;
  gstRate: string | null;
  cessRate: string | null;
  unit: string | null;
  closingQty?: string;
  closingValue?: string;
  reorderLevel?: string | null;
  belowReorder?: boolean;
  isBatchTracked: boolean;
}

export interface Batch {
  id: string;
  name: string;
  mfgDate: string | null;
  expiryDate: string | null;
}

export interface BatchCreateBody {
  stockItemId: string;
  name: string;
  mfgDate: string | null;
  expiryDate: string | null;
}

export interface BatchUpdateBody {
  name: string;
  mfgDate: string | null;
  expiryDate: string | null;
}

export interface TenantMember {
  id: string;
  userId: string;
  name: string;
  email: string;
  role: string;
  effectivePermissions: string[];
  createdAt: string;
}

export interface TenantInvite {
  id: string;
  email: string;
  role: string;
  expiresAt: string | null;
}

export interface TallyImportBody {
  dryRun: boolean;
  onUnbalanced: "skip" | "suspense";
  xmlBase64: string;
}

/** Copy of a printed or downloaded invoice. */
export type InvoiceCopy = "original" | "duplicate" | "triplicate";
