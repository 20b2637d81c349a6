// @vitest-environment node
// The books check: the double's reports must agree with each other as an accountant checks them,
// for every seed company and for books full of vouchers generated at random (seeded, so a failure
// repeats). Everything is read over HTTP, as the client reads it.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { call, doubleSuite, signIn } from "./test-client";

const d = doubleSuite();

type Api = (method: string, path: string, body?: unknown) => Promise<{ status: number; json: any }>;

const paise = (text: string | null | undefined) => Math.round(Number(text ?? 0) * 100);
// Signs are flipped without making -0, which toBe tells apart from 0.
const flip = (n: number) => 0 - n;
const signedOf = (amount: string, drCr: string) => (drCr === "dr" ? paise(amount) : flip(paise(amount)));
const dayBefore = (iso: string) => new Date(Date.parse(`${iso}T00:00:00Z`) - 86400000).toISOString().slice(0, 10);
const yearStart = (iso: string) => `${Number(iso.slice(5, 7)) >= 4 ? iso.slice(0, 4) : Number(iso.slice(0, 4)) - 1}-04-01`;
const later = (a: string, b: string) => (a > b ? a : b);
// Earlier than any voucher: "from the beginning of the books".
const BEGINNING = "2000-01-01";

interface Period {
  from: string;
  to: string;
}

interface Book {
  /** Ledger ids whose group is of an income or expense nature. */
  revenue: Set<string>;
  ledgers: { id: string; name: string }[];
}

async function readBook(api: Api): Promise<Book> {
  const groups = (await api("GET", "/v1/account-groups")).json.data;
  const nature = new Map<string, string>();
  const walk = (nodes: { id: string; nature: string; children: never[] }[]) => nodes.forEach((g) => (nature.set(g.id, g.nature), walk(g.children)));
  walk(groups);
  const ledgers = (await api("GET", "/v1/ledgers?limit=1000")).json.data as { id: string; name: string; groupId: string }[];
  const revenue = new Set(ledgers.filter((l) => ["income", "expense"].includes(nature.get(l.groupId)!)).map((l) => l.id));
  return { revenue, ledgers };
}

/** Net profit (positive) or loss (negative) of the profit and loss account over a period. */
async function netProfit(api: Api, from: string, to: string): Promise<number> {
  if (to < from) return 0;
  const pl = (await api("GET", `/v1/reports/profit-loss?from=${from}&to=${to}`)).json;
  const net = paise(pl.incomeStatement.netProfit);
  return pl.incomeStatement.netDrCr === "cr" ? net : flip(net);
}

