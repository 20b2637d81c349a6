// The accounting editor's rules: the form seeded from a stored voucher, and the
// update body, which names no type, number, status or party.
import { ApiError, ErrorCodes, isUnknownOutcome, unknownOutcomeText } from "@/api";
import { compareAmounts, sumAmounts, type IsoDate } from "@/ui";
import type { CostCentreAssignment } from "./allocation";
import { newEntryRow, type EntryRow } from "./entries";
import { SAVE_TEXTS, initialVoucherForm, type VoucherEntry, type VoucherFormState } from "./voucherForm";
import type { Voucher } from "./voucherRecord";
import type { WithholdingBlock } from "./withholding";

export const EDIT_TEXTS = {
  ...SAVE_TEXTS,
  noPermission: "You don't have permission to edit vouchers.",
  tooFewRows: "A voucher needs at least two entries.",
  unreachable: "The Quorvantix API is not reachable. The voucher was not saved.",
  failed: "Could not save the voucher.",
} as const;

export interface EditSeed {
  form: VoucherFormState;
  /** The stored narration of each entry, by row id: sent back so an update keeps them. */
  narrations: ReadonlyMap<string, string | null>;
}

/** The editor's start: the stored entries in order, then one empty row on the side that is short. */
export function seedEditForm(voucher: Voucher): EditSeed {
  const stored = voucher.entries ?? [];
  const rows: EntryRow[] = stored.map((entry) => ({
    id: entry.id,
    ledger: { id: entry.ledgerId, name: entry.ledgerName },
    drCr: entry.drCr,
    amount: entry.amount,
  }));
  const dr = sumAmounts(stored.filter((e) => e.drCr === "dr").map((e) => e.amount));
  const cr = sumAmounts(stored.filter((e) => e.drCr === "cr").map((e) => e.amount));
  rows.push(newEntryRow(compareAmounts(dr, cr) > 0 ? "cr" : "dr"));
  const allocations = new Map<string, CostCentreAssignment>();
  const narrations = new Map<string, string | null>();
  for (const entry of stored) {
    narrations.set(entry.id, entry.narration ?? null);
    const split = entry.costAllocations && entry.costAllocations.length > 0 ? entry.costAllocations : null;
    if (entry.costCentreId || split) {
      allocations.set(entry.id, { costCentreId: entry.costCentreId ?? null, costAllocations: split });
    }
  }
  const form: VoucherFormState = {
    ...initialVoucherForm(voucher.baseType, voucher.date),
    reference: voucher.reference ?? "",
    narration: voucher.narration ?? "",
    rows,
    allocations,
  };
  return { form, narrations };
}

export interface AccountingVoucherUpdateBody {
  date: IsoDate;
  narration: string | null;
  reference: string | null;
  entries: Array<Omit<VoucherEntry, "narration"> & { narration: string | null }>;
  tds?: WithholdingBlock;
}

export interface UpdateBodyInput {
  date: IsoDate;
  narration: string;
  reference: string;
  used: ReadonlyArray<EntryRow>;
  allocations: ReadonlyMap<string, CostCentreAssignment>;
  narrations: ReadonlyMap<string, string | null>;
  withholding: WithholdingBlock | null;
}

export function buildUpdateBody(input: UpdateBodyInput): AccountingVoucherUpdateBody {
  const body: AccountingVoucherUpdateBody = {
    date: input.date,
    narration: input.narration === "" ? null : input.narration,
    reference: input.reference === "" ? null : input.reference,
    entries: input.used.map((row) => {
      const assignment = input.allocations.get(row.id);
      const split = assignment?.costAllocations;
      return {
        ledgerId: row.ledger?.id ?? "",
        amount: row.amount,
        drCr: row.drCr,
        // A stored entry keeps its narration (a TDS line's, for one); a new row has none.
        narration: input.narrations.get(row.id) ?? null,
        costCentreId: assignment?.costCentreId ?? null,
        costAllocations: split && split.length > 0 ? split.map((part) => ({ ...part })) : null,
      };
    }),
  };
  if (input.withholding) body.tds = { ...input.withholding };
  return body;
}

/** What the user is told about a refused update. */
export function updateFailureText(error: unknown): string {
  // Sending the same update again is harmless, but the user must know it may already be made.
  if (isUnknownOutcome(error)) return unknownOutcomeText();
  if (error instanceof ApiError) {
    if (error.code === ErrorCodes.network || error.code === ErrorCodes.noServer) return EDIT_TEXTS.unreachable;
    return error.message || EDIT_TEXTS.failed;
  }
  return EDIT_TEXTS.failed;
}

/** "This voucher already embeds a TDS deduction of …" */
export function embeddedWithholdingWarning(taxType: string, taxAmount: string): string {
  const tax = taxType.toUpperCase();
  return (
    `This voucher already embeds a ${tax} deduction of ${taxAmount} (its entries above include the ${tax} Payable line). ` +
    "Leave the panel below off to keep it as-is — only re-enable it if you have removed that line and want the deduction recomputed."
  );
}
