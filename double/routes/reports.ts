// Reports, all computed from the posted (active) vouchers and the masters.

import {
  closingBalances,
  groupByName,
  gstSupply,
  groupWithDescendants,
  isRevenueLedger,
  ledgerInGroup,
  movements,
  openingPaise,
  periodBalances,
  postedVouchers,
  profitAndLossAccount,
  rupeeLines,
  statementOpening,
  voucherAmount,
  type RupeeLine,
} from "../books";
import { ApiFail, paged, readPaging } from "../http";
import type { CompanyCtx, Ctx, Routes } from "../context";
import type { CompanyBook, DrCr, GroupRec, LedgerRec, VoucherRec } from "../state";
import { addDays, daysBetween, isIsoDate, paiseText, sided, todayIso } from "../util";
import { getOr404, invalid } from "./common";
import { stockMovements, stockPosition } from "./stock";
import { filterVouchers } from "./vouchers";

// ---- periods ----------------------------------------------------------------------------------

function currentYear(book: CompanyBook) {
  const today = todayIso();
  return (
    book.years.find((y) => y.startDate <= today && today <= y.endDate) ??
    book.years.find((y) => !y.isClosed) ??
    book.years[0]
  );
}

/** The first day of the earliest financial year. */
function booksStart(book: CompanyBook): string {
  return book.years.reduce((min, y) => (y.startDate < min ? y.startDate : min), book.years[0].startDate);
}

function dateParam(ctx: Ctx, name: string): string | null {
  const v = ctx.query.get(name);
  if (v === null || v === "") return null;
  if (!isIsoDate(v)) throw invalid(name, `${name} must be a date in the form YYYY-MM-DD`);
  return v;
}

function period(ctx: CompanyCtx): { from: string; to: string } {
  const fy = currentYear(ctx.book);
  const from = dateParam(ctx, "from") ?? fy.startDate;
  const to = dateParam(ctx, "to") ?? fy.endDate;
  if (to < from) throw invalid("to", "to must not be before from");
  return { from, to };
}

// ---- group trees with balances ----------------------------------------------------------------------

interface Node {
  id: string;
  name: string;
  type: "group" | "ledger" | "computed";
  signed: number;
  children: Node[];
}

/** A tree of groups (and ledgers) whose ledgers carry `value`; groups and ledgers without anything are left out. */
function balanceTree(book: CompanyBook, value: Map<string, number>, roots: GroupRec[], keep: (l: LedgerRec, v: number) => boolean): Node[] {
  const childrenOf = new Map<string | null, GroupRec[]>();
  for (const g of book.groups.values()) {
    const list = childrenOf.get(g.parentId) ?? [];
    list.push(g);
    childrenOf.set(g.parentId, list);
  }
  const ledgersOf = new Map<string, LedgerRec[]>();
  for (const l of book.ledgers.values()) {
    const list = ledgersOf.get(l.groupId) ?? [];
    list.push(l);
    ledgersOf.set(l.groupId, list);
  }
  const make = (g: GroupRec): Node | null => {
    const kids: Node[] = [];
    for (const c of childrenOf.get(g.id) ?? []) {
      const n = make(c);
      if (n) kids.push(n);
    }
    for (const l of (ledgersOf.get(g.id) ?? []).sort((a, b) => a.name.localeCompare(b.name))) {
      const v = value.get(l.id) ?? 0;
      if (keep(l, v)) kids.push({ id: l.id, name: l.name, type: "ledger", signed: v, children: [] });
    }
    if (kids.length === 0) return null;
    return { id: g.id, name: g.name, type: "group", signed: kids.reduce((s, k) => s + k.signed, 0), children: kids };
  };
  return roots.map(make).filter((n): n is Node => n !== null);
}

function roots(book: CompanyBook, natures: GroupRec["nature"][]): GroupRec[] {
  return [...book.groups.values()].filter((g) => g.parentId === null && natures.includes(g.nature));
}

function stripLedgers(nodes: Node[]): Node[] {
  return nodes.map((n) => ({ ...n, children: stripLedgers(n.children.filter((c) => c.type !== "ledger")) }));
}

/** Report node: balance shown unsigned with its side; `flip` shows credit balances as positive figures. */
function reportNode(n: Node): Record<string, unknown> {
  const s = sided(n.signed);
  return { id: n.id, name: n.name, type: n.type, closingBalance: s.amount, closingDrCr: s.drCr, children: n.children.map(reportNode) };
}

function tbNode(n: Node): Record<string, unknown> {
  const s = sided(n.signed);
  return {
    id: n.id,
    name: n.name,
    type: n.type,
    debit: n.signed > 0 ? paiseText(n.signed) : "0.00",
    credit: n.signed < 0 ? paiseText(-n.signed) : "0.00",
    closingBalance: s.amount,
    closingDrCr: s.drCr,
    children: n.children.map(tbNode),
  };
}

/** Sum of every ledger's opening balance (debit positive); not zero when imported openings do not balance. */
function openingDifference(book: CompanyBook): number {
  let sum = 0;
  for (const l of book.ledgers.values()) sum += openingPaise(l);
  return sum;
}

// ---- ledger statement ------------------------------------------------------------------------

function counterName(book: CompanyBook, v: VoucherRec, ledgerId: string, side: DrCr): string {
  const others = v.entries.filter((e) => e.ledgerId !== ledgerId && e.drCr !== side);
  if (others.length === 0) return "";
  if (others.length === 1) return book.ledgers.get(others[0].ledgerId)?.name ?? "";
  const biggest = others.reduce((a, b) => (b.paise > a.paise ? b : a));
  return book.ledgers.get(biggest.ledgerId)?.name ?? "";
}

// ---- outstanding ---------------------------------------------------------------------------------

