// Bookkeeping of one company: account-group paths, ledger balances, and the
// building of posted vouchers from the bodies the client sends.

import { ApiFail } from "./http";
import type {
  BaseType,
  CompanyBook,
  CostAllocation,
  DrCr,
  EntryRec,
  GroupRec,
  GstLineRec,
  LedgerRec,
  VoucherRec,
  VoucherTypeRec,
  WithholdingRec,
} from "./state";
import { fyLabel, fyStartOf, isIsoDate, isPlainObject, newId, paiseText, parseDecimal, parsePaise, percentOf } from "./util";

export const GST_BASE_TYPES: BaseType[] = ["sales", "purchase", "credit_note", "debit_note"];

// ---- groups ------------------------------------------------------------------

export function groupByName(book: CompanyBook, name: string): GroupRec | undefined {
  for (const g of book.groups.values()) if (g.name === name) return g;
  return undefined;
}

/** The group and all groups below it. */
export function groupWithDescendants(book: CompanyBook, groupId: string): Set<string> {
  const out = new Set<string>([groupId]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const g of book.groups.values()) {
      if (g.parentId && out.has(g.parentId) && !out.has(g.id)) {
        out.add(g.id);
        grew = true;
      }
    }
  }
  return out;
}

export function primaryGroup(book: CompanyBook, groupId: string): GroupRec {
  let g = book.groups.get(groupId)!;
  while (g.parentId) g = book.groups.get(g.parentId)!;
  return g;
}

export function ledgerInGroup(book: CompanyBook, ledger: LedgerRec, groupName: string): boolean {
  const target = groupByName(book, groupName);
  if (!target) return false;
  return groupWithDescendants(book, target.id).has(ledger.groupId);
}

export function ledgerByName(book: CompanyBook, name: string): LedgerRec | undefined {
  for (const l of book.ledgers.values()) if (l.name === name) return l;
  return undefined;
}

// ---- balances ------------------------------------------------------------------

export function openingPaise(ledger: LedgerRec): number {
  const p = parsePaise(ledger.openingBalance) ?? 0;
  return ledger.openingDrCr === "cr" ? -p : p;
}

export function entrySigned(e: EntryRec): number {
  return e.drCr === "dr" ? e.paise : -e.paise;
}

export function postedVouchers(book: CompanyBook, from?: string, to?: string): VoucherRec[] {
  const out: VoucherRec[] = [];
  for (const v of book.vouchers.values()) {
    if (v.status !== "active") continue;
    if (from && v.date < from) continue;
    if (to && v.date > to) continue;
    out.push(v);
  }
  out.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : a.createdAt < b.createdAt ? -1 : 1));
  return out;
}

/** Signed (debit positive) movement per ledger over the active vouchers in a period. */
export function movements(book: CompanyBook, from?: string, to?: string): Map<string, { dr: number; cr: number }> {
  const out = new Map<string, { dr: number; cr: number }>();
  for (const v of postedVouchers(book, from, to)) {
    for (const e of v.entries) {
      const m = out.get(e.ledgerId) ?? { dr: 0, cr: 0 };
      if (e.drCr === "dr") m.dr += e.paise;
      else m.cr += e.paise;
      out.set(e.ledgerId, m);
    }
  }
  return out;
}

/** Closing balance (debit positive) of every ledger, from its opening and every active voucher up to `to`. */
export function closingBalances(book: CompanyBook, to?: string): Map<string, number> {
  const mv = movements(book, undefined, to);
  const out = new Map<string, number>();
  for (const l of book.ledgers.values()) {
    const m = mv.get(l.id);
    out.set(l.id, openingPaise(l) + (m ? m.dr - m.cr : 0));
  }
  return out;
}

/** Balance of every ledger before a date (opening plus everything earlier). */
export function balancesBefore(book: CompanyBook, date: string): Map<string, number> {
  const mv = movements(book, undefined, undefinedBefore(date));
  const out = new Map<string, number>();
  for (const l of book.ledgers.values()) {
    const m = mv.get(l.id);
    out.set(l.id, openingPaise(l) + (m ? m.dr - m.cr : 0));
  }
  return out;
}

