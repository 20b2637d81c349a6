// Company masters beyond the chart: tree masters (stock groups, stock
// categories, godowns, cost centres), units, cost categories, TDS/TCS sections,
// currencies with rates, budgets, stock items and batches.

import { ApiFail, bool, matchesSearch, paged, readPaging, reply } from "../http";
import type { CompanyCtx, Routes } from "../context";
import type { BudgetRec, CompanyBook, StockItemRec, TreeNodeRec } from "../state";
import { isIsoDate, newId, nowIso, paiseText, parseDecimal, parsePaise } from "../util";
import { stockPosition } from "./stock";
import {
  bodyObject,
  buildTree,
  conflict,
  ensureUnique,
  getOr404,
  has,
  inUse,
  invalid,
  optBool,
  optText,
  reqText,
  treeNodeView,
} from "./common";

type TreeKey = "stockGroups" | "stockCategories" | "godowns" | "costCentres";

function treeUsed(book: CompanyBook, key: TreeKey, id: string): string | null {
  const items = [...book.stockItems.values()];
  if (key === "stockGroups" && items.some((i) => i.groupId === id)) return "Stock items belong to this group";
  if (key === "stockCategories" && items.some((i) => i.categoryId === id)) return "Stock items belong to this category";
  if (key === "godowns" && items.some((i) => i.godownId === id)) return "Stock is held in this godown";
  if (key === "costCentres") {
    for (const v of book.vouchers.values()) {
      for (const e of v.entries) {
        if (e.costCentreId === id || e.costAllocations?.some((a) => a.costCentreId === id)) return "Vouchers are allocated to this cost centre";
      }
    }
  }
  return null;
}

/** The operations of one tree master: `key` names its map in the book, `entity` its records in messages. */
function treeRoutes(key: TreeKey, entity: string) {
  const Entity = entity[0].toUpperCase() + entity.slice(1);
  return {
    list(ctx: CompanyCtx) {
      const items = [...ctx.book[key].values()];
      if (bool(ctx.query, "flat")) {
        const q = ctx.query.get("q");
        const rows = items.filter((n) => matchesSearch(n.name, q)).map(treeNodeView);
        return paged(rows, readPaging(ctx.query, 100));
      }
      return { data: buildTree(items, treeNodeView) };
    },

    create(ctx: CompanyCtx) {
      const map = ctx.book[key];
      const body = bodyObject(ctx);
      const name = reqText(body, "name");
      const p = body.parentId;
      if (p !== undefined && p !== null && p !== "" && (typeof p !== "string" || !map.has(p))) throw invalid("parentId", `Unknown parent ${entity}`);
      ensureUnique(map.values(), (n) => n.name, name, null, (n) => n.id, `A ${entity} named`);
      const n: TreeNodeRec = { id: newId(), name, parentId: typeof p === "string" && p !== "" ? p : null, isSystem: false, createdAt: nowIso() };
      map.set(n.id, n);
      return reply(201, { ...treeNodeView(n), children: [] });
    },

    update(ctx: CompanyCtx) {
      const map = ctx.book[key];
      const n = getOr404(map, ctx.params.id, Entity);
      const body = bodyObject(ctx);
      if (has(body, "name")) {
        const name = reqText(body, "name");
        ensureUnique(map.values(), (x) => x.name, name, n.id, (x) => x.id, `A ${entity} named`);
        n.name = name;
      }
      if (has(body, "parentId")) {
        const p = body.parentId;
        if (p === null || p === "") n.parentId = null;
        else if (typeof p !== "string" || !map.has(p) || p === n.id) throw invalid("parentId", `Unknown parent ${entity}`);
        else n.parentId = p;
      }
      return { ...treeNodeView(n), children: [] };
    },

    remove(ctx: CompanyCtx) {
      const book = ctx.book;
      const map = book[key];
      const n = getOr404(map, ctx.params.id, Entity);
      if (n.isSystem) throw inUse(`The built-in ${entity} cannot be deleted`);
      if ([...map.values()].some((x) => x.parentId === n.id)) throw inUse(`The ${entity} has children`);
      const used = treeUsed(book, key, n.id);
      if (used) throw inUse(used);
      map.delete(n.id);
      return undefined;
    },
  };
}

