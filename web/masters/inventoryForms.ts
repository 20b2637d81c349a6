// Forms and bodies of the inventory masters: stock items, units of measure, batches, and the
// godown lock. Pure functions, so the screens stay thin and the rules are tested as tables.
import type { Batch, BatchCreateBody, BatchUpdateBody, MasterTreeNode, Unit, UnitBody } from "@/api";
import { fixedDecimal } from "@/gst";
import { DATE_TEXTS } from "@/ui";

export const STOCK_ITEMS_PAGE_SIZE = 50;

/** A plain non-negative decimal: digits with at most one dot, at least one digit. */
const PLAIN_DECIMAL = /^(\d+\.?\d*|\.\d+)$/;

/**
 * A quantity with four decimals: commas and white space are removed first; empty text stays
 * empty, and so does text that is not a number or is negative.
 */
export function normaliseQuantity(text: string): string {
  const cleaned = text.replace(/[,\s]/g, "");
  if (!PLAIN_DECIMAL.test(cleaned)) return "";
  return fixedDecimal(cleaned, 4) ?? "";
}

/** The record of the detail operation (member names differ from the list row's). */
export interface StockItem {
  id: string;
  name: string;
  groupId?: string | null;
  categoryId?: string | null;
  unitId?: string | null;
  hsnCode?: string | null;
  gstRate?: string | null;
  cessRatePct?: string | null;
  openingQty?: string | null;
  openingValue?: string | null;
  valuationMethod?: ValuationMethod | null;
  reorderLevel?: string | null;
  isBatchTracked?: boolean | null;
}

export type ValuationMethod = "fifo" | "weighted_avg";

export interface StockItemFormState {
  name: string;
  groupId: string;
  categoryId: string;
  unitId: string;
  hsnCode: string;
  gstRate: string;
  cessRatePct: string;
  openingQty: string;
  openingValue: string;
  valuationMethod: ValuationMethod;
  reorderLevel: string;
  isBatchTracked: boolean;
}

export interface StockItemBody {
  name: string;
  groupId: string | null;
  categoryId: string | null;
  unitId: string | null;
  hsnCode: string | null;
  gstRate: string | null;
  cessRatePct: string | null;
  openingQty: string;
  openingValue: string;
  valuationMethod: ValuationMethod;
  reorderLevel: string | null;
  isBatchTracked: boolean;
}

export const emptyStockItemForm: StockItemFormState = {
  name: "",
  groupId: "",
  categoryId: "",
  unitId: "",
  hsnCode: "",
  gstRate: "18.00",
  cessRatePct: "",
  openingQty: "",
  openingValue: "",
  valuationMethod: "weighted_avg",
  reorderLevel: "",
  isBatchTracked: false,
};

/**
 * The form of an existing item. The 18 % default is for new items only: an item without a rate
 * opens with an empty box, so saving it unchanged does not give it a rate it never had.
 */
export function stockItemFormOf(item: StockItem): StockItemFormState {
  return {
    name: item.name ?? "",
    groupId: item.groupId ?? "",
    categoryId: item.categoryId ?? "",
    unitId: item.unitId ?? "",
    hsnCode: item.hsnCode ?? "",
    gstRate: item.gstRate ?? "",
    cessRatePct: item.cessRatePct ?? "",
    openingQty: !item.openingQty || item.openingQty === "0.0000" ? "" : item.openingQty,
    openingValue: !item.openingValue || item.openingValue === "0.00" ? "" : item.openingValue,
    valuationMethod: item.valuationMethod ?? "weighted_avg",
    reorderLevel: item.reorderLevel ?? "",
    isBatchTracked: item.isBatchTracked ?? false,
  };
}

const orNull = (text: string) => (text === "" ? null : text);

export function stockItemBody(form: StockItemFormState): StockItemBody {
  const openingQty = normaliseQuantity(form.openingQty);
  const reorderLevel = normaliseQuantity(form.reorderLevel);
  return {
    name: form.name.trim(),
    groupId: orNull(form.groupId),
    categoryId: orNull(form.categoryId),
    unitId: orNull(form.unitId),
    hsnCode: orNull(form.hsnCode),
    gstRate: fixedDecimal(form.gstRate, 2),
    cessRatePct: fixedDecimal(form.cessRatePct, 2),
    openingQty: openingQty === "" ? "0.0000" : openingQty,
    openingValue: fixedDecimal(form.openingValue, 2) ?? "0.00",
    valuationMethod: form.valuationMethod,
    reorderLevel: reorderLevel === "" ? null : reorderLevel,
    isBatchTracked: form.isBatchTracked,
  };
}

/** Keeps digits and dots of a typed rate. */
export function rateText(text: string): string {
  return text.replace(/[^0-9.]/g, "");
}