// ---- closed years --------------------------------------------------------------------
//
// Income and expense ledgers start every financial year (1 April) at zero: what they held at
// the year's end has become profit of the years before, carried in the "Profit & Loss A/c".
// Their opening balances (an import's, say) belong to the years before the books.

export function isRevenueLedger(book: CompanyBook, ledger: LedgerRec): boolean {
  const nature = book.groups.get(ledger.groupId)?.nature;
  return nature === "income" || nature === "expense";
}

/** The later of two ISO dates. */
function later(a: string, b: string): string {
  return a > b ? a : b;
}

export interface PeriodBalances {
  /** Debit-positive figure of every ledger: the closing balance at `to`, for income and expense the movement since `revenueFrom`. */
  balances: Map<string, number>;
  /** The first day of the income and expense figures: the later of `from` and the start of the year of `to`. */
  revenueFrom: string;
  /** Income and expense before `revenueFrom` (debit positive, so a profit is negative): the Profit & Loss A/c brought into the period. */
  profitBefore: number;
}

/** The figures of a period as a trial balance shows them; with `profitBefore` they sum to the opening difference, as the closing balances do. */
export function periodBalances(book: CompanyBook, from: string, to: string): PeriodBalances {
  const revenueFrom = later(from, fyStartOf(to));
  const closing = closingBalances(book, to);
  const moved = movements(book, revenueFrom, to);
  const balances = new Map<string, number>();
  let profitBefore = 0;
  for (const l of book.ledgers.values()) {
    const c = closing.get(l.id) ?? 0;
    if (!isRevenueLedger(book, l)) {
      balances.set(l.id, c);
      continue;
    }
    const m = moved.get(l.id);
    const v = m ? m.dr - m.cr : 0;
    balances.set(l.id, v);
    profitBefore += c - v;
  }
  return { balances, revenueFrom, profitBefore };
}

/** The Profit & Loss A/c as on a date (debit positive): the years before, and the current year up to the date. */
export function profitAndLossAccount(book: CompanyBook, asOn: string): { before: number; current: number } {
  const p = periodBalances(book, fyStartOf(asOn), asOn);
  let current = 0;
  for (const l of book.ledgers.values()) if (isRevenueLedger(book, l)) current += p.balances.get(l.id) ?? 0;
  return { before: p.profitBefore, current };
}

/** Closing balances as the ledger list shows them: income and expense over the current year only. */
export function currentBalances(book: CompanyBook, today: string): Map<string, number> {
  const all = closingBalances(book);
  const year = movements(book, fyStartOf(today));
  const out = new Map<string, number>();
  for (const l of book.ledgers.values()) {
    if (!isRevenueLedger(book, l)) out.set(l.id, all.get(l.id) ?? 0);
    else {
      const m = year.get(l.id);
      out.set(l.id, m ? m.dr - m.cr : 0);
    }
  }
  return out;
}

/**
 * The opening balance of a ledger's statement over a period, and the period's first day:
 * an income or expense ledger's statement starts no earlier than the year of its `to`, at
 * zero on the year's first day.
 */
export function statementOpening(book: CompanyBook, ledger: LedgerRec, from: string, to: string): { from: string; opening: number } {
  if (!isRevenueLedger(book, ledger)) return { from, opening: balancesBefore(book, from).get(ledger.id) ?? 0 };
  const start = later(from, fyStartOf(to));
  const m = movements(book, fyStartOf(start), undefinedBefore(start)).get(ledger.id);
  return { from: start, opening: m ? m.dr - m.cr : 0 };
}

function undefinedBefore(date: string): string {
  const d = new Date(`${date}T00:00:00Z`);
  d.setUTCDate(d.getUTCDate() - 1);
  return d.toISOString().slice(0, 10);
}

/**
 * The voucher's own amount: the sum of its debits, except that a GST invoice's amount is its
 * grand total. A negative round-off lowers the total but its posting never reduces the debit
 * sum: on a sale it is a second debit beside the party's, on a purchase the debits are the
 * lines and taxes before it. Either way the debit sum is higher by the round-off (in rupees,
 * also for an invoice in a foreign currency), so it is taken out.
 */