const stockGroups = treeRoutes("stockGroups", "stock group");
const stockCategories = treeRoutes("stockCategories", "stock category");
const godowns = treeRoutes("godowns", "godown");
const costCentres = treeRoutes("costCentres", "cost centre");

/** Absent, null or "": a member left out. */
function blank(v: unknown): v is undefined | null | "" {
  return v === undefined || v === null || v === "";
}

/** `n` when it is a number of 0 or more; otherwise the member is refused as `what` ("an amount" ...). */
function atLeastZero(field: string, n: number | null, what: string): number {
  if (n === null || n < 0) throw invalid(field, `${field} must be ${what} of 0 or more`);
  return n;
}

function rateText(body: Record<string, unknown>, field: string, required: boolean): string | null {
  const v = body[field];
  if (blank(v)) {
    if (required) throw invalid(field, `${field} is required`);
    return null;
  }
  return atLeastZero(field, parseDecimal(v), "a number").toFixed(2);
}

function amountOrNull(body: Record<string, unknown>, field: string): string | null {
  const v = body[field];
  return blank(v) ? null : paiseText(atLeastZero(field, parsePaise(v), "an amount"));
}

function qtyText(body: Record<string, unknown>, field: string, dflt: string | null): string | null {
  const v = body[field];
  return blank(v) ? dflt : atLeastZero(field, parseDecimal(v), "a quantity").toFixed(4);
}

function optDate(body: Record<string, unknown>, field: string): string | null {
  const v = body[field];
  if (blank(v)) return null;
  if (!isIsoDate(v)) throw invalid(field, `${field} must be a date in the form YYYY-MM-DD`);
  return v;
}

function refId(map: Map<string, unknown>, body: Record<string, unknown>, field: string, what: string): string | null {
  const v = body[field];
  if (blank(v)) return null;
  if (typeof v !== "string" || !map.has(v)) throw invalid(field, `Unknown ${what}`);
  return v;
}

function stockItemView(it: StockItemRec) {
  return {
    id: it.id,
    name: it.name,
    groupId: it.groupId,
    categoryId: it.categoryId,
    unitId: it.unitId,
    hsnCode: it.hsnCode,
    gstRate: it.gstRate,
    cessRatePct: it.cessRatePct,
    openingQty: it.openingQty,
    openingValue: it.openingValue,
    valuationMethod: it.valuationMethod,
    reorderLevel: it.reorderLevel,
    isBatchTracked: it.isBatchTracked,
  };
}

function readStockItem(book: CompanyBook, body: Record<string, unknown>, current: StockItemRec | null): Omit<StockItemRec, "id" | "godownId"> {
  const pick = <T,>(field: string, read: () => T, keep: T): T => (current && !has(body, field) ? keep : read());
  const vm = pick("valuationMethod", () => body.valuationMethod ?? "weighted_avg", current?.valuationMethod);
  if (vm !== "fifo" && vm !== "weighted_avg") throw invalid("valuationMethod", 'valuationMethod must be "fifo" or "weighted_avg"');
  return {
    name: pick("name", () => reqText(body, "name"), current?.name ?? ""),
    groupId: pick("groupId", () => refId(book.stockGroups, body, "groupId", "stock group"), current?.groupId ?? null),
    categoryId: pick("categoryId", () => refId(book.stockCategories, body, "categoryId", "stock category"), current?.categoryId ?? null),
    unitId: pick("unitId", () => refId(book.units, body, "unitId", "unit"), current?.unitId ?? null),
    hsnCode: pick("hsnCode", () => optText(body, "hsnCode", 20), current?.hsnCode ?? null),
    gstRate: pick("gstRate", () => rateText(body, "gstRate", false), current?.gstRate ?? null),
    cessRatePct: pick("cessRatePct", () => rateText(body, "cessRatePct", false), current?.cessRatePct ?? null),
    openingQty: pick("openingQty", () => qtyText(body, "openingQty", "0.0000")!, current?.openingQty ?? "0.0000"),
    openingValue: pick("openingValue", () => amountOrNull(body, "openingValue") ?? "0.00", current?.openingValue ?? "0.00"),
    valuationMethod: vm,
    reorderLevel: pick("reorderLevel", () => qtyText(body, "reorderLevel", null), current?.reorderLevel ?? null),
    isBatchTracked: pick("isBatchTracked", () => optBool(body, "isBatchTracked", false), current?.isBatchTracked ?? false),
  };
}

