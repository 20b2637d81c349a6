// The rules of the invoice's foreign-currency and TDS panels, apart from their widgets.
import type { Currency, ExchangeRate, TdsSection } from "@/api";
import { compareAmounts, readDecimal } from "@/ui";
import type { WithholdingBlock } from "@/vouchers";
import { fixedDecimal } from "./gst";

/** Foreign-currency block of the invoice body. */
export interface ForexBlock {
  currencyCode: string;
  rate: string | null;
}

/** What the currency panel tells the screen. */
export interface ForexReport {
  block: ForexBlock | null;
  rate: number | null;
  currency: Currency | null;
}

export const NO_FOREX: ForexReport = { block: null, rate: null, currency: null };

/** The first rate (in the server's order) dated on or before the invoice date, else the first listed. */
export function defaultExchangeRate(rates: ReadonlyArray<ExchangeRate>, date: string): string | null {
  if (rates.length === 0) return null;
  return (rates.find((r) => r.rateDate <= date) ?? rates[0]).rate;
}

/** The deal rate of the rate text: its value when above zero, else none. */
export function dealRate(text: string): number | null {
  const value = readDecimal(text);
  return Number.isFinite(value) && value > 0 ? value : null;
}

export function forexReport(on: boolean, currency: Currency | null, rateText: string): ForexReport {
  if (!on || !currency) return NO_FOREX;
  const rate = dealRate(rateText);
  return {
    block: { currencyCode: currency.code, rate: rate === null ? null : fixedDecimal(rateText, 6) },
    rate,
    currency,
  };
}

export interface TdsChoices {
  on: boolean;
  sectionId: string;
  /** The base as the base box last reported it. */
  base: string;
  baseEdited: boolean;
  rate: string;
}

export function tdsChoicesFrom(seed: WithholdingBlock | null | undefined): TdsChoices {
  if (!seed) return { on: false, sectionId: "", base: "", baseEdited: false, rate: "" };
  const base = seed.baseAmount ?? "";
  return { on: true, sectionId: seed.sectionId, base, baseEdited: base !== "", rate: seed.overrideRatePct ?? "" };
}

export interface ResolvedTds {
  section: TdsSection | null;
  base: string;
  rate: string;
  belowThreshold: boolean;
  block: WithholdingBlock | null;
}

/** The shown base and rate, the threshold test and the block the panel reports. */
export function resolveInvoiceTds(
  choices: TdsChoices,
  sections: ReadonlyArray<TdsSection>,
  taxableTotal: string,
  party: { id: string } | null,
): ResolvedTds {
  const section = sections.find((s) => s.id === choices.sectionId) ?? null;
  const base = choices.baseEdited ? choices.base : taxableTotal === "0.00" ? "" : taxableTotal;
  // An empty rate box takes the section's own rate.
  const rate = choices.rate === "" && section ? section.ratePct : choices.rate;
  const belowThreshold =
    section !== null && section.thresholdSingle !== null && base !== "" && compareAmounts(base, section.thresholdSingle) < 0;
  const block =
    choices.on && choices.sectionId !== "" && party
      ? {
          sectionId: choices.sectionId,
          baseAmount: base === "" ? null : base,
          overrideRatePct: rate !== "" && section !== null && rate !== section.ratePct ? rate : null,
          deducteeLedgerId: party.id,
        }
      : null;
  return { section, base, rate, belowThreshold, block };
}