export function voucherAmount(book: CompanyBook, v: VoucherRec): number {
  let dr = 0;
  for (const e of v.entries) if (e.drCr === "dr") dr += e.paise;
  if (v.gst && v.roundOffPaise < 0) {
    const ro = ledgerByName(book, "Round Off");
    const entry = ro ? v.entries.find((e) => e.ledgerId === ro.id) : undefined;
    if (entry) dr -= entry.paise;
  }
  return dr;
}

// ---- numbering -------------------------------------------------------------------

export function nextVoucherNumber(book: CompanyBook, type: VoucherTypeRec, date: string): string {
  const fy = fyLabel(fyStartOf(date)).slice(2);
  const key = `${type.id}:${fy}`;
  const n = (book.numberSeq.get(key) ?? 0) + 1;
  book.numberSeq.set(key, n);
  return `${type.numbering.prefix}/${fy}/${String(n).padStart(4, "0")}`;
}

// ---- voucher bodies ----------------------------------------------------------------

function fail(message: string, field: string): never {
  throw new ApiFail(422, "VALIDATION_ERROR", message, { field });
}

function optText(body: Record<string, unknown>, key: string): string | null {
  const v = body[key];
  if (v === undefined || v === null) return null;
  if (typeof v !== "string") fail(`${key} must be text`, key);
  return v === "" ? null : v;
}

function readAllocations(book: CompanyBook, raw: unknown, field: string): CostAllocation[] | null {
  if (raw === undefined || raw === null) return null;
  if (!Array.isArray(raw)) fail("costAllocations must be a list", field);
  return raw.map((a, i) => {
    if (!isPlainObject(a)) fail("Each cost allocation must be an object", `${field}[${i}]`);
    const cc = a.costCentreId;
    if (typeof cc !== "string" || !book.costCentres.has(cc)) fail("Unknown cost centre", `${field}[${i}].costCentreId`);
    const p = parsePaise(a.amount);
    if (p === null || p <= 0) fail("Allocation amount must be a positive amount", `${field}[${i}].amount`);
    return { costCentreId: cc, amount: paiseText(p) };
  });
}

function readCostCentre(book: CompanyBook, raw: unknown, field: string): string | null {
  if (raw === undefined || raw === null || raw === "") return null;
  if (typeof raw !== "string" || !book.costCentres.has(raw)) fail("Unknown cost centre", field);
  return raw;
}

function requireLedger(book: CompanyBook, id: unknown, field: string): LedgerRec {
  if (typeof id !== "string" || id === "") fail(`${field} is required`, field);
  const l = book.ledgers.get(id);
  if (!l) fail("Unknown ledger", field);
  return l;
}

function readEntries(book: CompanyBook, raw: unknown): EntryRec[] {
  if (!Array.isArray(raw)) fail("entries must be a list", "entries");
  if (raw.length < 2) fail("A voucher needs at least two entries", "entries");
  return raw.map((e, i) => {
    const f = `entries[${i}]`;
    if (!isPlainObject(e)) fail("Each entry must be an object", f);
    const ledger = requireLedger(book, e.ledgerId, `${f}.ledgerId`);
    const paise = parsePaise(e.amount);
    if (paise === null || paise <= 0) fail("Entry amount must be a positive amount", `${f}.amount`);
    if (e.drCr !== "dr" && e.drCr !== "cr") fail('drCr must be "dr" or "cr"', `${f}.drCr`);
    const narration = e.narration === undefined || e.narration === null ? null : String(e.narration);
    const costCentreId = readCostCentre(book, e.costCentreId, `${f}.costCentreId`);
    const costAllocations = readAllocations(book, e.costAllocations, `${f}.costAllocations`);
    if (costAllocations) {
      const sum = costAllocations.reduce((s, a) => s + (parsePaise(a.amount) ?? 0), 0);
      if (sum !== paise) fail("Cost allocations must add up to the entry amount", `${f}.costAllocations`);
    }
    return { id: newId(), ledgerId: ledger.id, drCr: e.drCr as DrCr, paise, narration, costCentreId, costAllocations };
  });
}

