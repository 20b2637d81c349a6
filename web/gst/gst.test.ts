import { describe, expect, it } from "vitest";
import {
  GST_RATE_OPTIONS,
  GST_STATE_CODES,
  computeGstLine,
  deriveSupply,
  fixedDecimal,
  formatPlaceOfSupply,
  invoiceTotals,
  lineTaxable,
  partyStateCode,
  percentOf,
  roundInvoiceTotal,
  supplyKind,
  toPaise,
  trimDecimal,
} from "./gst";

describe("toPaise", () => {
  it.each([
    ["1.005", 101], // binary floating point gives 100
    ["0.285", 29], // and 28 here
    ["1180.50", 118050],
    ["", 0],
    [".", 0],
    ["abc", 0],
    ["12", 1200],
    [".5", 50],
    ["-0.005", 0], // halves go upward
    ["-1.006", -101],
    ["99999999999.99", 9999999999999],
  ])("%j is %d paise", (text, paise) => {
    expect(toPaise(text)).toBe(paise);
  });
});

describe("percentOf", () => {
  it.each([
    ["100.00", "18", "18.00"],
    ["999.99", "18", "180.00"],
    ["0.05", "18", "0.01"],
    ["0.25", "2", "0.01"],
    ["0.24", "2", "0.00"],
    ["0.00", "18", "0.00"],
    ["-100.00", "18", "0.00"],
    ["100.00", "0", "0.00"],
    ["100.00", "", "0.00"],
    ["100.00", "-5", "0.00"],
    ["100.00", ".", "0.00"],
    // far beyond the safe integer range of a double, still to the paisa
    ["12345678901234.56", "18", "2222222202222.22"],
  ])("%s at %s %% is %s", (amount, rate, tax) => {
    expect(percentOf(amount, rate)).toBe(tax);
  });
});

describe("computeGstLine on 1,000.00", () => {
  const z = "0.00";
  it.each([
    ["18", "intra", { cgst: "90.00", sgst: "90.00", igst: z }],
    ["18", "inter", { cgst: z, sgst: z, igst: "180.00" }],
    ["5", "intra", { cgst: "25.00", sgst: "25.00", igst: z }],
    ["5", "inter", { cgst: z, sgst: z, igst: "50.00" }],
    ["0", "intra", { cgst: z, sgst: z, igst: z }],
    ["0", "inter", { cgst: z, sgst: z, igst: z }],
    // each half is worked on the full rate: 1.25 + 1.25 like the IGST, not 1.30 + 1.30
    ["0.25", "intra", { cgst: "1.25", sgst: "1.25", igst: z }],
    ["0.25", "inter", { cgst: z, sgst: z, igst: "2.50" }],
    ["", "intra", { cgst: z, sgst: z, igst: z }],
    ["", "inter", { cgst: z, sgst: z, igst: z }],
  ] as const)("GST %s %% %s", (rate, kind, taxes) => {
    expect(computeGstLine("1000.00", rate, "0", kind)).toEqual({ taxableValue: "1000.00", cess: z, ...taxes });
  });

  it("charges cess in both kinds and writes the taxable value with two decimals", () => {
    expect(computeGstLine("1000", "28", "12", "intra")).toEqual({
      taxableValue: "1000.00", cgst: "140.00", sgst: "140.00", igst: "0.00", cess: "120.00",
    });
    expect(computeGstLine("", "18", "1", "inter").taxableValue).toBe("0.00");
  });

  it("rounds each half of an odd paisa upward", () => {
    // 0.05 at 18 %: 0.9 paisa in all, 0.45 per half → each rounds to 0.00; IGST 0.01
    expect(computeGstLine("0.05", "18", "0", "intra")).toMatchObject({ cgst: "0.00", sgst: "0.00" });
    expect(computeGstLine("0.05", "18", "0", "inter").igst).toBe("0.01");
    // 0.25 at 2 %: half a paisa per half → each half goes up
    expect(computeGstLine("0.50", "2", "0", "intra")).toMatchObject({ cgst: "0.01", sgst: "0.01" });
  });
});

