// GST arithmetic of an invoice as the client previews it: decimal text is read
// digit by digit into integer paise (never through binary floating point, which
// turns 1.005 into 1.00499…), every tax is worked in paise and written back with
// two decimals. The server computes and stores the real figures; these give what
// the user sees while typing and the place of supply that the body carries.
import type { Ledger } from "@/api";

export type AmountString = string;
export type StateCode = string;
export type SupplyType = "intra" | "inter";

export interface GstLineTax {
  taxableValue: AmountString;
  cgst: AmountString;
  sgst: AmountString;
  igst: AmountString;
  cess: AmountString;
}

/** The rate slabs offered as suggestions; any other rate may be typed. */
export const GST_RATE_OPTIONS = ["0", "0.25", "3", "5", "12", "18", "28"] as const;

/** The state assumed while the company's own state is unknown. */
export const DEFAULT_HOME_STATE: StateCode = "27";

export const GST_STATE_CODES: ReadonlyArray<{ code: StateCode; name: string }> = [
  { code: "01", name: "Jammu & Kashmir" },
  { code: "02", name: "Himachal Pradesh" },
  { code: "03", name: "Punjab" },
  { code: "04", name: "Chandigarh" },
  { code: "05", name: "Uttarakhand" },
  { code: "06", name: "Haryana" },
  { code: "07", name: "Delhi" },
  { code: "08", name: "Rajasthan" },
  { code: "09", name: "Uttar Pradesh" },
  { code: "10", name: "Bihar" },
  { code: "11", name: "Sikkim" },
  { code: "12", name: "Arunachal Pradesh" },
  { code: "13", name: "Nagaland" },
  { code: "14", name: "Manipur" },
  { code: "15", name: "Mizoram" },
  { code: "16", name: "Tripura" },
  { code: "17", name: "Meghalaya" },
  { code: "18", name: "Assam" },
  { code: "19", name: "West Bengal" },
  { code: "20", name: "Jharkhand" },
  { code: "21", name: "Odisha" },
  { code: "22", name: "Chhattisgarh" },
  { code: "23", name: "Madhya Pradesh" },
  { code: "24", name: "Gujarat" },
  { code: "26", name: "Dadra & Nagar Haveli and Daman & Diu" },
  { code: "27", name: "Maharashtra" },
  { code: "28", name: "Andhra Pradesh (Old)" },
  { code: "29", name: "Karnataka" },
  { code: "30", name: "Goa" },
  { code: "31", name: "Lakshadweep" },
  { code: "32", name: "Kerala" },
  { code: "33", name: "Tamil Nadu" },
  { code: "34", name: "Puducherry" },
  { code: "35", name: "Andaman & Nicobar Islands" },
  { code: "36", name: "Telangana" },
  { code: "37", name: "Andhra Pradesh" },
  { code: "38", name: "Ladakh" },
  { code: "96", name: "Other Country" },
  { code: "97", name: "Other Territory" },
  { code: "99", name: "Centre Jurisdiction" },
];

const STATE_NAMES: ReadonlyMap<StateCode, string> = new Map(GST_STATE_CODES.map((s) => [s.code, s.name]));

const DECIMAL = /^\s*([+-]?)(\d*)(?:\.(\d*))?\s*$/;

interface Scaled {
  /** The digits as an integer: the value times 10^scale. */
  digits: bigint;
  scale: number;
}

/** The exact value of decimal text; empty text, a lone "." and text that is not a number are none. */
function readScaled(text: string | null | undefined): Scaled | null {
  if (text === undefined || text === null) return null;
  const match = DECIMAL.exec(text);
  if (!match) return null;
  const whole = match[2];
  const fraction = match[3] ?? "";
  if (whole === "" && fraction === "") return null;
  const magnitude = BigInt((whole || "0") + fraction);
  return { digits: match[1] === "-" ? -magnitude : magnitude, scale: fraction.length };
}