export function checkBalanced(entries: EntryRec[]): void {
  let dr = 0;
  let cr = 0;
  for (const e of entries) {
    if (e.drCr === "dr") dr += e.paise;
    else cr += e.paise;
  }
  if (dr !== cr) {
    throw new ApiFail(422, "UNBALANCED_VOUCHER", "Debits and credits of the voucher do not match", {
      debit: paiseText(dr),
      credit: paiseText(cr),
    });
  }
}

/** Applies a TDS/TCS block: the tax goes to the payable ledger, the party's posting is adjusted. */
function applyWithholding(
  book: CompanyBook,
  raw: unknown,
  entries: EntryRec[],
  partyLedgerId: string | null,
): { tds: WithholdingRec | null; warnings: string[] } {
  if (raw === undefined || raw === null) return { tds: null, warnings: [] };
  if (!isPlainObject(raw)) fail("tds must be an object", "tds");
  const section = typeof raw.sectionId === "string" ? book.tdsSections.get(raw.sectionId) : undefined;
  if (!section) fail("Unknown TDS/TCS section", "tds.sectionId");
  const deducteeId =
    typeof raw.deducteeLedgerId === "string" && raw.deducteeLedgerId !== "" ? raw.deducteeLedgerId : partyLedgerId;
  const partyEntry = deducteeId ? entries.find((e) => e.ledgerId === deducteeId) : undefined;
  if (!partyEntry) fail("The deductee must be one of the voucher's ledgers", "tds.deducteeLedgerId");
  let base = partyEntry.paise;
  if (raw.baseAmount !== undefined && raw.baseAmount !== null && raw.baseAmount !== "") {
    const b = parsePaise(raw.baseAmount);
    if (b === null || b < 0) fail("baseAmount must be an amount", "tds.baseAmount");
    base = b;
  }
  let rate = parseDecimal(section.ratePct) ?? 0;
  if (raw.overrideRatePct !== undefined && raw.overrideRatePct !== null && raw.overrideRatePct !== "") {
    const r = parseDecimal(raw.overrideRatePct);
    if (r === null || r < 0) fail("overrideRatePct must be a rate of 0 or more", "tds.overrideRatePct");
    rate = r;
  }
  const warnings: string[] = [];
  const threshold = section.thresholdSingle === null ? null : parsePaise(section.thresholdSingle);
  const below = threshold !== null && base < threshold;
  const tax = below ? 0 : percentOf(base, rate);
  const rec: WithholdingRec = {
    applied: !below && tax > 0,
    taxType: section.sectionType,
    taxAmount: paiseText(tax),
    sectionId: section.id,
    baseAmount: paiseText(base),
    ratePct: rate.toFixed(2),
    deducteeLedgerId: partyEntry.ledgerId,
  };
  if (below) warnings.push(`Below the ${section.code} threshold of ${section.thresholdSingle}; nothing withheld`);
  if (!rec.applied) return { tds: rec, warnings };
  const payable = ledgerByName(book, section.sectionType === "tds" ? "TDS Payable" : "TCS Payable");
  if (!payable) fail("The company has no payable ledger for this tax", "tds");
  if (partyEntry.drCr === "cr") {
    if (tax >= partyEntry.paise) fail("The tax exceeds the deductee's amount", "tds.baseAmount");
    partyEntry.paise -= tax;
  } else {
    partyEntry.paise += tax;
  }
  entries.push({
    id: newId(),
    ledgerId: payable.id,
    drCr: "cr",
    paise: tax,
    narration: `${section.code} ${section.sectionType.toUpperCase()}`,
    costCentreId: null,
    costAllocations: null,
  });
  return { tds: rec, warnings };
}

/**
 * A debit note to a supplier is a purchase return: it takes back input tax. Any other debit
 * note (to a customer, for a price rise or a short charge) is a further outward supply.
 */
export function isSupplierNote(book: CompanyBook, party: LedgerRec | undefined): boolean {
  return !!party && ledgerInGroup(book, party, "Sundry Creditors");
}