describe("lineTaxable", () => {
  it.each([
    ["2", "50", "", "100.00"],
    ["3", "33.333", "", "100.00"], // 9,999.9 paise
    ["3", "33.333", "10", "90.00"],
    ["1", "5", "10", "0.00"],
    ["", "50", "", "0.00"],
    ["2", "", "", "0.00"],
    ["1.5", "0.335", "", "0.50"], // 50.25 paise
    ["0.001", "5", "", "0.01"], // half a paisa goes up
    [".", "50", "", "0.00"],
  ])("qty %j × rate %j less %j is %s", (q, r, d, taxable) => {
    expect(lineTaxable(q, r, d)).toBe(taxable);
  });
});

describe("roundInvoiceTotal", () => {
  it.each([
    ["1180.50", "1181.00", "0.50"],
    ["1180.49", "1180.00", "-0.49"],
    ["1180.00", "1180.00", "0.00"],
    ["0.49", "0.00", "-0.49"],
    ["", "0.00", "0.00"],
  ])("%s → %s (%s)", (total, grand, roundOff) => {
    expect(roundInvoiceTotal(total)).toEqual({ grand, roundOff });
  });
});

describe("invoiceTotals", () => {
  it("sums the lines in paise and rounds only when asked", () => {
    const lines = [computeGstLine("1000.00", "18", "0", "intra"), computeGstLine("0.49", "0", "0", "intra")];
    expect(invoiceTotals(lines, true)).toMatchObject({ taxable: "1000.49", total: "1180.49", grand: "1180.00", roundOff: "-0.49" });
    expect(invoiceTotals(lines, false)).toMatchObject({ grand: "1180.49", roundOff: "0.00" });
  });
});

describe("state codes and place of supply", () => {
  it("holds 40 states without 25, and the slabs in order", () => {
    expect(GST_STATE_CODES).toHaveLength(40);
    expect(GST_STATE_CODES.some((s) => s.code === "25")).toBe(false);
    expect(GST_RATE_OPTIONS).toEqual(["0", "0.25", "3", "5", "12", "18", "28"]);
  });

  it.each([
    ["07", "07 - Delhi"],
    ["96", "96 - Other Country"],
    ["25", "25"],
    ["", "—"],
    [null, "—"],
    [undefined, "—"],
  ])("label of %j is %j", (code, label) => {
    expect(formatPlaceOfSupply(code)).toBe(label);
  });

  it.each([
    [{ gstin: "29ABCDE1234F1Z5", address: { stateCode: "07" } }, "07"],
    [{ gstin: "29ABCDE1234F1Z5", address: { stateCode: "" } }, "29"],
    [{ gstin: "29ABCDE1234F1Z5", address: null }, "29"],
    [{ gstin: "", address: null }, "27"],
    [{ gstin: null }, "27"],
    [null, "27"],
  ])("partyStateCode(%j) is %s", (party, code) => {
    expect(partyStateCode(party, "27")).toBe(code);
  });

  it("derives home, place of supply and kind from what is loaded", () => {
    const karnataka = { gstin: "29ABCDE1234F1Z5", address: null };
    expect(supplyKind("29", "29")).toBe("intra");
    expect(deriveSupply({ company: undefined, party: karnataka, override: null })).toEqual({ home: "27", placeOfSupply: "29", kind: "inter" });
    expect(deriveSupply({ company: { stateCode: "29" }, party: karnataka, override: null }).kind).toBe("intra");
    expect(deriveSupply({ company: { stateCode: null }, party: null, override: null })).toEqual({ home: "27", placeOfSupply: "27", kind: "intra" });
    expect(deriveSupply({ company: { stateCode: "29" }, party: karnataka, override: "inter" }).kind).toBe("inter");
  });
});

describe("decimal text", () => {
  it.each([
    ["2.0000", "2"],
    ["18.00", "18"],
    ["0.2500", "0.25"],
    ["0", "0"],
    ["", ""],
    [".", ""],
    ["x", ""],
  ])("trimDecimal(%j) is %j", (text, trimmed) => {
    expect(trimDecimal(text)).toBe(trimmed);
  });

  it.each([
    ["2", 4, "2.0000"],
    ["33.33335", 4, "33.3334"],
    ["1.005", 2, "1.01"],
    [".5", 2, "0.50"],
    ["", 2, null],
    [".", 4, null],
  ])("fixedDecimal(%j, %d) is %j", (text, places, fixed) => {
    expect(fixedDecimal(text, places)).toBe(fixed);
  });
});
