import { sumAmounts } from "@/ui";
import type { Gstr1PartyGroup } from "../types";

/** The GSTR-1 tabs in display order. */
export const GSTR1_TABS = [
  { key: "b2b", label: "B2B" },
  { key: "b2cl", label: "B2CL" },
  { key: "b2cs", label: "B2CS" },
  { key: "cdnr", label: "CDNR" },
  { key: "hsn", label: "HSN Summary" },
] as const;

export type Gstr1Tab = (typeof GSTR1_TABS)[number]["key"];

/**
 * A party group's open/close key. The GSTIN when there is one; else the
 * position and the name, apart from each other, so that no two groups share one.
 */
export function partyGroupKey(group: Gstr1PartyGroup, position: number): string {
  return group.gstin ? `g:${group.gstin}` : `n:${position}:${group.partyName}`;
}

/** The sum of a group's invoice values, added in paise. */
export function partyGroupValue(group: Gstr1PartyGroup): string {
  return sumAmounts(group.invoices.map((invoice) => invoice.invoiceValue));
}

/** The tag of a credit or debit note row. */
export function noteTag(noteType: string | undefined): string | null {
  if (noteType === undefined || noteType === null) return null;
  return noteType === "C" ? "Credit note" : "Debit note";
}
