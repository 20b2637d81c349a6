// The company profile form and the new-company dialog: their fields, the bodies they send and the
// refusals they make before anything is sent.
import type { Address, BankDetails, Company, CompanyCreateBody, CompanyUpdateBody } from "@/api";

export interface CompanyForm {
  name: string;
  gstin: string;
  stateCode: string;
  line1: string;
  line2: string;
  city: string;
  state: string;
  pincode: string;
  bankName: string;
  accountNumber: string;
  ifsc: string;
  branch: string;
  upiId: string;
  invoiceTerms: string;
}

/** The form's fields from a company record: null or a missing part reads as "". */
export function companyFormOf(company: Company): CompanyForm {
  const address = company.address ?? null;
  const bank = company.bankDetails ?? null;
  return {
    name: company.name ?? "",
    gstin: company.gstin ?? "",
    stateCode: company.stateCode ?? "",
    line1: address?.line1 ?? "",
    line2: address?.line2 ?? "",
    city: address?.city ?? "",
    state: address?.state ?? "",
    pincode: address?.pincode ?? "",
    bankName: bank?.bankName ?? "",
    accountNumber: bank?.accountNumber ?? "",
    ifsc: bank?.ifsc ?? "",
    branch: bank?.branch ?? "",
    upiId: bank?.upiId ?? "",
    invoiceTerms: company.invoiceTerms ?? "",
  };
}

/** Trimmed, or null when nothing but white space is left. */
export function blankToNull(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === "" ? null : trimmed;
}

/** An object of trimmed members, or null when every member is blank. */
function block<K extends string>(form: CompanyForm, keys: readonly K[]): Record<K, string | null> | null {
  const out = {} as Record<K, string | null>;
  for (const key of keys) out[key] = blankToNull(form[key as keyof CompanyForm] as string);
  return keys.some((key) => out[key] !== null) ? out : null;
}

const ADDRESS_KEYS = ["line1", "line2", "city", "state", "pincode"] as const;
const BANK_KEYS = ["bankName", "accountNumber", "ifsc", "branch", "upiId"] as const;

export function companyUpdateBody(form: CompanyForm): CompanyUpdateBody {
  return {
    name: form.name.trim(),
    gstin: blankToNull(form.gstin),
    stateCode: blankToNull(form.stateCode),
    address: block(form, ADDRESS_KEYS) as Address | null,
    bankDetails: block(form, BANK_KEYS) as BankDetails | null,
    invoiceTerms: blankToNull(form.invoiceTerms),
  };
}

/** The state code as typed: digits only, at most two. */
export function stateCodeInput(text: string): string {
  return text.replace(/\D/g, "").slice(0, 2);
}

export const NAME_REQUIRED = "Company name is required.";
export const GSTIN_LENGTH = "GSTIN must be exactly 15 characters (or left blank).";
export const PROFILE_STATE_CODE = "State code must be exactly 2 digits (or left blank).";
export const DIALOG_STATE_CODE = "State code must be exactly 2 digits.";

/** The first refusal of a name, GSTIN and state code, or null; the state-code text is the caller's. */
export function companyRefusal(fields: { name: string; gstin: string; stateCode: string }, stateCodeText: string): string | null {
  if (fields.name.trim() === "") return NAME_REQUIRED;
  const gstin = fields.gstin.trim();
  if (gstin !== "" && gstin.length !== 15) return GSTIN_LENGTH;
  const stateCode = fields.stateCode.trim();
  if (stateCode !== "" && stateCode.length !== 2) return stateCodeText;
  return null;
}

export interface NewCompanyFields {
  name: string;
  gstin: string;
  stateCode: string;
  fyStart: string;
}

/** The state code typed, else the GSTIN's first two characters, else "27". */
export function companyCreateBody(fields: NewCompanyFields): CompanyCreateBody {
  const gstin = fields.gstin.trim();
  const stateCode = fields.stateCode.trim() || gstin.slice(0, 2) || "27";
  return { name: fields.name.trim(), gstin: gstin === "" ? null : gstin, stateCode, fyStart: fields.fyStart };
}