/** Every check of the books over one period; `where` names the company and period in failures. */
async function checkBooks(api: Api, book: Book, { from, to }: Period, where: string): Promise<void> {
  const revenueFrom = later(from, yearStart(to));

  // Trial balance: debits equal credits, the rows add up to the totals.
  const tb = (await api("GET", `/v1/reports/trial-balance?from=${from}&to=${to}&detail=ledger`)).json;
  expect(tb.period, where).toEqual({ from, to });
  expect(tb.totals.debit, where).toBe(tb.totals.credit);
  expect(tb.isBalanced, where).toBe(true);
  const tbLedger = new Map<string, number>();
  let leaves = 0;
  const walk = (nodes: { id: string; type: string; debit: string; credit: string; children: never[] }[]) => {
    for (const n of nodes) {
      if (n.type === "ledger") tbLedger.set(n.id, paise(n.debit) - paise(n.credit));
      if (n.children.length === 0) leaves += paise(n.debit) - paise(n.credit);
      walk(n.children);
    }
  };
  walk(tb.rows);
  expect(leaves, `${where}: trial balance rows`).toBe(0);
  // Income and expense run from the later of the from date and the year's start; what came before is the profit brought in.
  const brought = tb.rows.find((n: { id: string }) => n.id === "computed-profit-loss");
  const broughtSigned = brought ? paise(brought.debit) - paise(brought.credit) : 0;
  expect(broughtSigned, `${where}: profit brought into the trial balance`).toBe(flip(await netProfit(api, BEGINNING, dayBefore(revenueFrom))));
  let revenueInTb = 0;
  for (const id of book.revenue) revenueInTb += tbLedger.get(id) ?? 0;
  expect(flip(revenueInTb), `${where}: income and expense of the trial balance`).toBe(await netProfit(api, revenueFrom, to));

  // Balance sheet as on the period's end: it balances, and its profit line is the years before plus the year so far.
  const bs = (await api("GET", `/v1/reports/balance-sheet?asOn=${to}`)).json;
  expect(bs.totals.liabilities, where).toBe(bs.totals.assets);
  expect(bs.isBalanced, where).toBe(true);
  const pl = bs.liabilities.find((n: { id: string }) => n.id === "computed-profit-loss");
  const before = await netProfit(api, BEGINNING, dayBefore(yearStart(to)));
  const current = await netProfit(api, yearStart(to), to);
  if (before === 0 && current === 0) expect(pl, where).toBeUndefined();
  else {
    expect(pl.name).toBe("Profit & Loss A/c");
    const [opening, period] = pl.children;
    expect([opening.name, period.name]).toEqual(["Opening Balance", "Current Period"]);
    expect([flip(signedOf(opening.closingBalance, opening.closingDrCr)), flip(signedOf(period.closingBalance, period.closingDrCr))], `${where}: balance sheet profit`).toEqual([before, current]);
    expect(flip(signedOf(pl.closingBalance, pl.closingDrCr)), where).toBe(before + current);
  }

  // Every ledger's statement closes where the trial balance has it; an income or expense ledger's
  // statement starts at zero on the year's first day.
  for (const l of book.ledgers) {
    const st = (await api("GET", `/v1/reports/ledger/${l.id}?from=${from}&to=${to}&limit=100`)).json;
    const opening = signedOf(st.openingBalance, st.openingDrCr);
    const closing = signedOf(st.closingBalance, st.closingDrCr);
    const at = `${where}: ${l.name}`;
    expect(opening + paise(st.totals.debit) - paise(st.totals.credit), at).toBe(closing);
    if (book.revenue.has(l.id)) {
      expect(st.period.from, at).toBe(revenueFrom);
      if (revenueFrom === yearStart(to)) expect(opening, at).toBe(0);
      expect(closing - opening, at).toBe(tbLedger.get(l.id) ?? 0);
      if (from <= yearStart(to)) expect(closing, at).toBe(tbLedger.get(l.id) ?? 0);
    } else {
      expect(closing, at).toBe(tbLedger.get(l.id) ?? 0);
    }
  }

  // Day book: each line's amount is its voucher's own amount, worked out here from the voucher.
  const day = (await api("GET", `/v1/reports/day-book?from=${from}&to=${to}&status=active&limit=1000`)).json;
  const vouchers = (await api("GET", `/v1/vouchers?from=${from}&to=${to}&status=active&limit=1000&include=entries`)).json.data;
  const byId = new Map(vouchers.map((v: { id: string }) => [v.id, v]));
  expect(day.data.length, where).toBe(Math.min(day.summary.count, 1000));
  let total = 0;
  for (const line of day.data) {
    const v: any = byId.get(line.id);
    const party = v.entries.find((e: { ledgerId: string }) => e.ledgerId === v.partyLedgerId);
    const own = !v.gstInvoice
      ? v.entries.filter((e: { drCr: string }) => e.drCr === "dr").reduce((s: number, e: { amount: string }) => s + paise(e.amount), 0)
      : v.currencyCode
        ? paise(party.amount) // the party takes the rupee sum of a foreign-currency invoice
        : ["taxableTotal", "cgstTotal", "sgstTotal", "igstTotal", "cessTotal"].reduce((s, k) => s + paise(v.gstInvoice[k]), 0) + paise(v.roundOff);
    expect(paise(line.amount), `${where}: day book ${line.number}`).toBe(own);
    total += own;
  }
  if (day.summary.count <= 1000) expect([paise(day.summary.totalDebit), paise(day.summary.totalCredit)], where).toEqual([total, total]);

  // GSTR-1's totals are its HSN rows and GSTR-3B's outward supplies.
  const g1 = (await api("GET", `/v1/reports/gstr-1?from=${from}&to=${to}`)).json;
  const g3 = (await api("GET", `/v1/reports/gstr-3b?from=${from}&to=${to}`)).json;
  for (const head of ["taxableValue", "cgst", "sgst", "igst", "cess"]) {
    expect(paise(g1.totals[head]), `${where}: GSTR-1 ${head} against HSN`).toBe(g1.hsnSummary.reduce((s: number, r: Record<string, string>) => s + paise(r[head]), 0));
  }
  const o = g3.outwardSupplies;
  expect(
    [paise(g1.totals.taxableValue), paise(g1.totals.igst), paise(g1.totals.cgst), paise(g1.totals.sgst), paise(g1.totals.cess)],
    `${where}: GSTR-1 against 3.1`,
  ).toEqual([
    paise(o.taxable.taxableValue) + paise(o.zeroRated.taxableValue) + paise(o.nilExempt.taxableValue),
    paise(o.taxable.igst) + paise(o.zeroRated.igst),
    paise(o.taxable.cgst),
    paise(o.taxable.sgst),
    paise(o.taxable.cess) + paise(o.zeroRated.cess),
  ]);
}

