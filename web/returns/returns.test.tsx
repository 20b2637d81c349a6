import { describe, expect, it, vi, afterEach } from "vitest";
import { render } from "@testing-library/react";
import { partyGroupKey, partyGroupValue, noteTag } from "./gstr1/gstr1";
import { gstr3bSections } from "./gstr3b/gstr3b";
import { downloadJson, firstOfMonth, returnFileName } from "./exportJson";
import { QtyValueCell } from "./stock/stockCells";
import { partyCountText, taxTypeTexts, toggleAll } from "./tds/tdsSummary";
import type { Gstr3bReport } from "./types";

const inv = (invoiceValue: string) => ({ voucherId: invoiceValue, number: "1", date: "2026-04-01", invoiceValue, placeOfSupply: "29" });

describe("GSTR-1 party groups", () => {
  it("add invoice values in paise", () => {
    // As floating numbers 0.1 + 0.2 + 0.3 … drifts; in paise it does not.
    expect(partyGroupValue({ partyName: "A", invoices: ["0.10", "0.20", "0.30", "100000.07", "-0.07"].map(inv) })).toBe("100000.60");
    expect(partyGroupValue({ partyName: "A", invoices: [] })).toBe("0.00");
  });

  it("keys groups so that no two share one", () => {
    const keys = [
      partyGroupKey({ partyName: "Acme 1", invoices: [] }, 2),
      partyGroupKey({ partyName: "Acme ", invoices: [] }, 12),
      partyGroupKey({ partyName: "Acme", gstin: null, invoices: [] }, 0),
      partyGroupKey({ partyName: "Acme", gstin: null, invoices: [] }, 1),
      partyGroupKey({ partyName: "Acme", gstin: "29AAACA1234A1Z5", invoices: [] }, 3),
      partyGroupKey({ partyName: "g:29AAACA1234A1Z5", invoices: [] }, 4),
    ];
    expect(new Set(keys).size).toBe(keys.length);
    expect(keys[4]).toBe("g:29AAACA1234A1Z5");
  });

  it.each([
    [undefined, null],
    ["C", "Credit note"],
    ["D", "Debit note"],
    ["X", "Debit note"],
  ])("tags note type %s as %s", (type, tag) => expect(noteTag(type)).toBe(tag));
});

describe("GSTR-3B sections", () => {
  const h = (v: string) => ({ igst: v, cgst: v, sgst: v, cess: v });
  const report: Gstr3bReport = {
    outwardSupplies: {
      taxable: { taxableValue: "1000.00", ...h("9.00") },
      zeroRated: { taxableValue: "50.00", igst: "5.00", cgst: "7.00", sgst: "7.00", cess: "7.00" } as Gstr3bReport["outwardSupplies"]["zeroRated"],
      nilExempt: { taxableValue: "20.00" },
    },
    itc: { available: h("4.00"), reversed: h("1.00"), net: h("3.00") },
    netTaxPayable: h("6.00"),
  };

  it("fixes the taxes zero-rated and exempt supplies cannot carry, and marks the strong rows", () => {
    const [outward, itc, net] = gstr3bSections(report);
    expect(outward.title).toBe("3.1  Details of outward supplies");
    expect(outward.rows.map((r) => [r.label, r.taxable, r.igst, r.cgst, r.sgst, r.cess])).toEqual([
      ["(a) Outward taxable supplies", "1000.00", "9.00", "9.00", "9.00", "9.00"],
      ["(b) Outward zero-rated supplies", "50.00", "5.00", "0.00", "0.00", "0.00"],
      ["(c) Nil-rated / exempt", "20.00", "0.00", "0.00", "0.00", "0.00"],
    ]);
    expect([itc.title, itc.showTaxable, net.title, net.showTaxable]).toEqual(["4  Eligible ITC", false, "5  Net tax payable", false]);
    expect(itc.rows.map((r) => [r.label, r.igst, Boolean(r.strong)])).toEqual([
      ["(A) ITC available", "4.00", false],
      ["(B) ITC reversed", "1.00", false],
      ["(C) Net ITC available", "3.00", true],
    ]);
    expect(net.rows).toEqual([{ label: "Tax payable (net of ITC)", ...h("6.00"), strong: true }]);
  });
});

describe("period and file names", () => {
  it.each([
    [new Date(2026, 0, 31), "2026-01-01"],
    [new Date(2026, 11, 1), "2026-12-01"],
    [new Date(2027, 2, 15, 23, 59), "2027-03-01"],
  ])("firstOfMonth(%s) is %s", (now, first) => expect(firstOfMonth(now)).toBe(first));

  it("names the file from the field texts as they stand", () => {
    expect(returnFileName("gstr1", "2026-04-01", "2026-11-30")).toBe("gstr1-2026-04-01-to-2026-11-30.json");
    expect(returnFileName("gstr3b", "", "2026-11-30")).toBe("gstr3b--to-2026-11-30.json");
  });
});

describe("downloadJson", () => {
  afterEach(() => vi.restoreAllMocks());
  it("hands the answer, indented by two spaces, to a browser download", async () => {
    const blobs: Blob[] = [];
    vi.spyOn(URL, "createObjectURL").mockImplementation((b) => {
      blobs.push(b as Blob);
      return "blob:x";
    });
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => {});
    await downloadJson("gstr1-a-to-b.json", { totals: { cgst: "1.00" } });
    expect(blobs).toHaveLength(1);
    expect(blobs[0].type).toBe("application/json");
    const text = await new Promise<string>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(String(reader.result));
      reader.readAsText(blobs[0]);
    });
    expect(text).toBe('{\n  "totals": {\n    "cgst": "1.00"\n  }\n}');
  });
});

describe("QtyValueCell", () => {
  it.each([
    [null, "—"],
    ["", "—"],
    ["abc", "—"],
    ["0", "—"],
    ["12.5", "12.50"],
    ["123456.789", "1,23,456.789"],
    ["1250.1234", "1,250.1234"],
  ])("shows quantity %j as %s", (qty, text) => {
    const { container } = render(<div><QtyValueCell qty={qty} value="10" unit="kg" /></div>);
    expect(container.querySelector("[data-qty]")!.textContent).toBe(text);
  });
});

describe("TDS/TCS texts", () => {
  it.each([
    [0, "· 0 parties"],
    [1, "· 1 party"],
    [2, "· 2 parties"],
  ])("%i deductees read %s", (n, text) => expect(partyCountText(n)).toBe(text));

  it("follow the tax type together", () => {
    expect(taxTypeTexts("tds")).toEqual({
      title: "TDS Summary",
      verb: "tax deducted",
      column: "Deducted",
      empty: "No TDS recorded in this period. Apply a TDS section on a voucher to see it here.",
    });
    expect(taxTypeTexts("tcs")).toEqual({
      title: "TCS Summary",
      verb: "tax collected",
      column: "Collected",
      empty: "No TCS recorded in this period. Apply a TCS section on a voucher to see it here.",
    });
  });

  it("F1 opens every section when none is open, else closes all", () => {
    expect([...toggleAll(new Set(), ["a", "b"])]).toEqual(["a", "b"]);
    expect([...toggleAll(new Set(["b"]), ["a", "b"])]).toEqual([]);
  });
});