// ---- units ----
function listUnits(ctx: CompanyCtx) {
  return paged([...ctx.book.units.values()], readPaging(ctx.query, 100));
}

function readUnit(book: CompanyBook, body: Record<string, unknown>) {
  const isCompound = optBool(body, "isCompound", false);
  let baseUnitId: string | null = null;
  let conversion: string | null = null;
  if (isCompound) {
    baseUnitId = refId(book.units, body, "baseUnitId", "base unit");
    if (!baseUnitId) throw invalid("baseUnitId", "A compound unit needs its base unit");
    conversion = qtyText(body, "conversion", null);
    if (!conversion || Number(conversion) <= 0) throw invalid("conversion", "A compound unit needs a conversion above 0");
  }
  return { name: reqText(body, "name"), symbol: reqText(body, "symbol", 20), isCompound, baseUnitId, conversion };
}

function createUnit(ctx: CompanyCtx) {
  const book = ctx.book;
  const u = readUnit(book, bodyObject(ctx));
  ensureUnique(book.units.values(), (x) => x.symbol, u.symbol, null, (x) => x.id, "A unit with the symbol");
  const rec = { id: newId(), ...u, isSystem: false };
  book.units.set(rec.id, rec);
  return reply(201, rec);
}

function updateUnit(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.units, ctx.params.id, "Unit");
  const u = readUnit(book, bodyObject(ctx));
  if (u.baseUnitId === rec.id) throw invalid("baseUnitId", "A unit cannot be based on itself");
  ensureUnique(book.units.values(), (x) => x.symbol, u.symbol, rec.id, (x) => x.id, "A unit with the symbol");
  Object.assign(rec, u);
  return rec;
}

function deleteUnit(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.units, ctx.params.id, "Unit");
  if (rec.isSystem) throw inUse("Built-in units cannot be deleted");
  if ([...book.stockItems.values()].some((i) => i.unitId === rec.id)) throw inUse("Stock items use this unit");
  if ([...book.units.values()].some((x) => x.baseUnitId === rec.id)) throw inUse("Compound units are based on this unit");
  book.units.delete(rec.id);
  return undefined;
}

// ---- cost categories ----
function listCostCategories(ctx: CompanyCtx) {
  return paged([...ctx.book.costCategories.values()], readPaging(ctx.query, 100));
}

function readCat(body: Record<string, unknown>) {
  return {
    name: reqText(body, "name"),
    allocateRevenue: optBool(body, "allocateRevenue", true),
    allocateNonRevenue: optBool(body, "allocateNonRevenue", false),
  };
}

function createCostCategory(ctx: CompanyCtx) {
  const book = ctx.book;
  const c = readCat(bodyObject(ctx));
  ensureUnique(book.costCategories.values(), (x) => x.name, c.name, null, (x) => x.id, "A cost category named");
  const rec = { id: newId(), ...c };
  book.costCategories.set(rec.id, rec);
  return reply(201, rec);
}

function updateCostCategory(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.costCategories, ctx.params.id, "Cost category");
  const c = readCat(bodyObject(ctx));
  ensureUnique(book.costCategories.values(), (x) => x.name, c.name, rec.id, (x) => x.id, "A cost category named");
  Object.assign(rec, c);
  return rec;
}

function deleteCostCategory(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.costCategories, ctx.params.id, "Cost category");
  if (book.costCategories.size <= 1) throw inUse("A company keeps at least one cost category");
  book.costCategories.delete(rec.id);
  return undefined;
}

