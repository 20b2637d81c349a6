import { describe, expect, it } from "vitest";
import { einvoiceStatusCell, invoiceRegisterFigures, pagerText, type RegisterVoucher } from "./invoiceRegister";

const PARTY = "led-party";
function voucher(amount: string, roundOff: string | null, entries: Array<[string, string, string]>): RegisterVoucher {
  return {
    id: "v1",
    date: "2026-05-01",
    number: "INV-1",
    voucherTypeName: "Sales",
    partyLedgerId: PARTY,
    amount,
    roundOff,
    entries: entries.map(([ledgerId, ledgerName, amt]) => ({ ledgerId, ledgerName, amount: amt })),
  };
}

describe("invoiceRegisterFigures", () => {
  it.each([
    {
      name: "rounded up: tax from the two output ledgers, taxable net of the round-off",
      v: voucher("1181.00", "1.00", [[PARTY, "Konkan Supermart", "1181.00"], ["s", "Sales - Goods", "1000.00"], ["c", "Output CGST", "90.00"], ["g", "Output SGST", "90.00"], ["r", "Round Off", "1.00"]]),
      want: { party: "Konkan Supermart", tax: "180.00", taxable: "1000.00" },
    },
    {
      name: "rounded down: a negative round-off adds back",
      v: voucher("1180.00", "-0.49", [[PARTY, "Konkan Supermart", "1180.00"], ["s", "Sales - Goods", "1000.41"], ["c", "Output CGST", "90.04"], ["g", "Output SGST", "90.04"], ["r", "Round Off", "0.49"]]),
      want: { party: "Konkan Supermart", tax: "180.08", taxable: "1000.41" },
    },
    {
      name: "a ledger that only starts like a tax ledger is not tax; odd case and blanks are",
      v: voucher("1100.00", null, [[PARTY, "P", "1100.00"], ["x", "Output CGST Payable", "50.00"], ["y", "input   cess", "100.00"]]),
      want: { party: "P", tax: "100.00", taxable: "1000.00" },
    },
    {
      name: "no entry on the party ledger",
      v: voucher("500.00", "0.00", [["s", "Sales - Goods", "500.00"]]),
      want: { party: "—", tax: "0.00", taxable: "500.00" },
    },
  ])("$name", ({ v, want }) => {
    expect(invoiceRegisterFigures(v)).toEqual(want);
  });
});

describe("register pager and e-invoice cell", () => {
  it.each([
    [{ page: 1, limit: 50, total: 0 }, "Showing 0–0 of 0"],
    [{ page: 1, limit: 50, total: 73 }, "Showing 1–50 of 73"],
    [{ page: 2, limit: 50, total: 73 }, "Showing 51–73 of 73"],
    [{ page: 3, limit: 50, total: 123456 }, "Showing 101–150 of 1,23,456"],
  ])("%j → %s", (meta, text) => {
    expect(pagerText(meta)).toBe(text);
  });

  it("cancelled beats an IRN; an IRN alone is an e-invoice; nothing is a dash", () => {
    expect(einvoiceStatusCell({ irn: "abc", einvoiceStatus: "cancelled" }).text).toBe("IRN cancelled");
    expect(einvoiceStatusCell({ irn: "abc", einvoiceStatus: "generated" }).text).toBe("e-Invoice");
    expect(einvoiceStatusCell({ irn: null, einvoiceStatus: null }).text).toBe("—");
  });
});