// ---- units ----

export interface UnitFormState {
  name: string;
  symbol: string;
  isCompound: boolean;
  baseUnitId: string;
  conversion: string;
}

export const emptyUnitForm: UnitFormState = { name: "", symbol: "", isCompound: false, baseUnitId: "", conversion: "" };

export function unitFormOf(unit: Unit): UnitFormState {
  return {
    name: unit.name,
    symbol: unit.symbol,
    isCompound: unit.isCompound,
    baseUnitId: unit.baseUnitId ?? "",
    conversion: unit.conversion ?? "",
  };
}

/** The conversion as sent: four decimals, or null for text that is no number. */
function conversionOf(text: string): string | null {
  return text === "" ? null : fixedDecimal(text, 4);
}

/**
 * The form's refusal, checks in order, or null. The conversion is judged as it will be sent
 * (four decimals), so a value too small to survive the rounding is refused here rather than
 * reaching the server as zero.
 */
export function unitRefusal(form: UnitFormState): string | null {
  if (form.name.trim() === "" || form.symbol.trim() === "") return "Name and symbol are required.";
  if (!form.isCompound) return null;
  if (form.baseUnitId === "") return "Pick a base unit for the compound unit.";
  const conversion = conversionOf(form.conversion);
  if (conversion === null || !(Number(conversion) > 0)) return "Conversion must be greater than 0.";
  return null;
}

export function unitBody(form: UnitFormState): UnitBody {
  return {
    name: form.name.trim(),
    symbol: form.symbol.trim(),
    isCompound: form.isCompound,
    baseUnitId: form.isCompound && form.baseUnitId !== "" ? form.baseUnitId : null,
    conversion: form.isCompound ? conversionOf(form.conversion) : null,
  };
}

/** The simple units that may be the base of the unit being edited (never itself). */
export function baseUnitChoices(units: readonly Unit[], editingId: string | null): Unit[] {
  return units.filter((u) => !u.isCompound && u.id !== editingId);
}

/** The preview line of a compound unit. */
export function unitPreview(form: UnitFormState, base: Unit | undefined): string {
  const typed = Number.parseFloat(form.conversion);
  if (base && Number.isFinite(typed) && typed > 0) {
    return `1 ${form.symbol.trim() === "" ? "?" : form.symbol} = ${form.conversion} ${base.symbol}`;
  }
  return "Enter a base unit and how many base units make one of this unit.";
}

/** The Definition column: the conversion as stored, "—" without a listed base unit. */
export function unitDefinition(unit: Unit, units: readonly Unit[]): string {
  if (!unit.isCompound) return "—";
  const base = units.find((u) => u.id === unit.baseUnitId);
  return base ? `1 ${unit.symbol} = ${unit.conversion ?? ""} ${base.symbol}` : "—";
}

// ---- batches ----

export interface BatchFormState {
  name: string;
  mfgDate: string;
  expiryDate: string;
  /** What the date boxes hold while their date is not whole ("" or absent for none). */
  mfgText?: string;
  expiryText?: string;
}

export const emptyBatchForm: BatchFormState = { name: "", mfgDate: "", expiryDate: "" };

export function batchFormOf(batch: Batch): BatchFormState {
  return { name: batch.name, mfgDate: batch.mfgDate ?? "", expiryDate: batch.expiryDate ?? "" };
}

/** The form's refusal, checks in order, or null. Dates compare as their YYYY-MM-DD text. */
export function batchRefusal(form: BatchFormState): string | null {
  if (form.name.trim() === "") return "Batch name / lot number is required.";
  // A half-typed date is not an empty one: it would be saved as no date at all.
  if ((form.mfgDate === "" && form.mfgText) || (form.expiryDate === "" && form.expiryText)) return DATE_TEXTS.invalid;
  if (form.mfgDate !== "" && form.expiryDate !== "" && form.expiryDate < form.mfgDate) {
    return "Expiry date cannot be before the manufacturing date.";
  }
  return null;
}

export function batchUpdateBody(form: BatchFormState): BatchUpdateBody {
  return { name: form.name.trim(), mfgDate: orNull(form.mfgDate), expiryDate: orNull(form.expiryDate) };
}

/** A create names the item first, then the body's members. */
export function batchCreateBody(stockItemId: string, form: BatchFormState): BatchCreateBody {
  return { stockItemId, ...batchUpdateBody(form) };
}

// ---- godowns ----

/** The system location may be neither renamed nor deleted; the name compares exactly, case included. */
export function isGodownLocked(node: Pick<MasterTreeNode, "name" | "isSystem">): boolean {
  return node.isSystem === true || node.name === "Main Location";
}