// ---- TDS/TCS sections ----
function listTdsSections(ctx: CompanyCtx) {
  const t = ctx.query.get("sectionType");
  return paged([...ctx.book.tdsSections.values()].filter((s) => !t || s.sectionType === t), readPaging(ctx.query, 100));
}

function createTdsSection(ctx: CompanyCtx) {
  const book = ctx.book;
  const body = bodyObject(ctx);
  const code = reqText(body, "code", 20);
  const sectionType = body.sectionType;
  if (sectionType !== "tds" && sectionType !== "tcs") throw invalid("sectionType", 'sectionType must be "tds" or "tcs"');
  ensureUnique(book.tdsSections.values(), (x) => x.code, code, null, (x) => x.id, "A section with the code");
  const rec = {
    id: newId(),
    code,
    nature: reqText(body, "nature"),
    sectionType: sectionType as "tds" | "tcs",
    ratePct: rateText(body, "ratePct", true)!,
    thresholdSingle: amountOrNull(body, "thresholdSingle"),
    thresholdAnnual: amountOrNull(body, "thresholdAnnual"),
    isActive: true,
  };
  book.tdsSections.set(rec.id, rec);
  return reply(201, rec);
}

function updateTdsSection(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.tdsSections, ctx.params.id, "Section");
  const body = bodyObject(ctx);
  if (has(body, "nature")) rec.nature = reqText(body, "nature");
  if (has(body, "ratePct")) rec.ratePct = rateText(body, "ratePct", true)!;
  if (has(body, "thresholdSingle")) rec.thresholdSingle = amountOrNull(body, "thresholdSingle");
  if (has(body, "thresholdAnnual")) rec.thresholdAnnual = amountOrNull(body, "thresholdAnnual");
  if (has(body, "isActive")) rec.isActive = optBool(body, "isActive", true);
  return rec;
}

function deleteTdsSection(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.tdsSections, ctx.params.id, "Section");
  if ([...book.vouchers.values()].some((v) => v.tds?.sectionId === rec.id)) throw inUse("Vouchers use this section");
  book.tdsSections.delete(rec.id);
  return undefined;
}

// ---- currencies and rates ----
function listCurrencies(ctx: CompanyCtx) {
  return paged([...ctx.book.currencies.values()], readPaging(ctx.query, 100));
}

function readDp(body: Record<string, unknown>) {
  const v = body.decimalPlaces ?? 2;
  if (typeof v !== "number" || !Number.isInteger(v) || v < 0 || v > 6) throw invalid("decimalPlaces", "decimalPlaces must be a whole number from 0 to 6");
  return v;
}

function createCurrency(ctx: CompanyCtx) {
  const book = ctx.book;
  const body = bodyObject(ctx);
  const code = reqText(body, "code", 3).toUpperCase();
  if (!/^[A-Z]{3}$/.test(code)) throw invalid("code", "code must be three letters");
  ensureUnique(book.currencies.values(), (x) => x.code, code, null, (x) => x.id, "A currency with the code");
  const rec = { id: newId(), code, name: reqText(body, "name"), symbol: optText(body, "symbol", 8), decimalPlaces: readDp(body), isBase: false, isActive: true };
  book.currencies.set(rec.id, rec);
  return reply(201, rec);
}

function updateCurrency(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.currencies, ctx.params.id, "Currency");
  const body = bodyObject(ctx);
  if (has(body, "name")) rec.name = reqText(body, "name");
  if (has(body, "symbol")) rec.symbol = optText(body, "symbol", 8);
  if (has(body, "decimalPlaces")) rec.decimalPlaces = readDp(body);
  if (has(body, "isActive")) {
    const on = optBool(body, "isActive", true);
    if (rec.isBase && !on) throw invalid("isActive", "The base currency stays active");
    rec.isActive = on;
  }
  return rec;
}