/** n / d rounded to the nearest integer, halves upward (toward +∞); d > 0. */
function divHalfUp(n: bigint, d: bigint): bigint {
  // floor((n + d/2) / d) done with doubled operands, so an odd d halves exactly.
  const num = 2n * n + d;
  const den = 2n * d;
  const q = num / den;
  return num % den !== 0n && num < 0n ? q - 1n : q;
}

/** The value times 10^places, rounded half up; none counts as 0. */
function scaledTo(value: Scaled | null, places: number): bigint {
  if (!value) return 0n;
  if (value.scale <= places) return value.digits * 10n ** BigInt(places - value.scale);
  return divHalfUp(value.digits, 10n ** BigInt(value.scale - places));
}

function paiseText(paise: bigint): AmountString {
  const negative = paise < 0n;
  const abs = negative ? -paise : paise;
  return `${negative ? "-" : ""}${abs / 100n}.${(abs % 100n).toString().padStart(2, "0")}`;
}

/** Decimal text in integer paise, halves rounded upward; empty, "." or non-numeric text counts as 0. */
export function toPaise(amount: string | null | undefined): number {
  return Number(scaledTo(readScaled(amount), 2));
}

/** Whether the text is usable as a number: a cell holding only "." (or junk) is not. */
export function isNumericText(text: string): boolean {
  return readScaled(text) !== null;
}

/** p paise at b hundredths of a percent, halved when `halves` (one of CGST/SGST), half up to the paisa. */
function taxPaise(p: bigint, b: bigint, halves: boolean): bigint {
  if (p <= 0n || b <= 0n) return 0n;
  return halves ? (p * b + 10000n) / 20000n : (p * b + 5000n) / 10000n;
}

function paiseOf(text: string | null | undefined): bigint {
  return scaledTo(readScaled(text), 2);
}

/** The amount times the rate percent, rounded half up to the paisa; 0.00 unless both are above zero. */
export function percentOf(amount: string | null | undefined, ratePct: string | null | undefined): AmountString {
  return paiseText(taxPaise(paiseOf(amount), paiseOf(ratePct), false));
}

/**
 * The tax of one line. Within a state CGST and SGST are each half the GST worked
 * on the full rate (so 0.25 % gives 1.25 + 1.25 on 1,000.00, like its IGST of
 * 2.50, rather than two halves rounded up to 0.13 % each).
 */
export function computeGstLine(
  taxable: string | null | undefined,
  gstRatePct: string | null | undefined,
  cessRatePct: string | null | undefined,
  kind: SupplyType,
): GstLineTax {
  const p = paiseOf(taxable);
  const b = paiseOf(gstRatePct);
  const half = kind === "intra" ? paiseText(taxPaise(p, b, true)) : "0.00";
  return {
    taxableValue: paiseText(p),
    cgst: half,
    sgst: half,
    igst: kind === "intra" ? "0.00" : paiseText(taxPaise(p, b, false)),
    cess: paiseText(taxPaise(p, paiseOf(cessRatePct), false)),
  };
}

/** Quantity times rate less discount, in paise, never below zero (decimal exact, half up). */
export function lineTaxablePaise(quantity: string, rate: string, discount: string): bigint {
  const q = readScaled(quantity);
  const r = readScaled(rate);
  let gross = 0n;
  if (q && r) gross = divHalfUp(q.digits * r.digits * 100n, 10n ** BigInt(q.scale + r.scale));
  const net = gross - paiseOf(discount);
  return net < 0n ? 0n : net;
}

export function lineTaxable(quantity: string, rate: string, discount: string): AmountString {
  return paiseText(lineTaxablePaise(quantity, rate, discount));
}

/** The total rounded to the whole rupee (50 paise go up) and the round-off that takes it there. */
export function roundInvoiceTotal(total: string | null | undefined): { grand: AmountString; roundOff: AmountString } {
  const t = paiseOf(total);
  const g = divHalfUp(t, 100n) * 100n;
  return { grand: paiseText(g), roundOff: paiseText(g - t) };
}

/** "07 - Delhi"; "—" for none; a code outside the table as it is. */
export function formatPlaceOfSupply(code: StateCode | null | undefined): string {
  if (code === undefined || code === null || code === "") return "—";
  const name = STATE_NAMES.get(code);
  return name === undefined ? code : `${code} - ${name}`;
}

