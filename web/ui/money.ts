// Money and decimal figures as the whole client reads, combines and shows them.
//
// Amounts travel as two-decimal text (`AmountString`). Sums and comparisons are
// worked in integer paise; display rounding works on the shortest decimal text
// of the number; typed input is rounded on its exact binary value. The three
// roundings differ on purpose and each function keeps to its own.

/** Money as decimal text with exactly two decimals, no sign, no grouping ("1234.50"); "" when unset. */
export type AmountString = string;

/** What the display and zero checks accept: a number, decimal text, or nothing. */
export type AmountLike = number | string | null | undefined;

/** The placeholder shown for a missing value. */
export const EMPTY_DISPLAY = "—";

/**
 * Reads text by the decimal-prefix rule: leading white space skipped, the longest
 * prefix that forms a decimal number taken and the rest ignored ("12.5abc" is
 * 12.5, "1e3" is 1000, "0x1A" is 0). Text that starts with no number gives NaN;
 * "Infinity" gives an infinite value.
 */
export function readDecimal(text: string): number {
  return Number.parseFloat(text);
}

function toNumber(value: number | string): number {
  return typeof value === "number" ? value : readDecimal(value);
}

/**
 * Paise of one operand, as an exact integer; absent or empty counts as 0. Text
 * that is not a finite number, or whose paise are beyond the binary range, gives
 * null. The sums are then made on big integers, so no total overflows or loses
 * a paisa however large.
 */
function toPaise(value: string | null | undefined): bigint | null {
  if (value === undefined || value === null || value === "") return 0n;
  const amount = readDecimal(value);
  if (!Number.isFinite(amount)) return null;
  // Math.round goes up on an exact half (toward +∞), so minus half a paisa is 0.
  const paise = Math.round(amount * 100);
  return Number.isFinite(paise) ? BigInt(paise) : null;
}

/** Operands of the two-operand functions: text that is not a number counts as 0. */
function operandPaise(value: string | null | undefined): bigint {
  return toPaise(value) ?? 0n;
}

function fromPaise(total: bigint): AmountString {
  const negative = total < 0n;
  const abs = negative ? -total : total;
  const rupees = abs / 100n;
  const rest = (abs % 100n).toString().padStart(2, "0");
  return `${negative ? "-" : ""}${rupees}.${rest}`;
}

export function addAmounts(a?: string | null, b?: string | null): AmountString {
  return fromPaise(operandPaise(a) + operandPaise(b));
}

export function subtractAmounts(a?: string | null, b?: string | null): AmountString {
  return fromPaise(operandPaise(a) - operandPaise(b));
}

export function compareAmounts(a?: string | null, b?: string | null): -1 | 0 | 1 {
  const pa = operandPaise(a);
  const pb = operandPaise(b);
  return pa === pb ? 0 : pa > pb ? 1 : -1;
}

/** Total of a list; absent or empty entries count as 0, entries that are not numbers are skipped. */
export function sumAmounts(values: ReadonlyArray<string | null | undefined>): AmountString {
  let total = 0n;
  for (const value of values) total += toPaise(value) ?? 0n;
  return fromPaise(total);
}

export function amountDifference(a?: string | null, b?: string | null): AmountString {
  const difference = operandPaise(a) - operandPaise(b);
  return fromPaise(difference < 0n ? -difference : difference);
}

export function isZeroAmount(value: AmountLike): boolean {
  if (value === undefined || value === null || value === "") return true;
  const amount = toNumber(value);
  return !Number.isFinite(amount) || amount === 0;
}

/** Groups the digits of a non-negative integer text the Indian way: 12,34,56,78,901. */
export function groupIndian(digits: string): string {
  if (digits.length <= 3) return digits;
  const head = digits.slice(0, -3);
  const tail = digits.slice(-3);
  return `${head.replace(/\B(?=(\d{2})+$)/g, ",")},${tail}`;
}

/**
 * Rounds the magnitude of a finite number to the given number of decimals, halves away
 * from zero, treating the number as its shortest round-trip decimal text (so 1.005 rounds
 * as the decimal 1.005). Answers the result scaled by 10^places as a big integer.
 */
function roundShortest(magnitude: number, places: number): bigint {
  const match = /^(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(String(magnitude));
  if (!match) return 0n;
  const digits = match[1] + (match[2] ?? "");
  const point = match[1].length + Number(match[3] ?? 0);
  let whole: string;
  let fraction: string;
  if (point <= 0) {
    whole = "0";
    fraction = "0".repeat(-point) + digits;
  } else if (point >= digits.length) {
    whole = digits + "0".repeat(point - digits.length);
    fraction = "";
  } else {
    whole = digits.slice(0, point);
    fraction = digits.slice(point);
  }
  const padded = fraction.padEnd(places + 1, "0");
  const scaled = BigInt(whole + padded.slice(0, places));
  return padded[places] >= "5" ? scaled + 1n : scaled;
}

/** A finite number rounded to `places` decimals, grouped the Indian way; -0 shows unsigned. */
function formatFixed(amount: number, places: number): { sign: string; whole: string; fraction: string } {
  const scaled = roundShortest(Math.abs(amount), places);
  const unit = 10n ** BigInt(places);
  return {
    sign: amount < 0 && scaled !== 0n ? "-" : "",
    whole: groupIndian((scaled / unit).toString()),
    fraction: (scaled % unit).toString().padStart(places, "0"),
  };
}

export function formatAmount(value: AmountLike): string {
  if (value === undefined || value === null || value === "") return EMPTY_DISPLAY;
  const amount = toNumber(value);
  if (!Number.isFinite(amount)) return EMPTY_DISPLAY;
  // A value that rounds to zero shows as 0.00, never as -0.00.
  const { sign, whole, fraction } = formatFixed(amount, 2);
  return `${sign}${whole}.${fraction}`;
}

/**
 * A quantity as it was stored: quantities are kept to four decimals, so they are shown with
 * up to four (1,250.1234, 1,250.123) and at least two (1,250.10, 1,250.00), Indian grouping,
 * "—" when there is none. Rounding to two would misstate 1.2345 kg as 1.23.
 */
export function formatQuantity(value: AmountLike): string {
  if (value === undefined || value === null || value === "") return EMPTY_DISPLAY;
  const amount = toNumber(value);
  if (!Number.isFinite(amount)) return EMPTY_DISPLAY;
  const { sign, whole, fraction } = formatFixed(amount, 4);
  return `${sign}${whole}.${fraction.replace(/0{1,2}$/, "")}`;
}

export function formatRupees(value: AmountLike): string {
  const text = formatAmount(value);
  return text === EMPTY_DISPLAY ? EMPTY_DISPLAY : `₹ ${text}`;
}

/**
 * Cleans what the user typed into an amount field: everything but digits and
 * "." is dropped (grouping, the rupee sign, blanks, a minus sign), the rest read
 * as a decimal and written with two decimals, rounding on its exact binary value
 * (only an exact binary half goes up). Answers "" when nothing usable remains.
 */
export function normalizeAmountInput(typed: string): AmountString {
  const cleaned = typed.replace(/[^0-9.]/g, "");
  if (cleaned === "" || cleaned === ".") return "";
  const amount = readDecimal(cleaned);
  if (!Number.isFinite(amount)) return "";
  // toFixed rounds on the exact binary value and takes the larger neighbour on a tie;
  // above 1e21 it would switch to exponent form, but such values are whole numbers.
  return amount < 1e21 ? amount.toFixed(2) : `${BigInt(amount)}.00`;
}