const BUCKETS = ["0-30", "31-60", "61-90", "90+"];

function outstanding(book: CompanyBook, type: "receivable" | "payable", asOn: string) {
  const groupName = type === "receivable" ? "Sundry Debtors" : "Sundry Creditors";
  const billSide: DrCr = type === "receivable" ? "dr" : "cr";
  // Opening balances are as old as the books: their bills date from the first year's start.
  const fyStart = booksStart(book);
  const rows: Record<string, unknown>[] = [];
  const totals = BUCKETS.map(() => 0);
  let grand = 0;
  const vouchers = postedVouchers(book, undefined, asOn);
  for (const l of book.ledgers.values()) {
    if (!ledgerInGroup(book, l, groupName)) continue;
    const bills: { refName: string; date: string; dueDate: string; pending: number }[] = [];
    let settle = 0;
    const op = openingPaise(l) * (billSide === "dr" ? 1 : -1);
    if (op > 0) bills.push({ refName: "Opening balance", date: fyStart, dueDate: addDays(fyStart, l.creditDays ?? 0), pending: op });
    else settle += -op;
    for (const v of vouchers) {
      for (const e of v.entries) {
        if (e.ledgerId !== l.id) continue;
        if (e.drCr === billSide) bills.push({ refName: v.reference && v.isGst ? `${v.number} (${v.reference})` : v.number, date: v.date, dueDate: addDays(v.date, l.creditDays ?? 0), pending: e.paise });
        else settle += e.paise;
      }
    }
    for (const b of bills) {
      const used = Math.min(b.pending, settle);
      b.pending -= used;
      settle -= used;
    }
    const open = bills.filter((b) => b.pending > 0);
    const total = open.reduce((s, b) => s + b.pending, 0);
    if (total <= 0) continue;
    const buckets = BUCKETS.map(() => 0);
    for (const b of open) {
      const age = daysBetween(b.date, asOn);
      const i = age <= 30 ? 0 : age <= 60 ? 1 : age <= 90 ? 2 : 3;
      buckets[i] += b.pending;
    }
    buckets.forEach((x, i) => (totals[i] += x));
    grand += total;
    rows.push({
      partyLedgerId: l.id,
      partyName: l.name,
      buckets: buckets.map(paiseText),
      total: paiseText(total),
      bills: open.map((b) => ({ refName: b.refName, date: b.date, dueDate: b.dueDate, overdueDays: daysBetween(b.dueDate, asOn), pending: paiseText(b.pending) })),
    });
  }
  rows.sort((a, b) => Number(b.total) - Number(a.total));
  return { rows, totals, grand };
}

// ---- cost centres ------------------------------------------------------------------------------

function centreCategory(book: CompanyBook, centreId: string): string {
  let n = book.costCentres.get(centreId)!;
  while (n.parentId && book.costCentres.has(n.parentId)) n = book.costCentres.get(n.parentId)!;
  const byName = [...book.costCategories.values()].find((c) => c.name === n.name);
  return (byName ?? [...book.costCategories.values()][0]).id;
}

interface CcLine {
  voucher: VoucherRec;
  centreId: string;
  ledgerId: string;
  drCr: DrCr;
  paise: number;
  narration: string | null;
}

function costLines(book: CompanyBook, from: string, to: string): CcLine[] {
  const out: CcLine[] = [];
  for (const v of postedVouchers(book, from, to)) {
    for (const e of v.entries) {
      if (e.costAllocations?.length) {
        for (const a of e.costAllocations) out.push({ voucher: v, centreId: a.costCentreId, ledgerId: e.ledgerId, drCr: e.drCr, paise: Math.round(Number(a.amount) * 100), narration: e.narration ?? v.narration });
      } else if (e.costCentreId) {
        out.push({ voucher: v, centreId: e.costCentreId, ledgerId: e.ledgerId, drCr: e.drCr, paise: e.paise, narration: e.narration ?? v.narration });
      }
    }
  }
  return out;
}

function netOf(dr: number, cr: number) {
  const s = sided(dr - cr);
  return { debit: paiseText(dr), credit: paiseText(cr), net: s.amount, netDrCr: s.drCr };
}

// ---- budgets -------------------------------------------------------------------------------------

function budgetRange(fyStart: string, periodKey: string): [string, string] {
  const y = Number(fyStart.slice(0, 4));
  const fyEnd = `${y + 1}-03-31`;
  const q: Record<string, [string, string]> = {
    Q1: [`${y}-04-01`, `${y}-06-30`],
    Q2: [`${y}-07-01`, `${y}-09-30`],
    Q3: [`${y}-10-01`, `${y}-12-31`],
    Q4: [`${y + 1}-01-01`, `${y + 1}-03-31`],
  };
  if (periodKey === "year") return [fyStart, fyEnd];
  if (q[periodKey]) return q[periodKey];
  const m = Number(periodKey.slice(5, 7));
  const yy = m >= 4 ? y : y + 1;
  const start = `${yy}-${String(m).padStart(2, "0")}-01`;
  const end = addDays(m === 12 ? `${yy + 1}-01-01` : `${yy}-${String(m + 1).padStart(2, "0")}-01`, -1);
  return [start, end];
}

/** "on_track" while the variance stays within 5 % of the budget (either way), else "over" or "under". */
export function budgetVerdict(variancePaise: number, budgetPaise: number): "over" | "under" | "on_track" {
  if (Math.abs(variancePaise) * 100 <= Math.abs(budgetPaise) * 5) return "on_track";
  return variancePaise > 0 ? "over" : "under";
}

// ---- realised forex ------------------------------------------------------------------------------

export interface RealisedForex {
  voucher: VoucherRec;
  settledOn: string;
  settleRate: string;
  /** Rupee gain (positive) or loss (negative), in paise. */
  paise: number;
}

