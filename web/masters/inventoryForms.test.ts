import { describe, expect, it } from "vitest";
import type { Unit } from "@/api";
import {
  baseUnitChoices,
  batchCreateBody,
  batchRefusal,
  batchUpdateBody,
  emptyBatchForm,
  emptyStockItemForm,
  emptyUnitForm,
  isGodownLocked,
  normaliseQuantity,
  stockItemBody,
  stockItemFormOf,
  unitBody,
  unitDefinition,
  unitPreview,
  unitRefusal,
  type StockItem,
} from "./inventoryForms";
import { formatQuantityBox } from "./QuantityInput";

describe("normaliseQuantity", () => {
  it.each([
    ["1,250.5", "1250.5000"],
    [" 12 ", "12.0000"],
    ["0", "0.0000"],
    ["1.2345", "1.2345"],
    ["1.23456", "1.2346"],
    [".5", "0.5000"],
    ["-3", ""],
    ["abc", ""],
    ["12abc", ""],
    ["   ", ""],
    ["", ""],
    [".", ""],
  ])("%j gives %j", (typed, expected) => {
    expect(normaliseQuantity(typed)).toBe(expected);
  });
});

describe("stock item body", () => {
  const item: StockItem = {
    id: "i1",
    name: "Bolt",
    groupId: "g1",
    categoryId: null,
    unitId: "u1",
    hsnCode: "7318",
    gstRate: null,
    cessRatePct: null,
    openingQty: "0.0000",
    openingValue: "0.00",
    valuationMethod: "fifo",
    reorderLevel: "5.0000",
    isBatchTracked: true,
  };

  it("a new item with only a name sends the defaults, members in order", () => {
    const body = stockItemBody({ ...emptyStockItemForm, name: "  Hex bolt  " });
    expect(Object.entries(body)).toEqual([
      ["name", "Hex bolt"],
      ["groupId", null],
      ["categoryId", null],
      ["unitId", null],
      ["hsnCode", null],
      ["gstRate", "18.00"],
      ["cessRatePct", null],
      ["openingQty", "0.0000"],
      ["openingValue", "0.00"],
      ["valuationMethod", "weighted_avg"],
      ["reorderLevel", null],
      ["isBatchTracked", false],
    ]);
  });

  it("an existing item opens with empty zero boxes and no invented rate, and saves unchanged as it was", () => {
    const form = stockItemFormOf(item);
    expect([form.openingQty, form.openingValue, form.gstRate]).toEqual(["", "", ""]);
    expect(stockItemBody(form)).toMatchObject({
      openingQty: "0.0000",
      openingValue: "0.00",
      gstRate: null,
      reorderLevel: "5.0000",
      valuationMethod: "fifo",
      isBatchTracked: true,
      groupId: "g1",
      categoryId: null,
    });
  });

  it("keeps four decimals of a quantity and two of money and rates", () => {
    const body = stockItemBody({ ...emptyStockItemForm, name: "X", openingQty: "1.2345", reorderLevel: "1,000", openingValue: "1234.5", gstRate: "5", cessRatePct: "1.5" });
    expect(body).toMatchObject({ openingQty: "1.2345", reorderLevel: "1000.0000", openingValue: "1234.50", gstRate: "5.00", cessRatePct: "1.50" });
  });

  it("shows a quantity grouped with four decimals", () => {
    expect(formatQuantityBox("1250000.5")).toBe("12,50,000.5000");
    expect(formatQuantityBox("")).toBe("");
  });
});

const unit = (id: string, symbol: string, extra: Partial<Unit> = {}): Unit => ({
  id,
  name: symbol,
  symbol,
  isCompound: false,
  baseUnitId: null,
  conversion: null,
  isSystem: false,
  ...extra,
});