/** The party's state: its address state, else the GSTIN's first two characters, else the fallback. */
export function partyStateCode(
  party: Pick<Ledger, "gstin" | "address"> | null | undefined,
  fallback: StateCode,
): StateCode {
  const stateCode = party?.address?.stateCode;
  if (typeof stateCode === "string" && stateCode !== "") return stateCode;
  const gstin = party?.gstin;
  if (typeof gstin === "string" && gstin !== "") return gstin.slice(0, 2);
  return fallback;
}

export function supplyKind(placeOfSupply: StateCode, home: StateCode): SupplyType {
  return placeOfSupply === home ? "intra" : "inter";
}

export interface SupplyInputs {
  /** The selected company's record, when loaded. */
  company: { stateCode: string | null } | null | undefined;
  /** The party's ledger record, when loaded. */
  party: Pick<Ledger, "gstin" | "address"> | null | undefined;
  override: SupplyType | null;
}

export interface SupplyFacts {
  home: StateCode;
  placeOfSupply: StateCode;
  kind: SupplyType;
}

/** Home state, place of supply and supply kind of an invoice from what is loaded so far. */
export function deriveSupply({ company, party, override }: SupplyInputs): SupplyFacts {
  const home = company && company.stateCode ? company.stateCode : DEFAULT_HOME_STATE;
  const placeOfSupply = party ? partyStateCode(party, home) : home;
  const kind = override ?? (party ? supplyKind(placeOfSupply, home) : "intra");
  return { home, placeOfSupply, kind };
}

export interface InvoiceTotals {
  taxable: AmountString;
  cgst: AmountString;
  sgst: AmountString;
  igst: AmountString;
  cess: AmountString;
  /** Taxable value plus every tax. */
  total: AmountString;
  grand: AmountString;
  roundOff: AmountString;
}

/** Sums of the lines' figures and the grand total with or without rounding. */
export function invoiceTotals(lines: ReadonlyArray<GstLineTax>, roundOff: boolean): InvoiceTotals {
  let taxable = 0n;
  let cgst = 0n;
  let sgst = 0n;
  let igst = 0n;
  let cess = 0n;
  for (const line of lines) {
    taxable += paiseOf(line.taxableValue);
    cgst += paiseOf(line.cgst);
    sgst += paiseOf(line.sgst);
    igst += paiseOf(line.igst);
    cess += paiseOf(line.cess);
  }
  const total = paiseText(taxable + cgst + sgst + igst + cess);
  const rounded = roundOff ? roundInvoiceTotal(total) : { grand: total, roundOff: "0.00" };
  return {
    taxable: paiseText(taxable),
    cgst: paiseText(cgst),
    sgst: paiseText(sgst),
    igst: paiseText(igst),
    cess: paiseText(cess),
    total,
    ...rounded,
  };
}

/** Decimal text with a fixed number of places, half up; none for empty or non-numeric text. */
export function fixedDecimal(text: string, places: number): string | null {
  const value = readScaled(text);
  if (!value) return null;
  const scaled = scaledTo(value, places);
  const negative = scaled < 0n;
  const digits = (negative ? -scaled : scaled).toString().padStart(places + 1, "0");
  const head = digits.slice(0, digits.length - places);
  return `${negative ? "-" : ""}${places > 0 ? `${head}.${digits.slice(-places)}` : head}`;
}

/** A decimal text in its shortest form (2.0000 → 2, 18.00 → 18); "" for empty or non-numeric text. */
export function trimDecimal(text: string | null | undefined): string {
  const value = readScaled(text);
  if (!value) return "";
  let { digits, scale } = value;
  while (scale > 0 && digits % 10n === 0n) {
    digits /= 10n;
    scale -= 1;
  }
  const negative = digits < 0n;
  const abs = (negative ? -digits : digits).toString().padStart(scale + 1, "0");
  const head = abs.slice(0, abs.length - scale);
  return `${negative ? "-" : ""}${scale > 0 ? `${head}.${abs.slice(-scale)}` : head}`;
}