async function asDemo(): Promise<Api> {
  const s = await signIn(d.url, "demo@quorvantix.in", "demo1234");
  return (method, path, body) => call(d.url, method, path, { token: s.accessToken, company: s.companyId, body });
}

const SEED_PERIODS: Period[] = [
  { from: "2025-04-01", to: "2026-03-31" }, // the earlier year whole
  { from: "2026-04-01", to: "2026-12-18" }, // this year so far
  { from: "2026-07-01", to: "2026-09-30" }, // a quarter inside the year
  { from: "2025-10-01", to: "2026-06-30" }, // across the year's end
  { from: "2027-01-01", to: "2027-01-31" }, // a month without vouchers
];

describe("books check", () => {
  it("holds for every seed company over periods inside, across and after its years", async () => {
    const seed = await d.control.seed();
    for (const tenant of seed.tenants) {
      const user = seed.users.find((u) => u.memberships.some((m) => m.tenantId === tenant.id && m.role === "owner"))!;
      const s = await signIn(d.url, user.email, user.password, tenant.id);
      for (const company of tenant.companies) {
        const api: Api = (method, path, body) => call(d.url, method, path, { token: s.accessToken, company: company.id, body });
        const book = await readBook(api);
        for (const p of SEED_PERIODS) await checkBooks(api, book, p, `${company.name} ${p.from}…${p.to}`);
      }
    }
  }, 60_000);

  it("holds for books with vouchers generated at random", async () => {
    const api0 = await asDemo();
    const book = await readBook(api0);
    const names = new Map(book.ledgers.map((l) => [l.name, l.id]));
    const listed = (await api0("GET", "/v1/ledgers?limit=1000")).json.data as { id: string; groupName: string }[];
    const debtors = listed.filter((l) => l.groupName === "Sundry Debtors").map((l) => l.id);
    const creditors = listed.filter((l) => l.groupName === "Sundry Creditors").map((l) => l.id);
    const types = new Map<string, string>();
    for (const base of ["payment", "receipt", "contra", "journal", "sales", "purchase", "credit_note", "debit_note"]) {
      types.set(base, (await api0("GET", `/v1/voucher-types?baseType=${base}&limit=100`)).json.data.find((t: { isSystem: boolean }) => t.isSystem).id);
    }
    const all = book.ledgers.map((l) => l.id);
    const salesLedgers = ["Sales - Goods", "Sales - Services", "Export Sales"].map((n) => names.get(n)!);
    const purchaseLedgers = ["Purchase - Goods", "Purchase - Raw Material"].map((n) => names.get(n)!);

    const date = fc.integer({ min: 0, max: 729 }).map((n) => new Date(Date.parse("2025-04-01T00:00:00Z") + n * 86400000).toISOString().slice(0, 10));
    const amount = fc.integer({ min: 1, max: 5_000_000 }).map((p) => (p / 100).toFixed(2));
    // An invoice of less than fifty paise rounds to nothing and is refused; a line starts at a rupee.
    const lineValue = fc.integer({ min: 100, max: 5_000_000 }).map((p) => (p / 100).toFixed(2));
    const plain = fc.record({
      kind: fc.constant("plain" as const),
      base: fc.constantFrom("payment", "receipt", "contra", "journal"),
      date,
      status: fc.constantFrom("active", "active", "active", "draft", "cancelled"),
      debits: fc.array(fc.tuple(fc.constantFrom(...all), amount), { minLength: 1, maxLength: 3 }),
      credits: fc.array(fc.constantFrom(...all), { minLength: 1, maxLength: 2 }),
    });
    const gst = fc.record({
      kind: fc.constant("gst" as const),
      base: fc.constantFrom("sales", "sales", "purchase", "credit_note", "debit_note"),
      toSupplier: fc.boolean(),
      date,
      pos: fc.constantFrom(null, null, "27", "29", "96"),
      supplyType: fc.constantFrom(null, null, "inter"),
      roundOff: fc.boolean(),
      dollars: fc.option(fc.constantFrom("83.250000", "84.107500", "82.999999"), { freq: 5 }),
      party: fc.nat(),
      lines: fc.array(fc.record({ value: lineValue, rate: fc.constantFrom("0.00", "5.00", "12.00", "18.00", "28.00"), cess: fc.constantFrom("0.00", "0.00", "1.00"), pick: fc.nat() }), { minLength: 1, maxLength: 3 }),
    });
    const period = fc.tuple(date, date).map(([a, b]) => (a <= b ? { from: a, to: b } : { from: b, to: a }));

    type Plain = typeof plain extends fc.Arbitrary<infer T> ? T : never;
    type Gst = typeof gst extends fc.Arbitrary<infer T> ? T : never;
    const body = (v: Plain | Gst): Record<string, unknown> => {
      if (v.kind === "plain") {
        // The credits share the debits' sum, the last taking what is left.
        const sum = v.debits.reduce((s, [, a]) => s + paise(a), 0);
        const share = Math.floor(sum / v.credits.length);
        const entries = [
          ...v.debits.map(([ledgerId, a]) => ({ ledgerId, amount: a, drCr: "dr" })),
          ...v.credits.map((ledgerId, i) => ({ ledgerId, amount: ((i === v.credits.length - 1 ? sum - share * i : share) / 100).toFixed(2), drCr: "cr" })),
        ].filter((e) => paise(e.amount) > 0);
        return { voucherTypeId: types.get(v.base), date: v.date, status: v.status, narration: "random", entries };
      }
      const inward = v.base === "purchase" || (v.base === "debit_note" && v.toSupplier);
      const parties = inward ? creditors : debtors;
      const lineLedgers = inward ? purchaseLedgers : salesLedgers;
      return {
        voucherTypeId: types.get(v.base),
        date: v.date,
        status: "active",
        partyLedgerId: parties[v.party % parties.length],
        gstInvoice: {
          supplyType: v.supplyType,
          placeOfSupplyStateCode: v.pos,
          zeroRated: null,
          roundOff: v.roundOff,
          lines: v.lines.map((l) => ({ ledgerId: lineLedgers[l.pick % lineLedgers.length], stockItemId: null, batchId: null, description: null, hsnSac: ["8471", "4901", "998313"][l.pick % 3], quantity: "1.0000", rate: l.value, discount: "0.00", taxableValue: l.value, gstRatePct: l.rate, cessRatePct: l.cess, costCentreId: null, costAllocations: null })),
        },
        ...(v.dollars ? { forex: { currencyCode: "USD", rate: v.dollars } } : {}),
      };
    };

    await fc.assert(
      fc.asyncProperty(fc.array(fc.oneof(plain, gst), { minLength: 100, maxLength: 100 }), fc.array(period, { minLength: 2, maxLength: 2 }), async (vouchers, periods) => {
        await d.control.reset();
        const api = await asDemo();
        for (const v of vouchers) {
          const b = body(v);
          if (v.kind === "plain" && (b.entries as unknown[]).length < 2) continue;
          const res = await api("POST", "/v1/vouchers", b);
          expect(res.status, JSON.stringify(res.json)).toBe(201);
        }
        const checked = await readBook(api);
        for (const p of [...periods, { from: yearStart(periods[0].to), to: periods[0].to }]) await checkBooks(api, checked, p, `random books ${p.from}…${p.to}`);
      }),
      { seed: 20_261_218, numRuns: 3, endOnFailure: true },
    );
  }, 120_000);
});