/** Which tax ledgers and sides a GST invoice of a kind posts to. */
function gstSides(base: BaseType, toSupplier: boolean): { party: DrCr; line: DrCr; taxPrefix: "Output" | "Input" } {
  switch (base) {
    case "sales":
      return { party: "dr", line: "cr", taxPrefix: "Output" };
    case "credit_note":
      return { party: "cr", line: "dr", taxPrefix: "Output" };
    case "purchase":
      return { party: "cr", line: "dr", taxPrefix: "Input" };
    default:
      return { party: "dr", line: "cr", taxPrefix: toSupplier ? "Input" : "Output" };
  }
}

/** Outside India: the place of supply of an export. */
export const EXPORT_PLACE = "96";

export interface GstSupply {
  /** Outward supplies go to GSTR-1 and GSTR-3B's 3.1; inward ones to its input tax. */
  direction: "outward" | "inward";
  /** +1 adds to its side, -1 takes back (a credit note, a debit note to a supplier). */
  sign: 1 | -1;
  /** An export or a supply to an SEZ unit: zero-rated whatever its lines' rates. */
  zeroRated: boolean;
  export: boolean;
}

/** How a posted GST voucher counts in the returns; null for a voucher that is no GST invoice. */
export function gstSupply(book: CompanyBook, v: VoucherRec): GstSupply | null {
  if (!v.gst) return null;
  const base = book.voucherTypes.get(v.voucherTypeId)?.baseType;
  const party = v.partyLedgerId ? book.ledgers.get(v.partyLedgerId) : undefined;
  let direction: GstSupply["direction"];
  let sign: GstSupply["sign"];
  if (base === "sales") [direction, sign] = ["outward", 1];
  else if (base === "credit_note") [direction, sign] = ["outward", -1];
  else if (base === "purchase") [direction, sign] = ["inward", 1];
  else if (base === "debit_note") [direction, sign] = isSupplierNote(book, party) ? ["inward", -1] : ["outward", 1];
  else return null;
  const exported = v.placeOfSupplyStateCode === EXPORT_PLACE;
  const zeroRated = direction === "outward" && (exported || party?.gstRegistrationType === "sez");
  return { direction, sign, zeroRated, export: direction === "outward" && exported };
}

export interface RupeeLine {
  hsnSac: string | null;
  description: string | null;
  quantity: number;
  gstRatePct: string;
  taxable: number;
  cgst: number;
  sgst: number;
  igst: number;
  cess: number;
}

/** A GST voucher's lines in rupee paise: an invoice entered in a foreign currency is converted at its deal rate, line by line. */
export function rupeeLines(v: VoucherRec): RupeeLine[] {
  const rate = v.fc?.rate;
  const rupees = (text: string) => {
    const p = parsePaise(text) ?? 0;
    return rate ? atDealRate(p, rate) : p;
  };
  return (v.gst?.lines ?? []).map((l) => ({
    hsnSac: l.hsnSac,
    description: l.description,
    quantity: Number(l.quantity ?? 0),
    gstRatePct: l.gstRatePct,
    taxable: rupees(l.taxableValue),
    cgst: rupees(l.cgst),
    sgst: rupees(l.sgst),
    igst: rupees(l.igst),
    cess: rupees(l.cess),
  }));
}

export interface BuiltVoucher {
  fields: Omit<VoucherRec, "id" | "number" | "createdAt" | "updatedAt" | "clientId" | "einvoice" | "eway">;
  warnings: string[];
}

/** Rupee paise of an amount in hundredths of a foreign unit at a six-decimal deal rate, half up. */
export function atDealRate(foreignPaise: number, rate: string): number {
  const micro = BigInt(Math.round(Number(rate) * 1e6));
  return Number((BigInt(foreignPaise) * micro + 500000n) / 1000000n);
}

interface DealRate {
  currency: { code: string; decimalPlaces: number };
  rate: string;
}

