// TDS and TCS on an accounting voucher: which tax a voucher kind carries, the
// preview arithmetic, and the panel's choices resolved against the rows.
import { addAmounts, compareAmounts, isZeroAmount, readDecimal, type AmountString, type DrCr } from "@/ui";
import type { TdsSection } from "@/api";
import type { EntryRow, LedgerRef } from "./entries";

export type WithholdingKind = "tds" | "tcs";

/** The voucher body's `tds` member. */
export interface WithholdingBlock {
  sectionId: string;
  baseAmount: AmountString | null;
  overrideRatePct: string | null;
  deducteeLedgerId: string | null;
}

const KIND_BY_BASE_TYPE: Record<string, WithholdingKind> = {
  payment: "tds",
  journal: "tds",
  purchase: "tds",
  debit_note: "tds",
  sales: "tcs",
  credit_note: "tcs",
};

export function withholdingKindFor(baseType: string): WithholdingKind | null {
  return Object.prototype.hasOwnProperty.call(KIND_BY_BASE_TYPE, baseType) ? KIND_BY_BASE_TYPE[baseType] : null;
}

/** Tax on a base at a rate in percent, in paise rounded half up; "0.00" when either is not above zero. */
export function withholdingAmount(base: AmountString, rate: string): AmountString {
  const baseNumber = base === "" ? 0 : readDecimal(base);
  const basePaise = Math.round(baseNumber * 100);
  const rateNumber = readDecimal(rate);
  if (!(basePaise > 0) || !(rateNumber > 0)) return "0.00";
  // The small allowance keeps a product that is a half in decimal from falling just below it in binary.
  const taxPaise = Math.floor((basePaise * rateNumber) / 100 + 0.5 + 1e-9);
  return `${Math.floor(taxPaise / 100)}.${String(taxPaise % 100).padStart(2, "0")}`;
}

/** The side of the party that bears the tax. */
export function partySide(kind: WithholdingKind): DrCr {
  return kind === "tds" ? "cr" : "dr";
}

/** The distinct ledgers of the party-side rows, in row order. */
export function partyLedgers(entries: ReadonlyArray<EntryRow>, kind: WithholdingKind): LedgerRef[] {
  const side = partySide(kind);
  const seen = new Set<string>();
  const out: LedgerRef[] = [];
  for (const row of entries) {
    if (row.drCr !== side || !row.ledger || seen.has(row.ledger.id)) continue;
    seen.add(row.ledger.id);
    out.push(row.ledger);
  }
  return out;
}

/** The sum of the amounts on the base side (the side opposite to the party). */
export function baseTotal(entries: ReadonlyArray<EntryRow>, kind: WithholdingKind): AmountString {
  const side: DrCr = kind === "tds" ? "dr" : "cr";
  return entries
    .filter((row) => row.drCr === side && row.amount !== "")
    .reduce<AmountString>((total, row) => addAmounts(total, row.amount), "0.00");
}

/** What the user has set in the panel. */
export interface WithholdingChoices {
  on: boolean;
  sectionId: string;
  base: AmountString;
  baseEdited: boolean;
  /** The rate typed in the box; it counts only while `rateFor` is the chosen section. */
  rate: string;
  /** The section the rate was typed for; "" while the rate follows the section. */
  rateFor: string;
  deductee: string;
}

export const EMPTY_CHOICES: WithholdingChoices = {
  on: false,
  sectionId: "",
  base: "",
  baseEdited: false,
  rate: "",
  rateFor: "",
  deductee: "",
};

/** The panel as shown: the choices with the following rules applied, the preview and the block given. */
export interface ResolvedWithholding {
  offered: TdsSection[];
  section: TdsSection | null;
  parties: LedgerRef[];
  base: AmountString;
  rate: string;
  deductee: string;
  amount: AmountString;
  belowThreshold: boolean;
  block: WithholdingBlock | null;
}

export function resolveWithholding(
  choices: WithholdingChoices,
  kind: WithholdingKind,
  sections: ReadonlyArray<TdsSection>,
  entries: ReadonlyArray<EntryRow>,
): ResolvedWithholding {
  const offered = sections.filter((s) => s.sectionType === kind && s.isActive);
  const section = sections.find((s) => s.id === choices.sectionId) ?? null;
  const parties = partyLedgers(entries, kind);

  // Following rules: the rate is the section's unless one was typed while that section
  // was chosen (an emptied box shows empty until it is left), the base follows the rows
  // until edited, and the deductee is the first party ledger until one that is still
  // among the party rows is chosen.
  const typed = choices.sectionId !== "" && choices.rateFor === choices.sectionId;
  const rate = typed ? choices.rate : (section?.ratePct ?? "");
  let base = choices.base;
  if (!choices.baseEdited) {
    const total = baseTotal(entries, kind);
    base = isZeroAmount(total) ? "" : total;
  }
  const deductee = parties.some((p) => p.id === choices.deductee) ? choices.deductee : (parties[0]?.id ?? "");

  const effectiveRate = rate !== "" ? rate : (section?.ratePct ?? "0.00");
  const belowThreshold =
    section !== null && section.thresholdSingle !== null && base !== "" && compareAmounts(base, section.thresholdSingle) < 0;
  const amount = withholdingAmount(base, effectiveRate);

  let block: WithholdingBlock | null = null;
  if (choices.on && choices.sectionId) {
    const isOffered = offered.some((s) => s.id === choices.sectionId);
    block = {
      sectionId: choices.sectionId,
      baseAmount: base === "" ? null : base,
      overrideRatePct: rate !== "" && isOffered && section !== null && rate !== section.ratePct ? rate : null,
      deducteeLedgerId: deductee === "" ? null : deductee,
    };
  }
  return { offered, section, parties, base, rate, deductee, amount, belowThreshold, block };
}
