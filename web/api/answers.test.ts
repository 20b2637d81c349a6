import { describe, expect, it } from "vitest";
import * as answers from "./answers";
import * as reports from "./reportAnswers";
import type { Shape } from "./shape";

const meta = { page: 1, limit: 20, total: 1, totalPages: 1 };
const node = (extra: object, children: object[] = []) => ({ id: "n", name: "N", type: "group", ...extra, children });
const tb = { rows: [node({ debit: "10.00", credit: "0.00" }, [node({ debit: "10.00", credit: "0.00" })])], isBalanced: true };
const side = [node({ closingBalance: "5.00", closingDrCr: "dr" })];
const heads = { igst: "0.00", cgst: "9.00", sgst: "9.00", cess: "0.00" };

/** A good answer of each kind and the ways it goes wrong that a screen would otherwise show or crash on. */
const cases: [string, Shape, unknown, [string, unknown][]][] = [
  ["ledger page", answers.ledgerPageAnswer, { data: [{ id: "l", name: "Cash", closingBalance: "1.00", closingDrCr: "dr" }], meta }, [
    ["no meta", { data: [] }],
    ["a balance as a number", { data: [{ id: "l", name: "Cash", closingBalance: 1 }], meta }],
    ["a side that is neither", { data: [{ id: "l", name: "Cash", closingDrCr: "x" }], meta }],
  ]],
  ["members, bare or in data", answers.memberListAnswer, [{ id: "m", name: "A", email: "a@b.in", role: "owner" }], [
    ["a member without e-mail", [{ id: "m", name: "A", role: "owner" }]],
    ["data that is not a list", { data: { id: "m" } }],
  ]],
  ["master tree", answers.masterTreeAnswer, { data: [{ id: "g", name: "G", parentId: null, children: [] }] }, [
    ["a node without children", { data: [{ id: "g", name: "G", parentId: null }] }],
    ["a child without children", { data: [{ id: "g", name: "G", children: [{ id: "h", name: "H" }] }] }],
  ]],
  ["company", answers.companyAnswer, { id: "c", name: "Firm", gstin: null, stateCode: "27", address: null, bankDetails: null, invoiceTerms: null }, [
    ["a name that is not text", { id: "c", name: 5 }],
  ]],
  ["trial balance", reports.trialBalanceAnswer, tb, [
    ["rows not a list", { ...tb, rows: { a: 1 } }],
    ["a figure that is not a decimal", { ...tb, rows: [node({ debit: "ten", credit: "0.00" })] }],
    ["totals with an empty side", { ...tb, totals: { debit: "10.00", credit: "" } }],
    ["no balance flag", { rows: [] }],
  ]],
  ["profit and loss", reports.profitLossAnswer, {
    trading: { debit: side, credit: side, grossProfit: "1.00", grossDrCr: "cr" },
    incomeStatement: { debit: side, credit: [], netProfit: "1.00", netDrCr: "cr" },
  }, [
    ["a side without its total", { trading: { debit: side, credit: side }, incomeStatement: { debit: [], credit: [], netProfit: "0.00", netDrCr: "cr" } }],
  ]],
  ["GSTR-3B", reports.gstr3bAnswer, {
    outwardSupplies: { taxable: { ...heads, taxableValue: "100.00" }, zeroRated: { taxableValue: "0.00", igst: "0.00" }, nilExempt: { taxableValue: "0.00" } },
    itc: { available: heads, reversed: heads, net: heads },
    netTaxPayable: heads,
  }, [
    ["no outward supplies", { itc: { available: heads, reversed: heads, net: heads }, netTaxPayable: heads }],
  ]],
  ["day book", reports.dayBookAnswer, { data: [{ id: "v", date: "2026-04-01", number: "1", status: "active", baseType: "sales", amount: "1770.00" }] }, [
    ["an amount with a grouping comma", { data: [{ id: "v", date: "2026-04-01", number: "1", status: "active", baseType: "sales", amount: "1,770.00" }] }],
  ]],
];

describe("answer shapes", () => {
  it.each(cases)("%s: takes a good answer", (_name, shape, good) => {
    expect(shape(good)).toBe(true);
  });

  it("takes a row side left empty, which means nothing on that side", () => {
    expect(reports.trialBalanceAnswer({ ...tb, rows: [node({ debit: "0", credit: "" })] })).toBe(true);
  });

  // What a proxy or a broken server sends in place of any answer: never a shape of ours.
  const unreadable: [string, unknown][] = [
    ["not JSON (null)", null],
    ["an empty body (undefined)", undefined],
    ["an HTML page's text", "<html><body>Login</body></html>"],
    ["a number", 0],
    ["an empty object", {}],
  ];
  it.each(cases)("%s: refuses what is not an answer and the wrong shapes", (_name, shape, _good, wrong) => {
    for (const [label, value] of [...unreadable, ...wrong]) expect(shape(value), label).toBe(false);
  });
});