function deleteCurrency(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.currencies, ctx.params.id, "Currency");
  if (rec.isBase) throw inUse("The base currency cannot be deleted");
  if ([...book.vouchers.values()].some((v) => v.fc?.currencyCode === rec.code)) throw inUse("Vouchers use this currency");
  book.currencies.delete(rec.id);
  for (const [id, rate] of book.rates) if (rate.currencyId === rec.id) book.rates.delete(id);
  return undefined;
}

function listRates(ctx: CompanyCtx) {
  const book = ctx.book;
  const cur = getOr404(book.currencies, ctx.params.id, "Currency");
  const rows = [...book.rates.values()].filter((x) => x.currencyId === cur.id).sort((a, b) => (a.rateDate < b.rateDate ? 1 : -1));
  return paged(rows.map((x) => ({ id: x.id, rateDate: x.rateDate, rate: x.rate })), readPaging(ctx.query, 100));
}

function addRate(ctx: CompanyCtx) {
  const book = ctx.book;
  const cur = getOr404(book.currencies, ctx.params.id, "Currency");
  const body = bodyObject(ctx);
  if (!isIsoDate(body.rateDate)) throw invalid("rateDate", "rateDate must be a date in the form YYYY-MM-DD");
  const rate = parseDecimal(body.rate);
  if (rate === null || rate <= 0) throw invalid("rate", "rate must be a number above 0");
  if ([...book.rates.values()].some((x) => x.currencyId === cur.id && x.rateDate === body.rateDate)) throw conflict("A rate for that date already exists");
  const rec = { id: newId(), currencyId: cur.id, rateDate: body.rateDate as string, rate: rate.toFixed(6) };
  book.rates.set(rec.id, rec);
  return reply(201, { id: rec.id, rateDate: rec.rateDate, rate: rec.rate });
}

function removeRate(ctx: CompanyCtx) {
  const book = ctx.book;
  const cur = getOr404(book.currencies, ctx.params.id, "Currency");
  const rate = book.rates.get(ctx.params.rateId);
  if (!rate || rate.currencyId !== cur.id) throw new ApiFail(404, "NOT_FOUND", "Rate not found");
  book.rates.delete(rate.id);
  return undefined;
}

// ---- budgets ----
const PERIODS = ["year", "Q1", "Q2", "Q3", "Q4", "2026-04", "2026-05", "2026-06", "2026-07", "2026-08", "2026-09", "2026-10", "2026-11", "2026-12", "2027-01", "2027-02", "2027-03"];

function budgetView(book: CompanyBook, b: BudgetRec) {
  return {
    ...b,
    targetName: b.targetType === "group" ? book.groups.get(b.targetId)?.name ?? null : book.ledgers.get(b.targetId)?.name ?? null,
  };
}

function readBudgetCommon(body: Record<string, unknown>) {
  const period = body.period;
  if (typeof period !== "string" || !PERIODS.includes(period)) throw invalid("period", "Unknown budget period");
  const amount = parsePaise(body.amount);
  if (amount === null || amount <= 0) throw invalid("amount", "amount must be above 0");
  if (body.drCr !== "dr" && body.drCr !== "cr") throw invalid("drCr", 'drCr must be "dr" or "cr"');
  return { name: reqText(body, "name"), period, scenario: optText(body, "scenario", 60), amount: paiseText(amount), drCr: body.drCr as "dr" | "cr" };
}

function clash(book: CompanyBook, b: { targetType: string; targetId: string; period: string; scenario: string | null; financialYearId: string }, exceptId: string | null) {
  for (const x of book.budgets.values()) {
    if (x.id !== exceptId && x.financialYearId === b.financialYearId && x.targetType === b.targetType && x.targetId === b.targetId && x.period === b.period && (x.scenario ?? "") === (b.scenario ?? "")) {
      throw conflict("A budget for this target, period and scenario already exists");
    }
  }
}

function listBudgets(ctx: CompanyCtx) {
  const book = ctx.book;
  const fy = ctx.query.get("fyId");
  const rows = [...book.budgets.values()].filter((b) => !fy || b.financialYearId === fy).map((b) => budgetView(book, b));
  return paged(rows, readPaging(ctx.query, 100));
}