/**
 * Foreign-currency bills settled on or before `to`: a party's entries are matched first in, first
 * out (the opening balance first), as the outstanding report does; a foreign bill counts once the
 * entries on the other side have covered it, at the rate of the day that completed it.
 */
export function realisedForex(book: CompanyBook, to: string): RealisedForex[] {
  const out: RealisedForex[] = [];
  const vouchers = postedVouchers(book, undefined, to);
  const parties = new Set(vouchers.filter((v) => v.fc && v.partyLedgerId).map((v) => v.partyLedgerId!));
  for (const partyId of parties) {
    const party = book.ledgers.get(partyId);
    if (!party) continue;
    // Open items, oldest first; `signed` debit positive.
    const open: { signed: number; voucher: VoucherRec | null }[] = [];
    const opening = openingPaise(party);
    if (opening !== 0) open.push({ signed: opening, voucher: null });
    for (const v of vouchers) {
      for (const e of v.entries) {
        if (e.ledgerId !== partyId) continue;
        let rest = e.drCr === "dr" ? e.paise : -e.paise;
        while (rest !== 0 && open.length && Math.sign(open[0].signed) !== Math.sign(rest)) {
          const head = open[0];
          const used = Math.min(Math.abs(head.signed), Math.abs(rest));
          head.signed -= Math.sign(head.signed) * used;
          rest -= Math.sign(rest) * used;
          if (head.signed !== 0) continue;
          open.shift();
          const bill = head.voucher;
          if (!bill?.fc) continue;
          const rate = rateOn(book, bill.fc.currencyCode, v.date);
          if (rate === null) continue;
          const receivable = bill.entries.some((x) => x.ledgerId === partyId && x.drCr === "dr");
          const diff = Math.round(Number(bill.fc.fcAmount) * (Number(rate) - Number(bill.fc.rate)) * 100);
          out.push({ voucher: bill, settledOn: v.date, settleRate: rate, paise: receivable ? diff : -diff });
        }
        if (rest !== 0) open.push({ signed: rest, voucher: v });
      }
    }
  }
  return out.sort((a, b) => (a.settledOn < b.settledOn ? -1 : a.settledOn > b.settledOn ? 1 : 0));
}

/** The latest rate of a currency on or before a date, as stored. */
function rateOn(book: CompanyBook, code: string, date: string): string | null {
  const cur = [...book.currencies.values()].find((c) => c.code === code);
  if (!cur) return null;
  const rates = [...book.rates.values()].filter((r) => r.currencyId === cur.id && r.rateDate <= date).sort((a, b) => (a.rateDate < b.rateDate ? 1 : -1));
  return rates.length ? rates[0].rate : null;
}

/** An unregistered inter-state invoice above ₹2,50,000 is reported invoice by invoice (B2CL). */
export const B2CL_LIMIT_PAISE = 25_000_000;

function trialBalanceReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const { from, to } = period(ctx);
  const detail = ctx.query.get("detail") ?? "ledger";
  if (detail !== "ledger" && detail !== "group") throw invalid("detail", 'detail must be "ledger" or "group"');
  const p = periodBalances(book, from, to);
  // A ledger moved in the period shows even when it ends at zero (income and expense only from their own start).
  const moved = movements(book, from, to);
  const revenueMoved = movements(book, p.revenueFrom, to);
  const shown = (l: LedgerRec, v: number) => v !== 0 || (isRevenueLedger(book, l) ? revenueMoved.has(l.id) : moved.has(l.id));
  let tree = balanceTree(book, p.balances, roots(book, ["liability", "asset", "income", "expense"]), shown);
  if (detail === "group") tree = stripLedgers(tree);
  // Income and expense before the period are no longer in their ledgers: they are the profit brought in.
  if (p.profitBefore !== 0) tree.push({ id: "computed-profit-loss", name: "Profit & Loss A/c", type: "computed", signed: p.profitBefore, children: [] });
  const diff = openingDifference(book);
  if (diff !== 0) tree.push({ id: "computed-opening-difference", name: "Difference in Opening Balances", type: "computed", signed: -diff, children: [] });
  let debit = 0;
  let credit = 0;
  for (const n of tree) {
    if (n.signed > 0) debit += n.signed;
    else credit -= n.signed;
  }
  return { period: { from, to }, rows: tree.map(tbNode), totals: { debit: paiseText(debit), credit: paiseText(credit) }, isBalanced: debit === credit };
}

function ledgerStatement(ctx: CompanyCtx) {
  const book = ctx.book;
  const l = getOr404(book.ledgers, ctx.params.id, "Ledger");
  const { from, to } = period(ctx);
  const { limit } = readPaging(ctx.query, 100);
  const start = statementOpening(book, l, from, to);
  const opening = start.opening;
  let running = opening;
  let dr = 0;
  let cr = 0;
  const lines: Record<string, unknown>[] = [];
  for (const v of postedVouchers(book, start.from, to)) {
    for (const e of v.entries) {
      if (e.ledgerId !== l.id) continue;
      running += e.drCr === "dr" ? e.paise : -e.paise;
      if (e.drCr === "dr") dr += e.paise;
      else cr += e.paise;
      const rb = sided(running);
      lines.push({
        voucherId: v.id,
        date: v.date,
        counterLedgerName: counterName(book, v, l.id, e.drCr),
        narration: e.narration ?? v.narration ?? "",
        voucherTypeName: book.voucherTypes.get(v.voucherTypeId)?.name ?? "",
        voucherNumber: v.number,
        debit: e.drCr === "dr" ? paiseText(e.paise) : "0.00",
        credit: e.drCr === "cr" ? paiseText(e.paise) : "0.00",
        runningBalance: rb.amount,
        runningDrCr: rb.drCr,
      });
    }
  }
  const op = sided(opening);
  const cl = sided(running);
  return {
    ledger: { id: l.id, name: l.name, groupName: book.groups.get(l.groupId)?.name ?? "" },
    period: { from: start.from, to },
    openingBalance: op.amount,
    openingDrCr: op.drCr,
    data: lines.slice(0, limit),
    totals: { debit: paiseText(dr), credit: paiseText(cr) },
    closingBalance: cl.amount,
    closingDrCr: cl.drCr,
  };
}

function dayBookReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const { from, to } = period(ctx);
  const q = new URLSearchParams(ctx.query);
  q.set("from", from);
  q.set("to", to);
  if (!q.get("status")) q.set("status", "active");
  q.delete("partyLedgerId");
  const rows = filterVouchers(book, q).sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : a.createdAt < b.createdAt ? -1 : 1));
  const { limit } = readPaging(ctx.query, 100);
  let total = 0;
  const data = rows.map((v) => {
    const amount = voucherAmount(book, v);
    total += amount;
    const firstDr = v.entries.find((e) => e.drCr === "dr");
    const type = book.voucherTypes.get(v.voucherTypeId);
    return {
      id: v.id,
      date: v.date,
      partyLedgerName: v.partyLedgerId ? book.ledgers.get(v.partyLedgerId)?.name ?? null : null,
      debitLedgerName: firstDr ? book.ledgers.get(firstDr.ledgerId)?.name ?? "" : "",
      narration: v.narration ?? "",
      voucherTypeName: type?.name ?? "",
      number: v.number,
      status: v.status,
      baseType: type?.baseType ?? "",
      amount: paiseText(amount),
    };
  });
  return { data: data.slice(0, limit), summary: { count: rows.length, totalDebit: paiseText(total), totalCredit: paiseText(total) } };
}

function profitLossReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const { from, to } = period(ctx);
  const mv = movements(book, from, to);
  const value = new Map<string, number>();
  for (const [id, m] of mv) value.set(id, m.dr - m.cr);
  const side = (names: string[]) => {
    const rs = names.map((n) => groupByName(book, n)).filter((g): g is GroupRec => !!g);
    return balanceTree(book, value, rs, (_l, v) => v !== 0);
  };
  const sum = (ns: Node[]) => ns.reduce((s, n) => s + n.signed, 0);
  const tDebit = side(["Purchase Accounts", "Direct Expenses"]);
  const tCredit = side(["Sales Accounts", "Direct Incomes"]);
  const gross = -(sum(tDebit) + sum(tCredit));
  const iDebit = side(["Indirect Expenses"]);
  const iCredit = side(["Indirect Incomes"]);
  const net = gross - (sum(iDebit) + sum(iCredit));
  // Each figure is shown unsigned with its own side.
  const show = (ns: Node[]) => ns.map(reportNode);
  return {
    period: { from, to },
    trading: { debit: show(tDebit), credit: show(tCredit), grossProfit: paiseText(Math.abs(gross)), grossDrCr: gross >= 0 ? "cr" : "dr" },
    incomeStatement: { debit: show(iDebit), credit: show(iCredit), netProfit: paiseText(Math.abs(net)), netDrCr: net >= 0 ? "cr" : "dr" },
  };
}

function balanceSheetReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const asOn = dateParam(ctx, "asOn") ?? todayIso();
  const closing = closingBalances(book, asOn);
  const liabilities = balanceTree(book, closing, roots(book, ["liability"]), (_l, v) => v !== 0);
  const assets = balanceTree(book, closing, roots(book, ["asset"]), (_l, v) => v !== 0);
  // The profit of the years before and of the current year up to the date, each beside the other.
  const pl = profitAndLossAccount(book, asOn);
  if (pl.before !== 0 || pl.current !== 0) {
    liabilities.push({
      id: "computed-profit-loss",
      name: "Profit & Loss A/c",
      type: "computed",
      signed: pl.before + pl.current,
      children: [
        { id: "computed-profit-loss-opening", name: "Opening Balance", type: "computed", signed: pl.before, children: [] },
        { id: "computed-profit-loss-current", name: "Current Period", type: "computed", signed: pl.current, children: [] },
      ],
    });
  }
  const diff = openingDifference(book);
  if (diff !== 0) {
    const node: Node = { id: "computed-opening-difference", name: "Difference in Opening Balances", type: "computed", signed: -diff, children: [] };
    (node.signed > 0 ? assets : liabilities).push(node);
  }
  const totalL = -liabilities.reduce((s, n) => s + n.signed, 0);
  const totalA = assets.reduce((s, n) => s + n.signed, 0);
  return {
    asOn,
    liabilities: liabilities.map(reportNode),
    assets: assets.map(reportNode),
    totals: { liabilities: paiseText(totalL), assets: paiseText(totalA) },
    isBalanced: totalL === totalA,
  };
}

interface TaxSums {
  t: number;
  c: number;
  s: number;
  i: number;
  cs: number;
}

const noTax = (): TaxSums => ({ t: 0, c: 0, s: 0, i: 0, cs: 0 });

function addLine(to: TaxSums, l: RupeeLine, sign: number): void {
  to.t += sign * l.taxable;
  to.c += sign * l.cgst;
  to.s += sign * l.sgst;
  to.i += sign * l.igst;
  to.cs += sign * l.cess;
}

const taxTexts = (x: TaxSums) => ({ taxableValue: paiseText(x.t), cgst: paiseText(x.c), sgst: paiseText(x.s), igst: paiseText(x.i), cess: paiseText(x.cs) });

