import { describe, expect, it } from "vitest";
import { entryTotals, newEntryRow, removeRow, withTrailingRow, type EntryRow } from "./entries";

const ledger = (name: string) => ({ id: `l-${name}`, name });
function row(drCr: "dr" | "cr", amount = "", name: string | null = "X"): EntryRow {
  return { ...newEntryRow(drCr), amount, ledger: name ? ledger(name) : null };
}

describe("newEntryRow", () => {
  it("numbers rows from one application-wide counter", () => {
    const a = newEntryRow("dr");
    const b = newEntryRow("cr");
    expect(a).toMatchObject({ ledger: null, drCr: "dr", amount: "" });
    expect(Number(b.id.slice(4))).toBe(Number(a.id.slice(4)) + 1);
    expect(a.id).toMatch(/^row-\d+$/);
  });
});

describe("trailing row", () => {
  it.each<[string, EntryRow[], "dr" | "cr" | null]>([
    ["an empty list gets a dr row", [], "dr"],
    ["one dr row with a ledger and no amount gets the opposite side", [row("dr")], "cr"],
    ["one cr row with a ledger and no amount gets the opposite side", [row("cr")], "dr"],
    ["Dr greater than Cr gets a cr row", [row("dr", "500.00"), row("dr", "")], "cr"],
    ["Cr greater than Dr gets a dr row", [row("dr", "100.00"), row("cr", "300.00")], "dr"],
    ["balanced totals follow the last row's side", [row("cr", "10.00"), row("dr", "10.00")], "cr"],
    ["a last row with an amount but no ledger gets nothing", [row("dr", "500.00"), row("cr", "500.00", null)], null],
    ["a last empty row gets nothing", [row("dr", "500.00"), row("cr", "", null)], null],
  ])("%s", (_case, rows, appended) => {
    const out = withTrailingRow(rows);
    if (appended === null) {
      expect(out).toBe(rows);
    } else {
      expect(out).toHaveLength(rows.length + 1);
      expect(out[out.length - 1]).toMatchObject({ drCr: appended, ledger: null, amount: "" });
    }
  });
});

describe("removing a row", () => {
  it("keeps a single row and drops a row from a longer list", () => {
    const only = [row("dr")];
    expect(removeRow(only, only[0].id)).toBe(only);
    const list = [row("dr", "5.00"), row("cr", "", null)];
    expect(removeRow(list, list[1].id)).toEqual([list[0]]);
    // The remaining last row has a ledger, so the trailing rule adds a fresh row at once.
    expect(withTrailingRow(removeRow(list, list[1].id))).toHaveLength(2);
  });
});

describe("totals", () => {
  it.each([
    [[row("dr", "1000.00"), row("cr", "999.99")], { dr: "1000.00", cr: "999.99", balanced: false, difference: "0.01" }],
    [[row("cr", "100.00")], { dr: "0.00", cr: "100.00", balanced: false, difference: "100.00" }],
    [[row("dr", "0.10"), row("dr", "0.20"), row("cr", "0.30")], { dr: "0.30", cr: "0.30", balanced: true, difference: "0.00" }],
  ])("%#", (rows, expected) => {
    expect(entryTotals(rows)).toEqual(expected);
  });
});
