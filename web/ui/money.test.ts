import { describe, expect, it } from "vitest";
import {
  addAmounts,
  amountDifference,
  compareAmounts,
  formatAmount,
  formatQuantity,
  formatRupees,
  isZeroAmount,
  normalizeAmountInput,
  subtractAmounts,
  sumAmounts,
} from "./money";

describe("formatAmount", () => {
  it.each<[unknown, string]>([
    [999, "999.00"],
    [1500, "1,500.00"],
    [100000, "1,00,000.00"],
    ["1234567.5", "12,34,567.50"],
    [12345678901, "12,34,56,78,901.00"],
    [-1500, "-1,500.00"],
    [99999.999, "1,00,000.00"],
    ["12.5abc", "12.50"],
    ["  42", "42.00"],
    ["1e3", "1,000.00"],
    ["0x1A", "0.00"],
    [0, "0.00"],
    ["0.00", "0.00"],
    [-0, "0.00"],
    // rounds the shortest decimal text, halves away from zero
    ["1.005", "1.01"],
    [1.005, "1.01"],
    [-1.005, "-1.01"],
    [0.125, "0.13"],
    [-0.125, "-0.13"],
    [2.675, "2.68"],
    [0.004, "0.00"],
    // a value that rounds to nothing loses its sign
    [-0.004, "0.00"],
    ["-0.005", "-0.01"],
    [1.5e-7, "0.00"],
    [1e21, "1,00,00,00,00,00,00,00,00,00,000.00"],
    [null, "—"],
    [undefined, "—"],
    ["", "—"],
    ["abc", "—"],
    [".", "—"],
    [Infinity, "—"],
    ["Infinity", "—"],
    [-Infinity, "—"],
    [Number.NaN, "—"],
  ])("%j shows %s", (value, shown) => {
    expect(formatAmount(value as never)).toBe(shown);
  });
});

describe("formatRupees", () => {
  it.each<[unknown, string]>([
    [1234567.5, "₹ 12,34,567.50"],
    ["0", "₹ 0.00"],
    ["", "—"],
    [null, "—"],
    ["abc", "—"],
  ])("%j shows %s", (value, shown) => {
    expect(formatRupees(value as never)).toBe(shown);
  });
});

describe("paise arithmetic", () => {
  it.each<[string, string, string, string]>([
    ["add", "12.34", "0.66", "13.00"],
    ["add", "0.1", "0.2", "0.30"],
    ["add", "", "5", "5.00"],
    ["add", "1.005", "0", "1.00"], // 1.005 × 100 is just below 100.5 in binary
    ["add", "0.125", "0", "0.13"], // 12.5 exactly: goes up
    ["add", "-0.125", "0", "-0.12"], // minus half a paisa goes toward +∞
    ["add", "-0.005", "0", "0.00"],
    ["add", "-0.004", "", "0.00"],
    ["sub", "5", "7.5", "-2.50"],
    ["sub", "1", "1", "0.00"],
    ["sub", "0", "0.004", "0.00"],
    ["sub", "0.10", "0.30", "-0.20"],
    ["diff", "3", "5.25", "2.25"],
    ["diff", "5.25", "3", "2.25"],
    ["diff", "1", "1", "0.00"],
    ["add", "99999999999.99", "0.01", "100000000000.00"],
    // whole paise are added exactly, also past the binary range of exact integers
    ["add", "90071992547409.92", "0.01", "90071992547409.93"],
    // paise beyond the binary range count as no number
    ["add", "1e307", "5", "5.00"],
    ["sub", "5", "-1e308", "5.00"],
  ])("%s %s and %s gives %s", (op, a, b, result) => {
    const fn = { add: addAmounts, sub: subtractAmounts, diff: amountDifference }[op]!;
    expect(fn(a, b)).toBe(result);
  });

  it.each<[string, string, number]>([
    ["10", "10.00", 0],
    ["0.004", "0", 0],
    ["0.006", "0", 1],
    ["-1", "0", -1],
    ["", "0.00", 0],
    ["2.50", "10", -1],
  ])("compareAmounts %s and %s gives %i", (a, b, result) => {
    expect(compareAmounts(a, b)).toBe(result);
  });

  it("sums lists, skipping what is not a number and counting empty entries as zero", () => {
    expect(sumAmounts(["1.10", "", "x", "2.20"])).toBe("3.30");
    expect(sumAmounts([])).toBe("0.00");
    expect(sumAmounts(["-0.001", "0"])).toBe("0.00");
    expect(sumAmounts(Array.from({ length: 10 }, () => "0.1"))).toBe("1.00");
    expect(sumAmounts(["5", "Infinity", null, undefined])).toBe("5.00");
    expect(sumAmounts(["1e307", "5"])).toBe("5.00");
  });

  it("adds totals beyond the binary range without overflowing or failing", () => {
    expect(addAmounts("1e306", "1e306")).toMatch(/^2\d{306}\.\d\d$/);
    expect(amountDifference("-1e306", "1e306")).toMatch(/^2\d{306}\.\d\d$/);
    expect(subtractAmounts("-1e306", "1e306")).toMatch(/^-2\d{306}\.\d\d$/);
    expect(sumAmounts(["1e306", "1e306", "1e306"])).toMatch(/^3\d{306}\.\d\d$/);
    expect(compareAmounts("1e306", "1.5e306")).toBe(-1);
  });
});

