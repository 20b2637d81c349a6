import { describe, expect, it } from "vitest";
import { ApiError, unknownOutcomeText } from "@/api";
import {
  budgetAmountText,
  budgetCreateBody,
  budgetTargetName,
  budgetUpdateBody,
  checkBudgetForm,
  checkCurrencyForm,
  currencyCreateBody,
  currencyUpdateBody,
  emptyBudgetForm,
  emptyCostCategoryForm,
  emptyCurrencyForm,
  emptyTdsSectionForm,
  exchangeRateText,
  ledgerCreateBody,
  pagerText,
  parseNonNegativeAmount,
  tdsSectionCreateBody,
  tdsSectionUpdateBody,
} from "./forms";
import { capitalise, masterErrorText } from "./masterText";
import { flattenTree, flattenTreeNodes } from "./trees";

describe("tree flatteners", () => {
  const tree = [
    { id: "a", name: "A", children: [{ id: "a1", name: "A1", children: [{ id: "a1x", name: "A1x", children: [] }] }, { id: "a2", name: "A2", children: [] }] },
    { id: "b", name: "B", children: [] },
  ];
  it("lists every node in pre-order with its depth, over three levels", () => {
    expect(flattenTree(tree).map((i) => `${i.depth}:${i.name}`)).toEqual(["0:A", "1:A1", "2:A1x", "1:A2", "0:B"]);
    expect(flattenTree(tree, 2)[0]).toEqual({ id: "a", name: "A", depth: 2 });
    expect(flattenTreeNodes(tree).map((i) => [i.node.id, i.depth])).toEqual([["a", 0], ["a1", 1], ["a1x", 2], ["a2", 1], ["b", 0]]);
    expect(flattenTreeNodes(tree)[1].node).toBe(tree[0].children[0]);
  });
});

describe("ledger body and pager", () => {
  it.each([
    ["", "dr", { name: "Acme", groupId: "g" }],
    ["0", "cr", { name: "Acme", groupId: "g" }],
    ["0.00", "dr", { name: "Acme", groupId: "g" }],
    ["1500.00", "cr", { name: "Acme", groupId: "g", openingBalance: "1500.00", openingDrCr: "cr" }],
  ] as const)("opening %j %s", (opening, side, body) => {
    expect(ledgerCreateBody("  Acme ", "g", opening, side)).toEqual(body);
  });

  it.each([
    [{ page: 3, limit: 50, total: 120 }, "Showing 101–120 of 120"],
    [{ page: 1, limit: 50, total: 100000 }, "Showing 1–50 of 1,00,000"],
    [{ page: 2000, limit: 50, total: 100000 }, "Showing 99951–100000 of 1,00,000"],
    [{ page: 1, limit: 50, total: 0 }, null],
  ])("pager %j", (meta, text) => expect(pagerText(meta)).toBe(text));
});

describe("currencies", () => {
  it("writes the create and update bodies", () => {
    const form = { ...emptyCurrencyForm, code: " aed ", name: " Dirham ", symbol: "  ", decimalPlaces: "" };
    expect(currencyCreateBody(form)).toEqual({ code: "AED", name: "Dirham", symbol: null, decimalPlaces: 2 });
    expect(currencyCreateBody({ ...form, decimalPlaces: "03", symbol: " د.إ " })).toMatchObject({ decimalPlaces: 3, symbol: "د.إ" });
    expect(currencyUpdateBody({ ...form, isActive: false })).toEqual({ name: "Dirham", symbol: null, decimalPlaces: 2, isActive: false });
  });

  it.each([
    ["US", true, "Enter a 3-letter ISO currency code (e.g. USD)."],
    ["U5D", true, "Enter a 3-letter ISO currency code (e.g. USD)."],
    ["usd", true, null],
    ["", false, null], // the code is fixed once created, so an edit does not check it
  ])("code %j (adding %s)", (code, adding, refusal) => {
    expect(checkCurrencyForm({ ...emptyCurrencyForm, code, name: "X" }, adding)).toBe(refusal);
  });

  it("needs a name", () => expect(checkCurrencyForm({ ...emptyCurrencyForm, code: "USD", name: "  " }, true)).toBe("A currency name is required."));
});

describe("amounts checked as they will be sent", () => {
  it.each([
    ["83.25", "83.250000"],
    ["0.000001", "0.000001"],
    ["0.0000004", null], // would be written 0.000000
    ["0", null],
    [".", null],
    ["", null],
  ])("rate %j", (typed, sent) => expect(exchangeRateText(typed)).toBe(sent));

  it.each([
    ["1200000", "1200000.00"],
    ["0.005", "0.01"],
    ["0.004", null], // would be written 0.00
    ["0", null],
    [".", null],
    ["", null],
  ])("planned amount %j", (typed, sent) => expect(budgetAmountText(typed)).toBe(sent));

  it.each([
    ["10", "10.00"],
    ["0", "0.00"],
    ["150", "150.00"],
    [" 30000 ", "30000.00"],
    ["1.2.3", "1.20"],
    [".", null],
    ["", null],
  ])("parseNonNegativeAmount %j", (typed, sent) => expect(parseNonNegativeAmount(typed)).toBe(sent));
});