function createBudget(ctx: CompanyCtx) {
  const book = ctx.book;
  const body = bodyObject(ctx);
  const common = readBudgetCommon(body);
  const fyId = body.financialYearId;
  if (typeof fyId !== "string" || !book.years.some((y) => y.id === fyId)) throw invalid("financialYearId", "Unknown financial year");
  const targetType = body.targetType;
  if (targetType !== "group" && targetType !== "ledger") throw invalid("targetType", 'targetType must be "group" or "ledger"');
  const targetId = body.targetId;
  const targets: Map<string, unknown> = targetType === "group" ? book.groups : book.ledgers;
  if (typeof targetId !== "string" || !targets.has(targetId)) throw invalid("targetId", `Unknown ${targetType}`);
  const rec = { id: newId(), financialYearId: fyId, targetType: targetType as "group" | "ledger", targetId, ...common };
  clash(book, rec, null);
  book.budgets.set(rec.id, rec);
  return reply(201, budgetView(book, rec));
}

function updateBudget(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.budgets, ctx.params.id, "Budget");
  const common = readBudgetCommon(bodyObject(ctx));
  clash(book, { ...rec, ...common }, rec.id);
  Object.assign(rec, common);
  return budgetView(book, rec);
}

function deleteBudget(ctx: CompanyCtx) {
  const book = ctx.book;
  getOr404(book.budgets, ctx.params.id, "Budget");
  book.budgets.delete(ctx.params.id);
  return undefined;
}

function listBudgetScenarios(ctx: CompanyCtx) {
  const fy = ctx.query.get("fyId");
  const names = new Set<string>();
  for (const b of ctx.book.budgets.values()) if (b.scenario && (!fy || b.financialYearId === fy)) names.add(b.scenario);
  return { data: [...names].sort() };
}

// ---- stock items ----
function listStockItems(ctx: CompanyCtx) {
  const book = ctx.book;
  const q = ctx.query.get("q");
  const items = [...book.stockItems.values()].filter((i) => matchesSearch(`${i.name} ${i.hsnCode ?? ""}`, q)).sort((a, b) => a.name.localeCompare(b.name));
  const page = paged(items, readPaging(ctx.query, 50));
  // Stock figures only when asked for (withStock=true).
  const pos = bool(ctx.query, "withStock") ? stockPosition(book) : null;
  return {
    data: page.data.map((i) => {
      const row: Record<string, unknown> = {
        id: i.id,
        name: i.name,
        hsnSac: i.hsnCode,
        gstRate: i.gstRate,
        cessRate: i.cessRatePct,
        unit: i.unitId ? book.units.get(i.unitId)?.symbol ?? null : null,
        reorderLevel: i.reorderLevel,
        isBatchTracked: i.isBatchTracked,
      };
      if (pos) {
        const p = pos.get(i.id)!;
        const reorder = i.reorderLevel === null ? null : Number(i.reorderLevel);
        row.closingQty = p.closingQty.toFixed(4);
        row.closingValue = paiseText(p.closingValue);
        row.belowReorder = reorder !== null && p.closingQty < reorder;
      }
      return row;
    }),
    meta: page.meta,
  };
}

function getStockItem(ctx: CompanyCtx) {
  return stockItemView(getOr404(ctx.book.stockItems, ctx.params.id, "Stock item"));
}

function createStockItem(ctx: CompanyCtx) {
  const book = ctx.book;
  const fields = readStockItem(book, bodyObject(ctx), null);
  ensureUnique(book.stockItems.values(), (x) => x.name, fields.name, null, (x) => x.id, "A stock item named");
  const main = [...book.godowns.values()].find((g) => g.isSystem) ?? null;
  const rec: StockItemRec = { id: newId(), ...fields, godownId: main?.id ?? null };
  book.stockItems.set(rec.id, rec);
  return reply(201, stockItemView(rec));
}

function updateStockItem(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.stockItems, ctx.params.id, "Stock item");
  const fields = readStockItem(book, bodyObject(ctx), rec);
  ensureUnique(book.stockItems.values(), (x) => x.name, fields.name, rec.id, (x) => x.id, "A stock item named");
  Object.assign(rec, fields);
  return stockItemView(rec);
}

