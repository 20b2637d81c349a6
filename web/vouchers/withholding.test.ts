import { describe, expect, it } from "vitest";
import type { TdsSection } from "@/api";
import { newEntryRow, type EntryRow } from "./entries";
import {
  EMPTY_CHOICES,
  baseTotal,
  partyLedgers,
  resolveWithholding,
  withholdingAmount,
  withholdingKindFor,
  type WithholdingChoices,
} from "./withholding";

describe("withholdingKindFor", () => {
  it.each([
    ["payment", "tds"],
    ["journal", "tds"],
    ["purchase", "tds"],
    ["debit_note", "tds"],
    ["sales", "tcs"],
    ["credit_note", "tcs"],
    ["receipt", null],
    ["contra", null],
    ["toString", null],
  ])("%s → %s", (base, kind) => expect(withholdingKindFor(base)).toBe(kind));
});

describe("withholdingAmount", () => {
  it.each([
    ["100000.00", "10", "10000.00"],
    ["123.45", "2", "2.47"],
    ["0.50", "1", "0.01"], // half a paisa goes up
    ["0.49", "1", "0.00"],
    ["105.00", "0.10", "0.11"], // 10.5 paise
    ["1.15", "10", "0.12"], // 11.5 paise, a half in decimal
    ["", "10", "0.00"],
    ["100.00", "0", "0.00"],
    ["100.00", "", "0.00"],
    ["100.00", "abc", "0.00"],
    ["100.00", "1.2.3", "1.20"], // read as far as it parses
    ["45000.00", "1.00", "450.00"],
  ])("%s at %s %% is %s", (base, rate, expected) => expect(withholdingAmount(base, rate)).toBe(expected));
});

const section = (over: Partial<TdsSection>): TdsSection => ({
  id: "s1",
  code: "194J",
  nature: "Fees",
  sectionType: "tds",
  ratePct: "10.00",
  thresholdSingle: null,
  thresholdAnnual: null,
  isActive: true,
  ...over,
});
const SECTIONS = [
  section({}),
  section({ id: "s2", code: "194C", ratePct: "1.00", thresholdSingle: "30000.00" }),
  section({ id: "s3", code: "194A", isActive: false }),
  section({ id: "t1", code: "206C", sectionType: "tcs", ratePct: "0.10" }),
];

function r(drCr: "dr" | "cr", amount: string, ledger: string | null): EntryRow {
  return { ...newEntryRow(drCr), amount, ledger: ledger ? { id: ledger, name: ledger.toUpperCase() } : null };
}
const on = (over: Partial<WithholdingChoices> = {}): WithholdingChoices => ({
  ...EMPTY_CHOICES,
  on: true,
  sectionId: "s1",
  // A rate given here was typed while s1 was chosen, unless the case says otherwise.
  ...(over.rate !== undefined ? { rateFor: "s1" } : {}),
  ...over,
});

describe("party and base", () => {
  const rows = [r("dr", "60000.00", "rent"), r("dr", "40000.00", "rent2"), r("cr", "90000.00", "landlord"), r("cr", "10000.00", "landlord"), r("cr", "", null)];
  it("TDS takes the party from distinct Cr ledgers and the base from Dr amounts; TCS the other way", () => {
    expect(partyLedgers(rows, "tds").map((l) => l.id)).toEqual(["landlord"]);
    expect(baseTotal(rows, "tds")).toBe("100000.00");
    expect(partyLedgers(rows, "tcs").map((l) => l.id)).toEqual(["rent", "rent2"]);
    expect(baseTotal(rows, "tcs")).toBe("100000.00");
  });
});

describe("resolveWithholding", () => {
  const payment = [r("dr", "100000.00", "fees"), r("cr", "100000.00", "consultant")];

  it("follows the rows: base, the section's rate and the first party ledger; preview 10,000.00", () => {
    const out = resolveWithholding(on(), "tds", SECTIONS, payment);
    expect(out.offered.map((s) => s.id)).toEqual(["s1", "s2"]);
    expect(out).toMatchObject({ base: "100000.00", rate: "10.00", deductee: "consultant", amount: "10000.00" });
    expect(out.block).toEqual({ sectionId: "s1", baseAmount: "100000.00", overrideRatePct: null, deducteeLedgerId: "consultant" });
  });

  it.each<[string, Partial<WithholdingChoices>, Partial<ReturnType<typeof resolveWithholding>["block"]> | null]>([
    ["switched off gives null", { on: false }, null],
    ["no section gives null", { sectionId: "" }, null],
    ["a rate of 2 against 10.00 is an override", { rate: "2" }, { overrideRatePct: "2" }],
    ["the section's own text is no override", { rate: "10.00" }, { overrideRatePct: null }],
    ["10 against 10.00 counts as different", { rate: "10" }, { overrideRatePct: "10" }],
    ["a rate typed for another section is no override", { rate: "1.00", rateFor: "s2" }, { overrideRatePct: null }],
    ["an emptied box sends no override", { rate: "" }, { overrideRatePct: null }],
    ["an edited base stays", { base: "5000.00", baseEdited: true }, { baseAmount: "5000.00" }],
    ["an edited empty base is sent as null", { base: "", baseEdited: true }, { baseAmount: null }],
    ["a chosen deductee among the party rows stays", { deductee: "consultant" }, { deducteeLedgerId: "consultant" }],
    ["a deductee no longer among the party rows is chosen again", { deductee: "gone" }, { deducteeLedgerId: "consultant" }],
  ])("%s", (_case, choices, block) => {
    const out = resolveWithholding(on(choices), "tds", SECTIONS, payment);
    if (block === null) expect(out.block).toBeNull();
    else expect(out.block).toMatchObject(block);
  });

  it("leaves the base empty while the base total is zero, and names no deductee without party rows", () => {
    const out = resolveWithholding(on(), "tds", SECTIONS, [r("dr", "", "fees")]);
    expect(out.base).toBe("");
    expect(out.parties).toEqual([]);
    expect(out.block).toEqual({ sectionId: "s1", baseAmount: null, overrideRatePct: null, deducteeLedgerId: null });
  });

  it("below the single threshold previews nothing but still gives the block", () => {
    const rows = [r("dr", "20000.00", "labour"), r("cr", "20000.00", "contractor")];
    const out = resolveWithholding(on({ sectionId: "s2" }), "tds", SECTIONS, rows);
    expect(out.belowThreshold).toBe(true);
    expect(out.block).toMatchObject({ sectionId: "s2", baseAmount: "20000.00" });
  });

  it("a sales voucher (TCS) takes its party from the Dr rows and offers only TCS sections", () => {
    const rows = [r("dr", "500000.00", "buyer"), r("cr", "500000.00", "sales")];
    const out = resolveWithholding(on({ sectionId: "t1" }), "tcs", SECTIONS, rows);
    expect(out.offered.map((s) => s.id)).toEqual(["t1"]);
    expect(out).toMatchObject({ deductee: "buyer", base: "500000.00", amount: "500.00" });
  });
});