describe("unit form", () => {
  const pcs = unit("u1", "Pcs");
  const box = unit("u2", "Box", { isCompound: true, baseUnitId: "u1", conversion: "12.0000" });
  const kg = unit("u3", "Kg");

  it.each([
    ["empty symbol first, whatever else is wrong", { name: "Box", symbol: " ", isCompound: true }, "Name and symbol are required."],
    ["compound without a base", { name: "Box", symbol: "Box", isCompound: true, conversion: "12" }, "Pick a base unit for the compound unit."],
    ["conversion empty", { name: "Box", symbol: "Box", isCompound: true, baseUnitId: "u1" }, "Conversion must be greater than 0."],
    ["conversion 0", { name: "Box", symbol: "Box", isCompound: true, baseUnitId: "u1", conversion: "0" }, "Conversion must be greater than 0."],
    ["conversion a lone dot", { name: "Box", symbol: "Box", isCompound: true, baseUnitId: "u1", conversion: "." }, "Conversion must be greater than 0."],
    ["conversion that rounds to 0.0000", { name: "Box", symbol: "Box", isCompound: true, baseUnitId: "u1", conversion: "0.00004" }, "Conversion must be greater than 0."],
    ["a good compound unit", { name: "Box", symbol: "Box", isCompound: true, baseUnitId: "u1", conversion: "12" }, null],
    ["a simple unit ignores the compound fields", { name: "Kg", symbol: "Kg", conversion: "0" }, null],
  ])("%s", (_, patch, expected) => {
    expect(unitRefusal({ ...emptyUnitForm, ...patch })).toBe(expected);
  });

  it("sends a compound conversion with four decimals, and nulls once unticked", () => {
    const filled = { name: " Box of 12 ", symbol: " Box ", isCompound: true, baseUnitId: "u1", conversion: "12" };
    expect(Object.entries(unitBody(filled))).toEqual([
      ["name", "Box of 12"],
      ["symbol", "Box"],
      ["isCompound", true],
      ["baseUnitId", "u1"],
      ["conversion", "12.0000"],
    ]);
    expect(unitBody({ ...filled, isCompound: false })).toMatchObject({ baseUnitId: null, conversion: null });
  });

  it("offers as a base only simple units other than the one edited", () => {
    expect(baseUnitChoices([pcs, box, kg], "u1").map((u) => u.symbol)).toEqual(["Kg"]);
    expect(baseUnitChoices([pcs, box, kg], null).map((u) => u.symbol)).toEqual(["Pcs", "Kg"]);
  });

  it("previews with ? for an empty symbol and shows the stored definition", () => {
    expect(unitPreview({ ...emptyUnitForm, isCompound: true, baseUnitId: "u1", conversion: "12" }, pcs)).toBe("1 ? = 12 Pcs");
    expect(unitPreview({ ...emptyUnitForm, isCompound: true, conversion: "12" }, undefined)).toBe("Enter a base unit and how many base units make one of this unit.");
    expect(unitDefinition(box, [pcs, box])).toBe("1 Box = 12.0000 Pcs");
    expect(unitDefinition(box, [box])).toBe("—");
    expect(unitDefinition(pcs, [pcs])).toBe("—");
  });
});

describe("batch form", () => {
  it.each([
    ["equal dates", "2026-04-01", "2026-04-01", null],
    ["expiry a day earlier", "2026-04-02", "2026-04-01", "Expiry date cannot be before the manufacturing date."],
    ["manufacturing date alone", "2026-04-02", "", null],
    ["expiry date alone", "", "2026-04-01", null],
  ])("%s", (_, mfgDate, expiryDate, expected) => {
    expect(batchRefusal({ name: "L1", mfgDate, expiryDate })).toBe(expected);
  });

  it.each([
    ["a half-typed mfg date", { mfgText: "12-04" }, "Enter a valid date as DD-MM-YYYY."],
    ["a half-typed expiry date", { expiryText: "31-02-2026" }, "Enter a valid date as DD-MM-YYYY."],
    ["emptied boxes", { mfgText: "", expiryText: "" }, null],
  ])("%s", (_, texts, expected) => {
    expect(batchRefusal({ name: "L1", mfgDate: "", expiryDate: "", ...texts })).toBe(expected);
  });

  it("needs a name first; a create names the item first, an update not at all; an empty date is null", () => {
    expect(batchRefusal({ ...emptyBatchForm, name: "  ", mfgDate: "2026-04-02", expiryDate: "2026-04-01" })).toBe("Batch name / lot number is required.");
    expect(Object.keys(batchCreateBody("item-1", { name: " L1 ", mfgDate: "", expiryDate: "2027-01-01" }))).toEqual(["stockItemId", "name", "mfgDate", "expiryDate"]);
    expect(batchUpdateBody({ name: " L1 ", mfgDate: "", expiryDate: "2027-01-01" })).toEqual({ name: "L1", mfgDate: null, expiryDate: "2027-01-01" });
  });
});

describe("godown lock", () => {
  it.each([
    ["Main Location", false, true],
    ["main location", false, false],
    ["Central Store", true, true],
    ["City Warehouse", false, false],
  ])("%j (system %s) locked: %s", (name, isSystem, locked) => {
    expect(isGodownLocked({ name, isSystem })).toBe(locked);
  });
});