function deleteStockItem(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.stockItems, ctx.params.id, "Stock item");
  if ([...book.vouchers.values()].some((v) => v.gst?.lines.some((l) => l.stockItemId === rec.id))) throw inUse("Vouchers use this stock item");
  book.stockItems.delete(rec.id);
  for (const [id, b] of book.batches) if (b.stockItemId === rec.id) book.batches.delete(id);
  return undefined;
}

// ---- batches ----
function listBatches(ctx: CompanyCtx) {
  const book = ctx.book;
  const item = ctx.query.get("stockItemId");
  const rows = [...book.batches.values()].filter((b) => !item || b.stockItemId === item).map((b) => ({ id: b.id, stockItemId: b.stockItemId, name: b.name, mfgDate: b.mfgDate, expiryDate: b.expiryDate }));
  return paged(rows, readPaging(ctx.query, 100));
}

function readBatch(body: Record<string, unknown>) {
  const out = { name: reqText(body, "name", 60), mfgDate: optDate(body, "mfgDate"), expiryDate: optDate(body, "expiryDate") };
  if (out.mfgDate && out.expiryDate && out.expiryDate < out.mfgDate) throw invalid("expiryDate", "The expiry date is before the manufacturing date");
  return out;
}

function createBatch(ctx: CompanyCtx) {
  const book = ctx.book;
  const body = bodyObject(ctx);
  const itemId = body.stockItemId;
  if (typeof itemId !== "string" || !book.stockItems.has(itemId)) throw invalid("stockItemId", "Unknown stock item");
  const fields = readBatch(body);
  ensureUnique([...book.batches.values()].filter((b) => b.stockItemId === itemId), (b) => b.name, fields.name, null, (b) => b.id, "A batch named");
  const rec = { id: newId(), stockItemId: itemId, ...fields };
  book.batches.set(rec.id, rec);
  return reply(201, rec);
}

function updateBatch(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.batches, ctx.params.id, "Batch");
  const fields = readBatch(bodyObject(ctx));
  ensureUnique([...book.batches.values()].filter((b) => b.stockItemId === rec.stockItemId), (b) => b.name, fields.name, rec.id, (b) => b.id, "A batch named");
  Object.assign(rec, fields);
  return rec;
}

function deleteBatch(ctx: CompanyCtx) {
  const book = ctx.book;
  const rec = getOr404(book.batches, ctx.params.id, "Batch");
  if ([...book.vouchers.values()].some((v) => v.gst?.lines.some((l) => l.batchId === rec.id))) throw inUse("Vouchers use this batch");
  book.batches.delete(rec.id);
  return undefined;
}