describe("isZeroAmount", () => {
  it.each<[unknown, boolean]>([
    [null, true],
    [undefined, true],
    ["", true],
    ["0.00", true],
    [0, true],
    [-0, true],
    ["-0", true],
    ["abc", true],
    [Infinity, true],
    ["0.01", false],
    ["0.001", false],
    [-5, false],
    ["12.5abc", false],
  ])("%j → %s", (value, zero) => {
    expect(isZeroAmount(value as never)).toBe(zero);
  });
});

describe("normalizeAmountInput", () => {
  it.each<[string, string]>([
    ["1,234.5", "1234.50"],
    ["₹ 50", "50.00"],
    ["-7", "7.00"],
    ["12", "12.00"],
    [".5", "0.50"],
    ["007", "7.00"],
    ["0.125", "0.13"], // exactly halfway in binary: up
    ["1.005", "1.00"], // binary value just below 1.005
    ["2.675", "2.67"],
    ["1.2.3", "1.20"],
    ["12,34,567.505", "1234567.50"], // binary value just below the half
    ["12,34,567.5051", "1234567.51"],
    ["5.", "5.00"],
    ["1e3", "13.00"], // the letter goes before reading
    ["1" + "0".repeat(22), "10000000000000000000000.00"],
    ["", ""],
    [".", ""],
    ["abc", ""],
    ["..5", ""],
    ["-", ""],
  ])("%j → %j", (typed, result) => {
    expect(normalizeAmountInput(typed)).toBe(result);
  });
});

describe("formatQuantity", () => {
  it.each<[unknown, string]>([
    ["1250.1234", "1,250.1234"],
    ["1250.1230", "1,250.123"],
    ["1250.1000", "1,250.10"],
    ["1250.0000", "1,250.00"],
    ["1250", "1,250.00"],
    [12.5, "12.50"],
    ["0.0005", "0.0005"],
    ["0.0000", "0.00"],
    ["1250000.5", "12,50,000.50"],
    ["-3.25", "-3.25"],
    // beyond four decimals it rounds, halves away from zero, and may carry
    ["1.23456", "1.2346"],
    ["9999.99995", "10,000.00"],
    ["-0.00004", "0.00"],
    [null, "—"],
    ["", "—"],
    ["abc", "—"],
  ])("%s shows as %s", (value, shown) => {
    expect(formatQuantity(value as string)).toBe(shown);
  });
});
