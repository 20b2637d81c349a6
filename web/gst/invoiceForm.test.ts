import { describe, expect, it } from "vitest";
import { editLine, linesFromVoucher, type StoredInvoice, type StoredInvoiceLine } from "./invoiceForm";

function stored(lines: Array<Partial<StoredInvoiceLine>>): StoredInvoice {
  return {
    id: "v1",
    number: "INV/1",
    baseType: "sales",
    date: "2026-11-10",
    reference: null,
    narration: null,
    partyLedgerId: "p1",
    gstInvoice: {
      lines: lines.map((line) => ({
        ledgerId: "l1",
        stockItemId: null,
        description: null,
        hsnSac: null,
        quantity: null,
        rate: null,
        discount: "0.00",
        taxableValue: "0.00",
        gstRatePct: "18.00",
        cessRatePct: "0.00",
        ...line,
      })),
    },
  };
}

describe("an invoice line loaded for editing", () => {
  // Each case: the stored line, whether its taxable value counts as typed by hand, then a
  // change of one cell and the taxable value the line holds after it.
  const cases: Array<{
    name: string;
    line: Partial<StoredInvoiceLine>;
    manual: boolean;
    change: Partial<{ qty: string; rate: string; discount: string }>;
    taxable: string;
  }> = [
    { name: "3 × 33.33 stored as 99.99, quantity to 4", line: { quantity: "3.0000", rate: "33.3300", taxableValue: "99.99" }, manual: false, change: { qty: "4" }, taxable: "133.32" },
    { name: "the same line, rate to 40", line: { quantity: "3.0000", rate: "33.3300", taxableValue: "99.99" }, manual: false, change: { rate: "40" }, taxable: "120.00" },
    { name: "2 × 50 less 10 stored as 90.00, discount to 0", line: { quantity: "2.0000", rate: "50.0000", discount: "10.00", taxableValue: "90.00" }, manual: false, change: { discount: "0" }, taxable: "100.00" },
    { name: "3 × 33.333 rounds to 100.00 and is stored so", line: { quantity: "3.0000", rate: "33.3330", taxableValue: "100.00" }, manual: false, change: { qty: "6" }, taxable: "200.00" },
    { name: "2 × 50 stored as 90.00 (typed), quantity to 3", line: { quantity: "2.0000", rate: "50.0000", taxableValue: "90.00" }, manual: true, change: { qty: "3" }, taxable: "90.00" },
    { name: "a single paisa off counts as typed, rate to 60", line: { quantity: "3.0000", rate: "33.3300", taxableValue: "100.00" }, manual: true, change: { rate: "60" }, taxable: "100.00" },
    { name: "the typed line, discount to 5", line: { quantity: "2.0000", rate: "50.0000", taxableValue: "90.00" }, manual: true, change: { discount: "5" }, taxable: "90.00" },
    { name: "a service with no quantity or rate, typed 500.00, quantity to 2", line: { taxableValue: "500.00" }, manual: true, change: { qty: "2" }, taxable: "500.00" },
  ];

  it.each(cases)("$name", ({ line, manual, change, taxable }) => {
    const [loaded] = linesFromVoucher(stored([line]));
    expect(loaded.taxableManual).toBe(manual);
    expect(loaded.taxable).toBe(line.taxableValue);
    expect(editLine(loaded, change).taxable).toBe(taxable);
  });

  it("a line that follows stops following once its taxable value is typed, like a new line", () => {
    const [loaded] = linesFromVoucher(stored([{ quantity: "3.0000", rate: "33.3300", taxableValue: "99.99" }]));
    const typed = editLine(loaded, { taxable: "95" });
    expect(typed.taxableManual).toBe(true);
    expect(editLine(typed, { qty: "5" }).taxable).toBe("95");
  });

  it("lines of one invoice are judged one by one", () => {
    const lines = linesFromVoucher(
      stored([
        { quantity: "3.0000", rate: "33.3300", taxableValue: "99.99" },
        { quantity: "2.0000", rate: "50.0000", taxableValue: "90.00" },
      ]),
    );
    expect(lines.map((l) => l.taxableManual)).toEqual([false, true]);
  });
});
