/** Records of sign-in, companies, voucher types and sync, as the client reads and writes them. */
import type { TokenPair } from "./settings";

export type Role = "owner" | "admin" | "accountant" | "data_entry" | "auditor";

export interface LoginRequest {
  email: string;
  password: string;
  /** The chosen firm, or null when none was chosen. */
  tenantId: string | null;
}

export interface TenantChoice {
  id: string;
  name: string;
  role: string;
}

/** Login answer when the account belongs to more than one firm. */
export interface TenantSelectionRequired {
  requiresTenantSelection: unknown;
  tenants: TenantChoice[];
}

export type LoginResult = TenantSelectionRequired | TokenPair;

export function requiresTenantSelection(result: LoginResult): result is TenantSelectionRequired {
  return typeof result === "object" && result !== null && "requiresTenantSelection" in result;
}

export interface CompanySummary {
  id: string;
  name: string;
}

export interface SessionInfo {
  /** `email` names the user on this computer to others who sign in here (their waiting vouchers). */
  user: { id: string; name: string; email?: string };
  tenant: { name: string };
  role: string;
  effectivePermissions?: string[];
  companies: CompanySummary[];
}

export interface FinancialYear {
  id: string;
  label: string;
  isClosed: boolean;
}

export interface VoucherWriteResult {
  id?: string;
  number?: string | null;
  tds?: { applied: boolean; warnings: string[] };
  testMode?: boolean;
}

export type BaseType =
  | "contra"
  | "payment"
  | "receipt"
  | "journal"
  | "sales"
  | "purchase"
  | "debit_note"
  | "credit_note";

export interface VoucherType {
  id: string;
  name: string;
  baseType: BaseType;
  isSystem: boolean;
  numbering?: { method?: string };
}
