import { describe, expect, it } from "vitest";
import type { VoucherType } from "@/api";
import { newEntryRow, type EntryRow } from "./entries";
import {
  FIRST_ROW_SIDE,
  buildVoucherBody,
  checkVoucher,
  initialEntries,
  outboxLabel,
  screenLabel,
  voucherTypeFor,
} from "./voucherForm";
import type { CostCentreAssignment } from "./allocation";

function r(drCr: "dr" | "cr", amount: string, name: string | null): EntryRow {
  return { ...newEntryRow(drCr), amount, ledger: name ? { id: `l-${name}`, name } : null };
}

const TYPES: VoucherType[] = [
  { id: "p-custom", name: "Petty Payment", baseType: "payment", isSystem: false },
  { id: "p-sys", name: "Payment", baseType: "payment", isSystem: true, numbering: { method: "automatic" } },
  { id: "dn", name: "Debit Note", baseType: "debit_note", isSystem: false, numbering: { method: "manual" } },
];

describe("kinds", () => {
  it.each([
    ["payment", "dr"],
    ["receipt", "cr"],
    ["contra", "dr"],
    ["journal", "dr"],
    ["sales", "dr"],
    ["purchase", "cr"],
    ["debit_note", "dr"],
    ["credit_note", "dr"],
  ])("a fresh %s starts with one %s row", (kind, side) => {
    const rows = initialEntries(kind);
    expect(rows).toHaveLength(1);
    expect(rows[0]).toMatchObject({ drCr: side, ledger: null, amount: "" });
    expect(FIRST_ROW_SIDE[kind] ?? "dr").toBe(side);
  });

  it("picks the system type of the kind, else the first of the kind, and labels the screen", () => {
    expect(voucherTypeFor(TYPES, "payment")?.id).toBe("p-sys");
    expect(voucherTypeFor(TYPES, "debit_note")?.id).toBe("dn");
    expect(voucherTypeFor(TYPES, "receipt")).toBeNull();
    expect(voucherTypeFor(undefined, "payment")).toBeNull();
    expect(screenLabel("payment", null)).toBe("Payment");
    expect(screenLabel("debit_note", TYPES[2])).toBe("Debit Note");
    expect(screenLabel("credit_note", null)).toBe("Voucher");
  });
});

describe("checkVoucher", () => {
  const none = new Map<string, CostCentreAssignment>();

  it("marks rows without a ledger or amount and skips the trailing empty row", () => {
    const rows = [r("dr", "0.00", "Rent"), r("cr", "50.00", null), r("dr", "", "Cash"), r("cr", "", null)];
    const out = checkVoucher({ rows, allocations: none });
    expect(out).toEqual({
      ok: false,
      formError: null,
      rowErrors: { [rows[0].id]: "Enter an amount", [rows[1].id]: "Select a ledger", [rows[2].id]: "Enter an amount" },
    });
  });

  it.each([
    ["one row alone", [r("dr", "500.00", "Rent"), r("cr", "", null)], "A voucher needs at least two entries — one debit, one credit."],
    ["unbalanced totals", [r("dr", "1000.00", "Rent"), r("cr", "900.00", "Cash")], "Debit total must equal credit total (Dr 1,000.00 vs Cr 900.00)."],
  ])("refuses %s", (_case, rows, formError) => {
    expect(checkVoucher({ rows, allocations: none })).toEqual({ ok: false, rowErrors: {}, formError });
  });

  it("refuses a split that does not add up to its row, naming the ledger", () => {
    const rows = [r("dr", "1000.00", "Salaries"), r("cr", "1000.00", "Bank")];
    const allocations = new Map([[rows[0].id, { costCentreId: null, costAllocations: [{ costCentreId: "ho", amount: "600.00" }] }]]);
    expect(checkVoucher({ rows, allocations })).toMatchObject({
      ok: false,
      formError: "Cost-centre split for Salaries (600.00) must add up to the entry amount (1,000.00).",
    });
  });

  it("passes a balanced voucher with its Dr total", () => {
    const rows = [r("dr", "500.00", "Rent"), r("cr", "500.00", "Cash"), r("dr", "", null)];
    const out = checkVoucher({ rows, allocations: none });
    expect(out).toMatchObject({ ok: true, drTotal: "500.00" });
    expect(out.ok && out.used).toHaveLength(2);
  });
});

describe("buildVoucherBody", () => {
  const used = [r("dr", "1000.00", "Salaries"), r("cr", "1000.00", "Bank")];
  const allocations = new Map<string, CostCentreAssignment>([
    [used[0].id, { costCentreId: null, costAllocations: [{ costCentreId: "ho", amount: "600.00" }, { costCentreId: "nz", amount: "400.00" }] }],
    [used[1].id, { costCentreId: "ho", costAllocations: null }],
  ]);

  it("builds the body: texts as typed, empty ones null, number only under manual numbering, no tds member without a block", () => {
    const body = buildVoucherBody({ type: TYPES[1], date: "2026-12-17", number: "7", narration: " Being salary ", reference: "", used, allocations, withholding: null });
    expect(body).toEqual({
      voucherTypeId: "p-sys",
      date: "2026-12-17",
      number: null,
      narration: " Being salary ",
      partyLedgerId: null,
      reference: null,
      status: "active",
      entries: [
        { ledgerId: "l-Salaries", amount: "1000.00", drCr: "dr", narration: null, costCentreId: null, costAllocations: [{ costCentreId: "ho", amount: "600.00" }, { costCentreId: "nz", amount: "400.00" }] },
        { ledgerId: "l-Bank", amount: "1000.00", drCr: "cr", narration: null, costCentreId: "ho", costAllocations: null },
      ],
    });
    expect("tds" in body).toBe(false);
  });

  it("sends a manual number when typed and the TDS block when given", () => {
    const tds = { sectionId: "s1", baseAmount: "1000.00", overrideRatePct: null, deducteeLedgerId: "l-Bank" };
    const manual = buildVoucherBody({ type: TYPES[2], date: "2026-12-17", number: "DN/7", narration: "", reference: "PO-1", used, allocations: new Map(), withholding: tds });
    expect(manual).toMatchObject({ number: "DN/7", narration: null, reference: "PO-1", tds });
    const empty = buildVoucherBody({ type: TYPES[2], date: "2026-12-17", number: "", narration: "", reference: "", used, allocations: new Map(), withholding: null });
    expect(empty.number).toBeNull();
  });

  it("labels the outbox record with the screen label and the Dr total", () => {
    expect(outboxLabel("Payment", "1500.00")).toBe("Payment · ₹1,500.00");
  });
});