export function registerMasters(r: Routes): void {
  r.add("GET", "/v1/stock-groups", "company", "The stock group tree (flat=true: a flat paged list)", stockGroups.list);
  r.add("POST", "/v1/stock-groups", "company", "Create a stock group", stockGroups.create);
  r.add("PATCH", "/v1/stock-groups/:id", "company", "Rename a stock group", stockGroups.update);
  r.add("DELETE", "/v1/stock-groups/:id", "company", "Delete an unused stock group", stockGroups.remove);

  r.add("GET", "/v1/stock-categories", "company", "The stock category tree (flat=true: a flat paged list)", stockCategories.list);
  r.add("POST", "/v1/stock-categories", "company", "Create a stock category", stockCategories.create);
  r.add("PATCH", "/v1/stock-categories/:id", "company", "Rename a stock category", stockCategories.update);
  r.add("DELETE", "/v1/stock-categories/:id", "company", "Delete an unused stock category", stockCategories.remove);

  r.add("GET", "/v1/godowns", "company", "The godown tree (flat=true: a flat paged list)", godowns.list);
  r.add("POST", "/v1/godowns", "company", "Create a godown", godowns.create);
  r.add("PATCH", "/v1/godowns/:id", "company", "Rename a godown", godowns.update);
  r.add("DELETE", "/v1/godowns/:id", "company", "Delete an unused godown", godowns.remove);

  r.add("GET", "/v1/cost-centres", "company", "The cost centre tree (flat=true: a flat paged list)", costCentres.list);
  r.add("POST", "/v1/cost-centres", "company", "Create a cost centre", costCentres.create);
  r.add("PATCH", "/v1/cost-centres/:id", "company", "Rename a cost centre", costCentres.update);
  r.add("DELETE", "/v1/cost-centres/:id", "company", "Delete an unused cost centre", costCentres.remove);


  r.add("GET", "/v1/units", "company", "Units of measure", listUnits);
  r.add("POST", "/v1/units", "company", "Create a unit", createUnit);
  r.add("PATCH", "/v1/units/:id", "company", "Update a unit", updateUnit);
  r.add("DELETE", "/v1/units/:id", "company", "Delete an unused unit", deleteUnit);

  r.add("GET", "/v1/cost-categories", "company", "Cost categories", listCostCategories);
  r.add("POST", "/v1/cost-categories", "company", "Create a cost category", createCostCategory);
  r.add("PATCH", "/v1/cost-categories/:id", "company", "Update a cost category", updateCostCategory);
  r.add("DELETE", "/v1/cost-categories/:id", "company", "Delete a cost category", deleteCostCategory);

  r.add("GET", "/v1/tds-sections", "company", "TDS and TCS sections (sectionType filters)", listTdsSections);
  r.add("POST", "/v1/tds-sections", "company", "Create a TDS/TCS section", createTdsSection);
  r.add("PATCH", "/v1/tds-sections/:id", "company", "Update a TDS/TCS section", updateTdsSection);
  r.add("DELETE", "/v1/tds-sections/:id", "company", "Delete an unused TDS/TCS section", deleteTdsSection);

  r.add("GET", "/v1/currencies", "company", "Currencies", listCurrencies);
  r.add("POST", "/v1/currencies", "company", "Create a currency", createCurrency);
  r.add("PATCH", "/v1/currencies/:id", "company", "Update a currency", updateCurrency);
  r.add("DELETE", "/v1/currencies/:id", "company", "Delete an unused currency", deleteCurrency);
  r.add("GET", "/v1/currencies/:id/rates", "company", "Exchange rates of a currency, newest first", listRates);
  r.add("POST", "/v1/currencies/:id/rates", "company", "Add an exchange rate from a date", addRate);
  r.add("DELETE", "/v1/currencies/:id/rates/:rateId", "company", "Remove an exchange rate", removeRate);
  r.add("GET", "/v1/budgets", "company", "Budgets (fyId filters)", listBudgets);
  r.add("POST", "/v1/budgets", "company", "Create a budget", createBudget);
  r.add("PATCH", "/v1/budgets/:id", "company", "Update a budget", updateBudget);
  r.add("DELETE", "/v1/budgets/:id", "company", "Delete a budget", deleteBudget);
  r.add("GET", "/v1/budget-scenarios", "company", "Scenario names in use (fyId filters)", listBudgetScenarios);

  r.add("GET", "/v1/stock-items", "company", "Stock items, paged, with search and stock figures", listStockItems);
  r.add("GET", "/v1/stock-items/:id", "company", "One stock item", getStockItem);
  r.add("POST", "/v1/stock-items", "company", "Create a stock item", createStockItem);
  r.add("PATCH", "/v1/stock-items/:id", "company", "Update a stock item", updateStockItem);
  r.add("DELETE", "/v1/stock-items/:id", "company", "Delete an unused stock item", deleteStockItem);

  r.add("GET", "/v1/batches", "company", "Batches of a stock item (stockItemId)", listBatches);
  r.add("POST", "/v1/batches", "company", "Create a batch of a stock item", createBatch);
  r.add("PATCH", "/v1/batches/:id", "company", "Update a batch", updateBatch);
  r.add("DELETE", "/v1/batches/:id", "company", "Delete an unused batch", deleteBatch);
}