/** A line at 0 % that bears no cess either: nil-rated or exempt. */
const isNilRated = (l: RupeeLine) => Number(l.gstRatePct) === 0 && l.cess === 0;

// GSTR-1 sorts outward supplies as GSTR-3B does: exports (EXP) and supplies to SEZ units (with the
// registered buyers, B2B) are zero-rated; lines at 0 % of any other supply are nil-rated (NIL),
// never a B2CS rate row; debit notes to customers sit with the credit notes.
function gstr1Report(ctx: CompanyCtx) {
  const book = ctx.book;
  const { from, to } = period(ctx);
  const home = book.company.stateCode;
  type Group = { gstin: string | null; partyName: string; invoices: Record<string, unknown>[] };
  const b2b = new Map<string, Group>();
  const cdnr = new Map<string, Group>();
  const b2cl: Record<string, unknown>[] = [];
  const exp: Record<string, unknown>[] = [];
  const b2cs = new Map<string, { placeOfSupply: string; gstRatePct: string; x: TaxSums }>();
  const nil = new Map<string, { supplyType: string; registered: boolean; taxableValue: number }>();
  const hsn = new Map<string, { hsnSac: string | null; description: string | null; qty: number; x: TaxSums }>();
  const total = noTax();
  let count = 0;
  for (const v of postedVouchers(book, from, to)) {
    const supply = gstSupply(book, v);
    if (!supply || supply.direction !== "outward") continue;
    const base = book.voucherTypes.get(v.voucherTypeId)?.baseType;
    const party = v.partyLedgerId ? book.ledgers.get(v.partyLedgerId) : undefined;
    const lines = rupeeLines(v);
    const value = v.entries.find((e) => e.ledgerId === v.partyLedgerId)?.paise ?? 0;
    const pos = v.placeOfSupplyStateCode ?? home ?? "";
    const inv = { voucherId: v.id, number: v.number, date: v.date, invoiceValue: paiseText(value), placeOfSupply: pos };
    const { sign } = supply;
    if (base === "sales") count += 1;
    for (const l of lines) {
      addLine(total, l, sign);
      const k = l.hsnSac ?? "";
      const h = hsn.get(k) ?? { hsnSac: l.hsnSac, description: l.description, qty: 0, x: noTax() };
      h.qty += sign * l.quantity;
      addLine(h.x, l, sign);
      hsn.set(k, h);
    }
    if (base !== "sales") {
      if (party?.gstin) {
        const g = cdnr.get(party.gstin) ?? { gstin: party.gstin, partyName: party.name, invoices: [] };
        g.invoices.push({ ...inv, noteType: base === "credit_note" ? "C" : "D" });
        cdnr.set(party.gstin, g);
      }
      continue;
    }
    if (supply.export) {
      const igst = lines.reduce((s, l) => s + l.igst, 0);
      exp.push({ ...inv, exportType: igst > 0 ? "WPAY" : "WOPAY", taxableValue: paiseText(lines.reduce((s, l) => s + l.taxable, 0)), igst: paiseText(igst) });
      continue;
    }
    if (!supply.zeroRated) {
      for (const l of lines.filter(isNilRated)) {
        const k = `${v.supplyType}|${!!party?.gstin}`;
        const row = nil.get(k) ?? { supplyType: v.supplyType ?? "intra", registered: !!party?.gstin, taxableValue: 0 };
        row.taxableValue += l.taxable;
        nil.set(k, row);
      }
    }
    if (party?.gstin) {
      const g = b2b.get(party.gstin) ?? { gstin: party.gstin, partyName: party.name, invoices: [] };
      g.invoices.push(supply.zeroRated ? { ...inv, invoiceType: "SEZ" } : inv);
      b2b.set(party.gstin, g);
    } else if (v.supplyType === "inter" && value > B2CL_LIMIT_PAISE) {
      b2cl.push(inv);
    } else {
      for (const l of lines) {
        if (isNilRated(l)) continue;
        const k = `${pos}|${l.gstRatePct}`;
        const row = b2cs.get(k) ?? { placeOfSupply: pos, gstRatePct: l.gstRatePct, x: noTax() };
        addLine(row.x, l, 1);
        b2cs.set(k, row);
      }
    }
  }
  return {
    period: { from, to },
    totals: { ...taxTexts(total), invoiceCount: count },
    b2b: [...b2b.values()],
    cdnr: [...cdnr.values()],
    b2cl,
    b2cs: [...b2cs.values()].map((r) => ({ placeOfSupply: r.placeOfSupply, gstRatePct: r.gstRatePct, ...taxTexts(r.x) })),
    exp,
    nil: [...nil.values()].map((r) => ({ supplyType: r.supplyType, registered: r.registered, taxableValue: paiseText(r.taxableValue) })),
    hsnSummary: [...hsn.values()].map((h) => ({ hsnSac: h.hsnSac, description: h.description, totalQty: h.qty.toFixed(4), ...taxTexts(h.x) })),
  };
}

function gstr3bReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const { from, to } = period(ctx);
  const out = noTax();
  const zr = noTax();
  const nil = noTax();
  const itc = noTax();
  for (const v of postedVouchers(book, from, to)) {
    const supply = gstSupply(book, v);
    if (!supply) continue;
    for (const l of rupeeLines(v)) {
      const target = supply.direction === "inward" ? itc : supply.zeroRated ? zr : isNilRated(l) ? nil : out;
      addLine(target, l, supply.sign);
    }
  }
  const tax = (x: TaxSums) => ({ igst: paiseText(x.i), cgst: paiseText(x.c), sgst: paiseText(x.s), cess: paiseText(x.cs) });
  // IGST and cess paid on a zero-rated supply (an export with payment of tax) are payable like any other.
  const payable = { t: 0, i: Math.max(0, out.i + zr.i - itc.i), c: Math.max(0, out.c - itc.c), s: Math.max(0, out.s - itc.s), cs: Math.max(0, out.cs + zr.cs - itc.cs) };
  return {
    period: { from, to },
    outwardSupplies: {
      taxable: { taxableValue: paiseText(out.t), ...tax(out) },
      zeroRated: { taxableValue: paiseText(zr.t), igst: paiseText(zr.i), cess: paiseText(zr.cs) },
      nilExempt: { taxableValue: paiseText(nil.t) },
    },
    itc: { available: tax(itc), reversed: tax(noTax()), net: tax(itc) },
    netTaxPayable: tax(payable),
  };
}

function outstandingReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const type = ctx.query.get("type") ?? "receivable";
  if (type !== "receivable" && type !== "payable") throw invalid("type", 'type must be "receivable" or "payable"');
  const asOn = dateParam(ctx, "asOn") ?? todayIso();
  const { limit } = readPaging(ctx.query, 100);
  const o = outstanding(book, type, asOn);
  return { asOn, buckets: BUCKETS, data: o.rows.slice(0, limit), totals: { buckets: o.totals.map(paiseText), grand: paiseText(o.grand) } };
}

function stockSummaryReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const { from, to } = period(ctx);
  const q = (ctx.query.get("q") ?? "").toLowerCase();
  const groupId = ctx.query.get("groupId");
  const godownId = ctx.query.get("godownId");
  const valuation = ctx.query.get("valuation");
  if (valuation && valuation !== "fifo" && valuation !== "weighted_avg") throw invalid("valuation", 'valuation must be "fifo" or "weighted_avg"');
  const within = (map: CompanyBook["stockGroups"], root: string | null) => {
    if (!root) return null;
    const ids = new Set([root]);
    let grew = true;
    while (grew) {
      grew = false;
      for (const n of map.values()) if (n.parentId && ids.has(n.parentId) && !ids.has(n.id)) {
        ids.add(n.id);
        grew = true;
      }
    }
    return ids;
  };
  const groups = within(book.stockGroups, groupId);
  const godowns = within(book.godowns, godownId);
  const pos = stockPosition(book, from, to);
  const items = [...book.stockItems.values()]
    .filter((i) => !q || i.name.toLowerCase().includes(q))
    .filter((i) => !groups || (i.groupId !== null && groups.has(i.groupId)))
    .filter((i) => !godowns || (i.godownId !== null && godowns.has(i.godownId)))
    .sort((a, b) => a.name.localeCompare(b.name));
  const totals = { openingValue: 0, inValue: 0, outValue: 0, closingValue: 0 };
  const rows = items.map((i) => {
    const p = pos.get(i.id)!;
    totals.openingValue += p.openingValue;
    totals.inValue += p.inValue;
    totals.outValue += p.outValue;
    totals.closingValue += p.closingValue;
    return {
      stockItemId: i.id,
      name: i.name,
      groupName: i.groupId ? book.stockGroups.get(i.groupId)?.name : undefined,
      unit: i.unitId ? book.units.get(i.unitId)?.symbol : undefined,
      openingQty: p.openingQty.toFixed(4),
      openingValue: paiseText(p.openingValue),
      inQty: p.inQty.toFixed(4),
      inValue: paiseText(p.inValue),
      outQty: p.outQty.toFixed(4),
      outValue: paiseText(p.outValue),
      closingQty: p.closingQty.toFixed(4),
      closingValue: paiseText(p.closingValue),
    };
  });
  const page = paged(rows, readPaging(ctx.query, 200));
  return {
    period: { from, to },
    data: page.data,
    meta: page.meta,
    totals: { openingValue: paiseText(totals.openingValue), inValue: paiseText(totals.inValue), outValue: paiseText(totals.outValue), closingValue: paiseText(totals.closingValue) },
  };
}

function stockItemMovements(ctx: CompanyCtx) {
  const book = ctx.book;
  const item = getOr404(book.stockItems, ctx.params.id, "Stock item");
  const { from, to } = period(ctx);
  const { limit } = readPaging(ctx.query, 200);
  const p = stockPosition(book, from, to).get(item.id)!;
  let running = p.openingQty;
  const godown = item.godownId ? book.godowns.get(item.godownId)?.name : undefined;
  const rows = stockMovements(book, to)
    .filter((m) => m.itemId === item.id && m.voucher.date >= from)
    .map((m) => {
      running += m.direction === "in" ? m.qty : -m.qty;
      return {
        voucherId: m.voucher.id,
        date: m.voucher.date,
        voucherTypeName: book.voucherTypes.get(m.voucher.voucherTypeId)?.name ?? "",
        godownName: godown,
        batchName: m.batchId ? book.batches.get(m.batchId)?.name : undefined,
        voucherNumber: m.voucher.number,
        direction: m.direction,
        qty: m.qty.toFixed(4),
        rate: m.rate ?? "",
        value: paiseText(m.value),
        runningQty: running.toFixed(4),
      };
    });
  return {
    item: { id: item.id, name: item.name, unit: item.unitId ? book.units.get(item.unitId)?.symbol : undefined, valuationMethod: item.valuationMethod },
    period: { from, to },
    openingQty: p.openingQty.toFixed(4),
    openingValue: paiseText(p.openingValue),
    data: rows.slice(0, limit),
    closingQty: p.closingQty.toFixed(4),
    closingValue: paiseText(p.closingValue),
  };
}

function godownSummaryReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const { to } = period(ctx);
  const pos = stockPosition(book, undefined, to);
  const data = [...book.godowns.values()].map((g) => {
    const items = [...book.stockItems.values()].filter((i) => i.godownId === g.id);
    return {
      godownId: g.id,
      name: g.name,
      itemCount: items.length,
      closingValue: paiseText(items.reduce((s, i) => s + (pos.get(i.id)?.closingValue ?? 0), 0)),
    };
  });
  return { data };
}

function costCentreReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const { from, to } = period(ctx);
  const categoryId = ctx.query.get("categoryId");
  if (categoryId && !book.costCategories.has(categoryId)) throw invalid("categoryId", "Unknown cost category");
  const detail = ctx.query.get("detail") ?? "category";
  if (detail !== "category" && detail !== "centre") throw invalid("detail", 'detail must be "category" or "centre"');
  const sums = new Map<string, { dr: number; cr: number }>();
  for (const l of costLines(book, from, to)) {
    const s = sums.get(l.centreId) ?? { dr: 0, cr: 0 };
    if (l.drCr === "dr") s.dr += l.paise;
    else s.cr += l.paise;
    sums.set(l.centreId, s);
  }
  const centres = [...book.costCentres.values()];
  const make = (parent: string | null, catId: string, depth: number): { node: Record<string, unknown>; dr: number; cr: number }[] =>
    centres
      .filter((c) => c.parentId === parent && (parent !== null || centreCategory(book, c.id) === catId))
      .map((c) => {
        const kids = make(c.id, catId, depth + 1);
        const own = sums.get(c.id) ?? { dr: 0, cr: 0 };
        const dr = own.dr + kids.reduce((s, k) => s + k.dr, 0);
        const cr = own.cr + kids.reduce((s, k) => s + k.cr, 0);
        return { node: { id: c.id, name: c.name, type: "costCentre", depth, ...netOf(dr, cr), children: kids.map((k) => k.node) }, dr, cr };
      });
  let tdr = 0;
  let tcr = 0;
  const cats = [...book.costCategories.values()].filter((c) => !categoryId || c.id === categoryId);
  // By category: each category over its centres; by centre: the centres' own trees.
  const rows =
    detail === "category"
      ? cats.map((cat) => {
          const kids = make(null, cat.id, 1);
          const dr = kids.reduce((s, k) => s + k.dr, 0);
          const cr = kids.reduce((s, k) => s + k.cr, 0);
          tdr += dr;
          tcr += cr;
          return { id: cat.id, name: cat.name, type: "category", depth: 0, ...netOf(dr, cr), children: kids.map((k) => k.node) };
        })
      : cats.flatMap((cat) =>
          make(null, cat.id, 0).map((k) => {
            tdr += k.dr;
            tcr += k.cr;
            return k.node;
          }),
        );
  return { period: { from, to }, rows, totals: netOf(tdr, tcr) };
}

function costCentrePostings(ctx: CompanyCtx) {
  const book = ctx.book;
  const centre = getOr404(book.costCentres, ctx.params.id, "Cost centre");
  const { from, to } = period(ctx);
  const ids = new Set([centre.id]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const n of book.costCentres.values()) if (n.parentId && ids.has(n.parentId) && !ids.has(n.id)) {
        ids.add(n.id);
        grew = true;
      }
  }
  let dr = 0;
  let cr = 0;
  const lines = costLines(book, from, to)
    .filter((l) => ids.has(l.centreId))
    .map((l) => {
      if (l.drCr === "dr") dr += l.paise;
      else cr += l.paise;
      return {
        voucherId: l.voucher.id,
        date: l.voucher.date,
        voucherNumber: l.voucher.number,
        ledgerName: book.ledgers.get(l.ledgerId)?.name ?? "",
        narration: l.narration,
        debit: l.drCr === "dr" ? paiseText(l.paise) : "0.00",
        credit: l.drCr === "cr" ? paiseText(l.paise) : "0.00",
      };
    });
  const page = paged(lines, readPaging(ctx.query, 100));
  return { costCentre: { id: centre.id, name: centre.name }, period: { from, to }, data: page.data, meta: page.meta, totals: netOf(dr, cr) };
}

function tdsSummaryReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const { from, to } = period(ctx);
  const type = ctx.query.get("type") ?? "tds";
  if (type !== "tds" && type !== "tcs") throw invalid("type", 'type must be "tds" or "tcs"');
  const sections = new Map<string, { base: number; tax: number; deductees: Map<string, { count: number; base: number; tax: number }> }>();
  for (const v of postedVouchers(book, from, to)) {
    const t = v.tds;
    if (!t || !t.applied || t.taxType !== type) continue;
    const s = sections.get(t.sectionId) ?? { base: 0, tax: 0, deductees: new Map() };
    const base = Math.round(Number(t.baseAmount) * 100);
    const tax = Math.round(Number(t.taxAmount) * 100);
    s.base += base;
    s.tax += tax;
    const key = t.deducteeLedgerId ?? "";
    const d = s.deductees.get(key) ?? { count: 0, base: 0, tax: 0 };
    d.count += 1;
    d.base += base;
    d.tax += tax;
    s.deductees.set(key, d);
    sections.set(t.sectionId, s);
  }
  let baseTotal = 0;
  let taxTotal = 0;
  const out = [...sections.entries()].map(([id, s]) => {
    const sec = book.tdsSections.get(id);
    baseTotal += s.base;
    taxTotal += s.tax;
    return {
      sectionId: id,
      code: sec?.code ?? "",
      nature: sec?.nature ?? "",
      ratePct: sec?.ratePct ?? "",
      deducteeCount: s.deductees.size,
      baseTotal: paiseText(s.base),
      taxTotal: paiseText(s.tax),
      deductions: [...s.deductees.entries()].map(([lid, d]) => ({
        deducteeLedgerId: lid,
        deducteeName: book.ledgers.get(lid)?.name ?? "",
        voucherCount: d.count,
        baseAmount: paiseText(d.base),
        taxAmount: paiseText(d.tax),
      })),
    };
  });
  return { period: { from, to }, type, sections: out, totals: { baseTotal: paiseText(baseTotal), taxTotal: paiseText(taxTotal) } };
}

function forexGainLossReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const { from, to } = period(ctx);
  let gain = 0;
  let loss = 0;
  const rows = realisedForex(book, to)
    .filter((x) => x.settledOn >= from)
    .map((x) => {
      if (x.paise >= 0) gain += x.paise;
      else loss += -x.paise;
      const v = x.voucher;
      return {
        voucherId: v.id,
        date: x.settledOn,
        number: v.number,
        partyName: v.partyLedgerId ? book.ledgers.get(v.partyLedgerId)?.name ?? null : null,
        currencyCode: v.fc!.currencyCode,
        fcAmount: v.fc!.fcAmount,
        settleRate: x.settleRate,
        glAmount: paiseText(Math.abs(x.paise)),
        type: x.paise >= 0 ? "gain" : "loss",
      };
    });
  const net = gain - loss;
  return { period: { from, to }, rows, totals: { gain: paiseText(gain), loss: paiseText(loss), net: paiseText(Math.abs(net)), netDrCr: net >= 0 ? "cr" : "dr" } };
}

function budgetVsActualReport(ctx: CompanyCtx) {
  const book = ctx.book;
  const fyId = ctx.query.get("fyId");
  const fy = fyId ? book.years.find((y) => y.id === fyId) : currentYear(book);
  if (!fy) throw new ApiFail(422, "VALIDATION_ERROR", "Unknown financial year", { field: "fyId" });
  const scenario = ctx.query.get("scenario") || null;
  let tb = 0;
  let ta = 0;
  const rows = [...book.budgets.values()]
    .filter((b) => b.financialYearId === fy.id && (b.scenario ?? null) === scenario)
    .map((b) => {
      const [from, to] = budgetRange(fy.startDate, b.period);
      const mv = movements(book, from, to);
      const ids = b.targetType === "group" ? [...book.ledgers.values()].filter((l) => groupWithDescendants(book, b.targetId).has(l.groupId)).map((l) => l.id) : [b.targetId];
      let signed = 0;
      for (const id of ids) {
        const m = mv.get(id);
        if (m) signed += m.dr - m.cr;
      }
      const actual = b.drCr === "dr" ? signed : -signed;
      const budget = Math.round(Number(b.amount) * 100);
      const variance = b.drCr === "cr" ? actual - budget : budget - actual;
      tb += budget;
      ta += actual;
      return {
        budgetId: b.id,
        type: b.targetType,
        targetName: b.targetType === "group" ? book.groups.get(b.targetId)?.name ?? null : book.ledgers.get(b.targetId)?.name ?? null,
        name: b.name,
        budget: paiseText(budget),
        actual: paiseText(actual),
        drCr: b.drCr,
        variance: paiseText(variance),
        variancePct: budget ? ((variance / budget) * 100).toFixed(2) : null,
        status: budgetVerdict(variance, budget),
      };
    });
  const tv = rows.reduce((s, r) => s + Math.round(Number(r.variance) * 100), 0);
  return {
    financialYear: { id: fy.id, label: fy.label },
    scenario,
    rows,
    totals: { budget: paiseText(tb), actual: paiseText(ta), variance: paiseText(tv), variancePct: tb ? ((tv / tb) * 100).toFixed(2) : null },
  };
}

export function registerReports(r: Routes): void {
  r.add("GET", "/v1/reports/trial-balance", "company", "Trial balance (from, to, detail: ledger or group)", trialBalanceReport);
  r.add("GET", "/v1/reports/ledger/:id", "company", "Ledger statement with running balance (from, to, limit)", ledgerStatement);
  r.add("GET", "/v1/reports/day-book", "company", "Day book (from, to, baseType, status, q, limit)", dayBookReport);
  r.add("GET", "/v1/reports/profit-loss", "company", "Profit and loss (from, to)", profitLossReport);
  r.add("GET", "/v1/reports/balance-sheet", "company", "Balance sheet as on a date (asOn)", balanceSheetReport);
  r.add("GET", "/v1/reports/gstr-1", "company", "GSTR-1 outward supplies (from, to)", gstr1Report);
  r.add("GET", "/v1/reports/gstr-3b", "company", "GSTR-3B summary (from, to)", gstr3bReport);
  r.add("GET", "/v1/reports/outstanding", "company", "Receivables or payables with ageing (type, asOn, limit)", outstandingReport);
  r.add("GET", "/v1/reports/stock-summary", "company", "Stock summary (from, to, q, groupId, godownId, valuation, sort, limit)", stockSummaryReport);
  r.add("GET", "/v1/reports/stock-item/:id", "company", "Movements of one stock item (from, to, limit)", stockItemMovements);
  r.add("GET", "/v1/reports/godown-summary", "company", "Closing stock per godown (to)", godownSummaryReport);
  r.add("GET", "/v1/reports/cost-centre", "company", "Cost categories and centres with their postings (from, to, categoryId, detail)", costCentreReport);
  r.add("GET", "/v1/reports/cost-centre/:id", "company", "Postings of one cost centre and those below it (from, to, page, limit)", costCentrePostings);
  r.add("GET", "/v1/reports/tds-summary", "company", "TDS or TCS by section and deductee (from, to, type)", tdsSummaryReport);
  r.add("GET", "/v1/reports/forex-gain-loss", "company", "Realised forex gain or loss of foreign-currency bills settled in the period (from, to)", forexGainLossReport);
  r.add("GET", "/v1/reports/budget-vs-actual", "company", "Budgets against actual postings (fyId, scenario)", budgetVsActualReport);
}
