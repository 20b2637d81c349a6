import { describe, expect, it } from "vitest";
import { ApiError, unknownOutcomeText } from "@/api";
import { buildUpdateBody, seedEditForm, updateFailureText } from "./accountingEdit";
import { checkVoucher, usedRows } from "./voucherForm";
import type { Voucher, VoucherEntryRecord } from "./voucherRecord";

function entry(id: string, drCr: "dr" | "cr", amount: string, extra: Partial<VoucherEntryRecord> = {}): VoucherEntryRecord {
  return { id, ledgerId: `l-${id}`, ledgerName: `Ledger ${id}`, drCr, amount, narration: null, costCentreId: null, costAllocations: null, ...extra };
}

function stored(entries: VoucherEntryRecord[], extra: Partial<Voucher> = {}): Voucher {
  return {
    id: "v1",
    number: "PV-1",
    date: "2026-06-10",
    status: "active",
    voucherTypeName: "Payment",
    baseType: "payment",
    isGst: false,
    reference: null,
    narration: "Rent",
    amount: "5000.00",
    partyLedgerId: null,
    createdAt: "2026-06-10T10:00:00Z",
    updatedAt: "2026-06-10T10:00:00Z",
    entries,
    ...extra,
  };
}

describe("seedEditForm", () => {
  it("a balanced payment opens with its two rows and an empty Dr row", () => {
    const { form } = seedEditForm(stored([entry("a", "dr", "5000.00"), entry("b", "cr", "5000.00")]));
    expect(form.rows.map((r) => [r.ledger?.name ?? null, r.drCr, r.amount])).toEqual([
      ["Ledger a", "dr", "5000.00"],
      ["Ledger b", "cr", "5000.00"],
      [null, "dr", ""],
    ]);
    expect([form.date, form.narration, form.reference, form.withholding]).toEqual(["2026-06-10", "Rent", "", null]);
  });

  it("a voucher short on the credit side gets an empty Cr row; stored splits come along", () => {
    const split = [{ costCentreId: "cc1", amount: "60.00" }, { costCentreId: "cc2", amount: "40.00" }];
    const { form } = seedEditForm(stored([entry("a", "dr", "100.00", { costAllocations: split }), entry("b", "cr", "90.00", { costCentreId: "cc3" })]));
    expect(form.rows.at(-1)?.drCr).toBe("cr");
    expect(form.allocations.get("a")).toEqual({ costCentreId: null, costAllocations: split });
    expect(form.allocations.get("b")).toEqual({ costCentreId: "cc3", costAllocations: null });
  });
});

describe("buildUpdateBody", () => {
  it("sends each stored entry's narration back, null for a new row, and no tds member without a block", () => {
    const { form, narrations } = seedEditForm(
      stored([entry("a", "dr", "1000.00"), entry("b", "cr", "980.00"), entry("t", "cr", "20.00", { narration: "194C TDS" })]),
    );
    const rows = [...form.rows.slice(0, 3), { ...form.rows[3], ledger: { id: "l-new", name: "New" }, amount: "10.00" }];
    const body = buildUpdateBody({ date: form.date as string, narration: "", reference: "R-1", used: usedRows(rows), allocations: form.allocations, narrations, withholding: null });
    expect(body.entries.map((e) => e.narration)).toEqual([null, null, "194C TDS", null]);
    expect(body).not.toHaveProperty("tds");
    expect(body).not.toHaveProperty("voucherTypeId");
    expect(body).not.toHaveProperty("number");
    expect([body.narration, body.reference]).toEqual([null, "R-1"]);
  });

  it("refuses with the editor's own texts", () => {
    const one = seedEditForm(stored([entry("a", "dr", "100.00")])).form;
    const texts = { selectLedger: "Select a ledger", enterAmount: "Enter an amount", tooFewRows: "A voucher needs at least two entries." };
    const check = checkVoucher({ rows: one.rows, allocations: one.allocations }, texts);
    expect(check.ok ? null : check.formError).toBe("A voucher needs at least two entries.");
  });

  it.each([
    // No answer, or one that cannot be read: the update may have been made.
    [new ApiError(0, "NETWORK_ERROR", "x"), unknownOutcomeText()],
    [new ApiError(0, "TIMEOUT", "x"), unknownOutcomeText()],
    [new ApiError(200, "UNREADABLE_ANSWER", "x"), unknownOutcomeText()],
    [new ApiError(0, "NO_SERVER", "x"), "The Quorvantix API is not reachable. The voucher was not saved."],
    [new ApiError(422, "VALIDATION_ERROR", "Date outside the financial year"), "Date outside the financial year"],
    [new TypeError("boom"), "Could not save the voucher."],
  ])("failure %#", (error, text) => {
    expect(updateFailureText(error)).toBe(text);
  });
});