/** The currency and six-decimal rate of a forex block: the one given, else the latest on or before the date. */
function readForex(book: CompanyBook, raw: Record<string, unknown>, date: string): DealRate {
  const code = raw.currencyCode;
  const cur = [...book.currencies.values()].find((c) => c.code === code);
  if (!cur) fail("Unknown currency", "forex.currencyCode");
  let rate = parseDecimal(raw.rate);
  if (rate === null) {
    const rates = [...book.rates.values()].filter((r) => r.currencyId === cur.id && r.rateDate <= date);
    rates.sort((a, b) => (a.rateDate < b.rateDate ? 1 : -1));
    rate = rates.length ? Number(rates[0].rate) : null;
  }
  if (rate === null || rate <= 0) fail("No exchange rate for the currency on that date", "forex.rate");
  return { currency: cur, rate: rate.toFixed(6) };
}

/**
 * Reads a GST invoice. With a deal rate the lines are in the foreign currency:
 * the line records keep the figures as entered, the postings are in rupees
 * (each taxable value and tax total at the deal rate, the party taking the sum).
 */
function readGst(
  book: CompanyBook,
  type: VoucherTypeRec,
  body: Record<string, unknown>,
  partyLedgerId: string | null,
  deal: DealRate | null,
) {
  const g = body.gstInvoice;
  if (!isPlainObject(g)) fail("gstInvoice must be an object", "gstInvoice");
  if (!GST_BASE_TYPES.includes(type.baseType)) fail("GST invoices are for sales, purchase and notes", "voucherTypeId");
  if (!partyLedgerId) fail("partyLedgerId is required for a GST invoice", "partyLedgerId");
  const party = requireLedger(book, partyLedgerId, "partyLedgerId");
  if (!Array.isArray(g.lines) || g.lines.length === 0) fail("An invoice needs at least one line", "gstInvoice.lines");
  const home = book.company.stateCode ?? "27";
  let pos = typeof g.placeOfSupplyStateCode === "string" && g.placeOfSupplyStateCode !== "" ? g.placeOfSupplyStateCode : null;
  if (pos !== null && !/^\d{2}$/.test(pos)) fail("placeOfSupplyStateCode must be a two-digit state code", "gstInvoice.placeOfSupplyStateCode");
  if (pos === null) pos = party.address?.stateCode ?? home;
  let supplyType: "intra" | "inter";
  // An export, and a supply to an SEZ unit wherever the unit stands, is an inter-state supply by law.
  if (pos === EXPORT_PLACE || party.gstRegistrationType === "sez") supplyType = "inter";
  else if (g.supplyType === "intra" || g.supplyType === "inter") supplyType = g.supplyType;
  else if (g.supplyType === undefined || g.supplyType === null) supplyType = pos === home ? "intra" : "inter";
  else fail('supplyType must be "intra", "inter" or null', "gstInvoice.supplyType");
  const sides = gstSides(type.baseType, isSupplierNote(book, party));
  const rupees = (paise: number) => (deal ? atDealRate(paise, deal.rate) : paise);
  const lines: GstLineRec[] = [];
  const entries: EntryRec[] = [];
  let taxable = 0;
  let cgstT = 0;
  let sgstT = 0;
  let igstT = 0;
  let cessT = 0;
  g.lines.forEach((raw: unknown, i: number) => {
    const f = `gstInvoice.lines[${i}]`;
    if (!isPlainObject(raw)) fail("Each line must be an object", f);
    const ledger = requireLedger(book, raw.ledgerId, `${f}.ledgerId`);
    let stockItemId: string | null = null;
    if (raw.stockItemId !== undefined && raw.stockItemId !== null && raw.stockItemId !== "") {
      if (typeof raw.stockItemId !== "string" || !book.stockItems.has(raw.stockItemId)) fail("Unknown stock item", `${f}.stockItemId`);
      stockItemId = raw.stockItemId;
    }
    let batchId: string | null = null;
    if (raw.batchId !== undefined && raw.batchId !== null && raw.batchId !== "") {
      const b = typeof raw.batchId === "string" ? book.batches.get(raw.batchId) : undefined;
      if (!b || b.stockItemId !== stockItemId) fail("Unknown batch for this item", `${f}.batchId`);
      batchId = b.id;
    }
    const tv = parsePaise(raw.taxableValue);
    if (tv === null || tv < 0) fail("taxableValue must be an amount", `${f}.taxableValue`);
    const rate = raw.gstRatePct === undefined || raw.gstRatePct === null || raw.gstRatePct === "" ? 0 : parseDecimal(raw.gstRatePct);
    if (rate === null || rate < 0) fail("gstRatePct must be a rate", `${f}.gstRatePct`);
    const cessRate = raw.cessRatePct === undefined || raw.cessRatePct === null || raw.cessRatePct === "" ? 0 : parseDecimal(raw.cessRatePct);
    if (cessRate === null || cessRate < 0) fail("cessRatePct must be a rate", `${f}.cessRatePct`);
    const qty = raw.quantity === undefined || raw.quantity === null || raw.quantity === "" ? null : parseDecimal(raw.quantity);
    if (raw.quantity !== undefined && raw.quantity !== null && raw.quantity !== "" && (qty === null || qty < 0)) fail("quantity must be a number", `${f}.quantity`);
    const itemRate = raw.rate === undefined || raw.rate === null || raw.rate === "" ? null : parseDecimal(raw.rate);
    const discount = parsePaise(raw.discount ?? "0") ?? 0;
    let cgst = 0;
    let sgst = 0;
    let igst = 0;
    if (supplyType === "intra") {
      cgst = percentOf(tv, rate / 2);
      sgst = percentOf(tv, rate / 2);
    } else {
      igst = percentOf(tv, rate);
    }
    const cess = percentOf(tv, cessRate);
    taxable += tv;
    cgstT += cgst;
    sgstT += sgst;
    igstT += igst;
    cessT += cess;
    const costCentreId = readCostCentre(book, raw.costCentreId, `${f}.costCentreId`);
    const costAllocations = readAllocations(book, raw.costAllocations, `${f}.costAllocations`);
    lines.push({
      lineIndex: i,
      ledgerId: ledger.id,
      stockItemId,
      batchId,
      description: typeof raw.description === "string" && raw.description !== "" ? raw.description : null,
      hsnSac: typeof raw.hsnSac === "string" && raw.hsnSac !== "" ? raw.hsnSac : null,
      quantity: qty === null ? null : qty.toFixed(4),
      rate: itemRate === null ? null : itemRate.toFixed(4),
      discount: paiseText(discount),
      taxableValue: paiseText(tv),
      gstRatePct: rate.toFixed(2),
      cessRatePct: cessRate.toFixed(2),
      cgst: paiseText(cgst),
      sgst: paiseText(sgst),
      igst: paiseText(igst),
      cess: paiseText(cess),
      costCentreId,
      costAllocations,
    });
    if (tv > 0) {
      entries.push({ id: newId(), ledgerId: ledger.id, drCr: sides.line, paise: rupees(tv), narration: null, costCentreId, costAllocations });
    }
  });
  const taxLedger = (kind: string) => {
    const l = ledgerByName(book, `${sides.taxPrefix} ${kind}`);
    if (!l) fail(`The company has no ${sides.taxPrefix} ${kind} ledger`, "gstInvoice");
    return l;
  };
  for (const [kind, amt] of [["CGST", cgstT], ["SGST", sgstT], ["IGST", igstT], ["Cess", cessT]] as const) {
    if (amt > 0) entries.push({ id: newId(), ledgerId: taxLedger(kind).id, drCr: sides.line, paise: rupees(amt), narration: null, costCentreId: null, costAllocations: null });
  }
  const gross = taxable + cgstT + sgstT + igstT + cessT;
  const roundOffOn = g.roundOff === true;
  const total = roundOffOn ? Math.round(gross / 100) * 100 : gross;
  const roundOff = total - gross;
  if (roundOff !== 0) {
    const ro = ledgerByName(book, "Round Off");
    if (!ro) fail("The company has no Round Off ledger", "gstInvoice.roundOff");
    // The round-off sits on the line side when it raises the total, else on the party side.
    entries.push({
      id: newId(),
      ledgerId: ro.id,
      drCr: roundOff > 0 ? sides.line : sides.party,
      paise: rupees(Math.abs(roundOff)),
      narration: null,
      costCentreId: null,
      costAllocations: null,
    });
  }
  if (total <= 0) fail("The invoice total must be above zero", "gstInvoice.lines");
  // The party's posting balances the others, so converted figures never leave a paisa over.
  let partyPaise = 0;
  for (const e of entries) partyPaise += e.drCr === sides.party ? -e.paise : e.paise;
  entries.unshift({ id: newId(), ledgerId: party.id, drCr: sides.party, paise: partyPaise, narration: null, costCentreId: null, costAllocations: null });
  return {
    total,
    supplyType,
    pos,
    roundOff,
    gst: { lines, taxableTotal: taxable, cgstTotal: cgstT, sgstTotal: sgstT, igstTotal: igstT, cessTotal: cessT, roundOff: roundOffOn },
    entries,
  };
}

