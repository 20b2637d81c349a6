import { describe, expect, it } from "vitest";
import { allocationSummary, applyAllocation, sumAllocations } from "./allocation";

const CENTRES = [
  { id: "ho", name: "Head Office" },
  { id: "nz", name: "North Zone" },
];

describe("sumAllocations", () => {
  it("adds the non-empty amounts in paise", () => {
    expect(sumAllocations([])).toBe("0.00");
    expect(sumAllocations([{ amount: "0.10" }, { amount: "" }, { amount: "0.20" }])).toBe("0.30");
  });
});

describe("allocationSummary", () => {
  it.each([
    [{ costCentreId: "ho", costAllocations: null }, "Head Office"],
    [{ costCentreId: "gone", costAllocations: null }, "1 centre"],
    [{ costCentreId: null, costAllocations: [1, 2, 3].map((n) => ({ costCentreId: `c${n}`, amount: "1.00" })) }, "3 centres"],
    [{ costCentreId: null, costAllocations: [{ costCentreId: "ho", amount: "1.00" }] }, "1 centre"],
    [{ costCentreId: null, costAllocations: null }, null],
    [{}, null],
    [undefined, null],
  ])("%j → %s", (assignment, expected) => expect(allocationSummary(assignment, CENTRES)).toBe(expected));
});

describe("applyAllocation", () => {
  it.each([
    ["single without a centre", "single", "", [], "Pick a cost centre, or switch to split."],
    ["split with only incomplete rows", "split", "", [{ costCentreId: "ho", amount: "" }, { costCentreId: "", amount: "5.00" }], "Add at least one allocation."],
    ["split naming a centre twice", "split", "", [{ costCentreId: "ho", amount: "500.00" }, { costCentreId: "ho", amount: "500.00" }], "Each cost centre can appear only once."],
    ["split short of the line", "split", "", [{ costCentreId: "ho", amount: "600.00" }, { costCentreId: "nz", amount: "300.00" }], "Allocations must add up to 1,000.00 (currently 900.00)."],
  ] as const)("refuses %s", (_case, mode, centre, rows, error) => {
    expect(applyAllocation(mode, centre, rows, "1000.00")).toEqual({ ok: false, error });
  });

  it("drops a row with a centre but no amount before the checks", () => {
    const rows = [
      { costCentreId: "ho", amount: "600.00" },
      { costCentreId: "nz", amount: "400.00" },
      { costCentreId: "ho", amount: "" },
    ];
    expect(applyAllocation("split", "", rows, "1000.00")).toEqual({
      ok: true,
      assignment: { costCentreId: null, costAllocations: rows.slice(0, 2) },
    });
  });

  it("gives one centre in single mode", () => {
    expect(applyAllocation("single", "nz", [], "1000.00")).toEqual({
      ok: true,
      assignment: { costCentreId: "nz", costAllocations: null },
    });
  });
});