describe("budgets", () => {
  const form = { ...emptyBudgetForm, name: " Plan ", financialYearId: "fy", targetId: "g1", targetName: "Sales", amount: "1200000", scenario: "  " };

  it("checks in order and refuses an amount that would be sent as zero", () => {
    expect(checkBudgetForm({ ...form, name: " " })).toBe("Give the budget a name (e.g. FY26-27 Sales Plan).");
    expect(checkBudgetForm({ ...form, financialYearId: "" })).toBe("Select a financial year.");
    expect(checkBudgetForm({ ...form, targetId: "" })).toBe("Select the account group to budget.");
    expect(checkBudgetForm({ ...form, targetType: "ledger", targetId: "" })).toBe("Select the ledger to budget.");
    expect(checkBudgetForm({ ...form, amount: "0.004" })).toBe("Enter a positive planned amount.");
    expect(checkBudgetForm(form)).toBeNull();
  });

  it("writes the create body in order and leaves year and target out of the update", () => {
    const created = budgetCreateBody(form);
    expect(Object.keys(created)).toEqual(["name", "financialYearId", "targetType", "targetId", "period", "scenario", "amount", "drCr"]);
    expect(created).toEqual({ name: "Plan", financialYearId: "fy", targetType: "group", targetId: "g1", period: "year", scenario: null, amount: "1200000.00", drCr: "cr" });
    expect(budgetUpdateBody({ ...form, scenario: " Stretch " })).toEqual({ name: "Plan", amount: "1200000.00", drCr: "cr", period: "year", scenario: "Stretch" });
  });

  it.each([
    [{ targetType: "group", targetId: "g1", targetName: "Direct Income" }, "Direct Income"],
    [{ targetType: "group", targetId: "g1", targetName: "" }, "Sales Accounts"],
    [{ targetType: "group", targetId: "gone" }, "Group"],
    [{ targetType: "ledger", targetId: "l1", targetName: "" }, "Ledger"],
  ] as const)("target name of %j", (budget, name) => {
    expect(budgetTargetName(budget, new Map([["g1", "Sales Accounts"]]))).toBe(name);
  });
});

describe("TDS/TCS sections and the other forms", () => {
  it("starts the forms as documented", () => {
    expect(emptyCostCategoryForm).toEqual({ name: "", allocateRevenue: true, allocateNonRevenue: false });
    expect(emptyBudgetForm).toMatchObject({ targetType: "group", period: "year", drCr: "cr" });
    expect(emptyTdsSectionForm).toMatchObject({ sectionType: "tds", isActive: true });
  });

  it("keeps the code's case, sends blank limits as null and leaves code and type out of the update", () => {
    const form = { ...emptyTdsSectionForm, code: " 194j ", nature: " Fees ", ratePct: "10", thresholdSingle: "", thresholdAnnual: "." };
    expect(tdsSectionCreateBody(form)).toEqual({ code: "194j", nature: "Fees", sectionType: "tds", ratePct: "10.00", thresholdSingle: null, thresholdAnnual: null });
    expect(tdsSectionUpdateBody({ ...form, isActive: false })).toEqual({ nature: "Fees", ratePct: "10.00", thresholdSingle: null, thresholdAnnual: null, isActive: false });
  });
});

describe("error texts", () => {
  const texts = { CONFLICT: "Duplicate.", IN_USE: "In use.", fallback: "Could not." };
  it.each([
    [new ApiError(409, "CONFLICT", "x"), "Duplicate."],
    [new ApiError(409, "IN_USE", "x"), "In use."],
    [new ApiError(403, "FORBIDDEN", "You do not have permission"), "You do not have permission"],
    [new Error("No company selected"), "Could not."],
    // Writes that may have been made are never told as failed.
    [new ApiError(0, "NETWORK_ERROR", "x"), unknownOutcomeText("change", "the list")],
    [new ApiError(0, "TIMEOUT", "x"), unknownOutcomeText("change", "the list")],
    [new ApiError(200, "UNREADABLE_ANSWER", "x"), unknownOutcomeText("change", "the list")],
  ])("%s", (error, text) => expect(masterErrorText(error, texts)).toBe(text));

  it("takes a screen's own text for a write of unknown outcome", () =>
    expect(masterErrorText(new ApiError(0, "TIMEOUT", "x"), { ...texts, unknown: "Maybe." })).toBe("Maybe."));

  it("capitalises the first letter only", () => expect(capitalise("cost centre")).toBe("Cost centre"));
});