/**
 * Builds the posted form of a voucher from a create body (or an update merged
 * over the stored voucher). Throws ApiFail with the envelope's code on bad input.
 */
export function buildVoucher(book: CompanyBook, body: Record<string, unknown>): BuiltVoucher {
  const typeId = body.voucherTypeId;
  if (typeof typeId !== "string" || typeId === "") fail("voucherTypeId is required", "voucherTypeId");
  const type = book.voucherTypes.get(typeId);
  if (!type) fail("Unknown voucher type", "voucherTypeId");
  if (!isIsoDate(body.date)) fail("date must be a date in the form YYYY-MM-DD", "date");
  const status = body.status === undefined || body.status === null ? "active" : body.status;
  if (status !== "active" && status !== "draft" && status !== "cancelled") fail('status must be "active", "draft" or "cancelled"', "status");
  const partyLedgerId = optText(body, "partyLedgerId");
  if (partyLedgerId) requireLedger(book, partyLedgerId, "partyLedgerId");
  const isGst = body.gstInvoice !== undefined && body.gstInvoice !== null;
  let entries: EntryRec[];
  let supplyType: "intra" | "inter" | null = null;
  let pos: string | null = null;
  let roundOff = 0;
  let gst: BuiltVoucher["fields"]["gst"] = null;
  const deal = isPlainObject(body.forex) ? readForex(book, body.forex, body.date as string) : null;
  let foreignTotal: number | null = null;
  if (isGst) {
    const r = readGst(book, type, body, partyLedgerId, deal);
    foreignTotal = deal ? r.total : null;
    entries = r.entries;
    supplyType = r.supplyType;
    pos = r.pos;
    roundOff = r.roundOff;
    gst = r.gst;
  } else {
    entries = readEntries(book, body.entries);
    checkBalanced(entries);
  }
  const w = applyWithholding(book, body.tds, entries, partyLedgerId);
  checkBalanced(entries);
  let fc: BuiltVoucher["fields"]["fc"] = null;
  if (deal) {
    const { currency, rate } = deal;
    // A GST invoice's lines are entered in the currency; other vouchers are in rupees.
    const fcAmount =
      foreignTotal !== null
        ? (foreignTotal / 100).toFixed(currency.decimalPlaces)
        : (entries.filter((e) => e.drCr === "dr").reduce((s, e) => s + e.paise, 0) / 100 / Number(rate)).toFixed(currency.decimalPlaces);
    fc = { currencyCode: currency.code, rate, fcAmount };
  }
  return {
    fields: {
      voucherTypeId: type.id,
      date: body.date as string,
      status,
      reference: optText(body, "reference"),
      narration: optText(body, "narration"),
      partyLedgerId,
      isGst,
      supplyType,
      placeOfSupplyStateCode: pos,
      roundOffPaise: roundOff,
      gst,
      fc,
      entries,
      tds: w.tds,
      source: { entries: body.entries, gstInvoice: body.gstInvoice, tds: body.tds, forex: body.forex },
    },
    warnings: w.warnings,
  };
}

export function newVoucherId(): string {
  return newId();
}
