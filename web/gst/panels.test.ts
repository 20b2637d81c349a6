import { describe, expect, it } from "vitest";
import type { Currency, TdsSection } from "@/api";
import { defaultExchangeRate, forexReport, resolveInvoiceTds, tdsChoicesFrom } from "./panels";
import { bestHitIndex } from "./bestHit";

describe("defaultExchangeRate", () => {
  const rates = [
    { id: "a", rateDate: "2026-04-10", rate: "83.500000" },
    { id: "b", rateDate: "2026-03-01", rate: "82.900000" },
  ];
  it.each([
    ["2026-04-05", "82.900000"], // the first listed on or before the date
    ["2026-04-10", "83.500000"],
    ["2026-02-01", "83.500000"], // none on or before: the first listed
  ])("on %s is %s", (date, rate) => {
    expect(defaultExchangeRate(rates, date)).toBe(rate);
  });
  it("is none without rates", () => {
    expect(defaultExchangeRate([], "2026-04-05")).toBeNull();
  });
});

describe("forexReport", () => {
  const usd: Currency = { id: "u", code: "USD", name: "US Dollar", symbol: "$", decimalPlaces: 2, isBase: false, isActive: true };
  it.each([
    [true, usd, "83.25", { block: { currencyCode: "USD", rate: "83.250000" }, rate: 83.25 }],
    [true, usd, "0", { block: { currencyCode: "USD", rate: null }, rate: null }],
    [true, usd, "", { block: { currencyCode: "USD", rate: null }, rate: null }],
    [true, usd, ".", { block: { currencyCode: "USD", rate: null }, rate: null }],
    [false, usd, "83.25", { block: null, rate: null }],
    [true, null, "83.25", { block: null, rate: null }],
  ])("switched %s, %j at %j", (on, currency, text, expected) => {
    expect(forexReport(on, currency, text)).toMatchObject(expected);
  });
});

describe("resolveInvoiceTds", () => {
  const section: TdsSection = {
    id: "s1", code: "194Q", nature: "Purchase of goods", sectionType: "tds", ratePct: "1.00",
    thresholdSingle: "50000.00", thresholdAnnual: null, isActive: true,
  };
  const party = { id: "p1" };
  const on = { ...tdsChoicesFrom(null), on: true, sectionId: "s1" };

  it.each([
    ["", null], // empty box: the section's rate, no override
    ["1.00", null], // the same text as the section's
    ["1", "1"], // the same number written otherwise is sent
    ["2", "2"],
  ])("rate box %j sends override %j", (rate, override) => {
    expect(resolveInvoiceTds({ ...on, rate }, [section], "100000.00", party).block?.overrideRatePct).toBe(override);
  });

  it("follows the taxable total until the base box reports, and flags a base below the threshold", () => {
    const following = resolveInvoiceTds(on, [section], "20000.00", party);
    expect(following).toMatchObject({ base: "20000.00", rate: "1.00", belowThreshold: true });
    expect(following.block).toEqual({ sectionId: "s1", baseAmount: "20000.00", overrideRatePct: null, deducteeLedgerId: "p1" });
    expect(resolveInvoiceTds(on, [section], "0.00", party).base).toBe("");
    const edited = resolveInvoiceTds({ ...on, base: "60000.00", baseEdited: true }, [section], "20000.00", party);
    expect(edited).toMatchObject({ base: "60000.00", belowThreshold: false });
  });

  it("reports nothing without a party, a section or the switch", () => {
    expect(resolveInvoiceTds(on, [section], "100.00", null).block).toBeNull();
    expect(resolveInvoiceTds({ ...on, sectionId: "" }, [section], "100.00", party).block).toBeNull();
    expect(resolveInvoiceTds({ ...on, on: false }, [section], "100.00", party).block).toBeNull();
  });

  it("starts from a stored block with its base counted as entered", () => {
    expect(tdsChoicesFrom({ sectionId: "s1", baseAmount: "5000.00", overrideRatePct: "2.00", deducteeLedgerId: "p1" })).toEqual({
      on: true, sectionId: "s1", base: "5000.00", baseEdited: true, rate: "2.00",
    });
  });
});

describe("bestHitIndex", () => {
  const names = ["Toner Cartridge Black", "Cartridge", "Ink Cartridge", "Cartridge Holder", "Recartridge kit"];
  it.each([
    ["cartridge", 1], // exact
    ["cart", 1], // starts with, the first such in the list
    ["cartridge h", 3],
    ["black", 0], // word start
    ["artrid", 0], // anywhere
    ["zzz", 0], // none: the server's first
    ["", 0],
  ])("%j → %d", (typed, index) => {
    expect(bestHitIndex(names, typed)).toBe(index);
  });
});
