// @vitest-environment node
/**
 * The answer shapes against the double's own answers across its seed: every voucher, stock item
 * and a run of ledgers of both companies, and every report over both years with each of its
 * variants. A shape stricter than the server's contract would show real books as "could not be
 * read"; this finds such a shape before a user does.
 */
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { DEMO_EMAIL, DEMO_PASSWORD } from "../../double/seed";
import * as api from "./endpoints";
import { requiresTenantSelection } from "./session";
import { localSettings } from "./settings";
import { installBrowserStandIns } from "./testing/nodeBrowser";

installBrowserStandIns();

let double: RunningDouble;
let companies: string[] = [];

beforeAll(async () => {
  double = await startDouble({ port: 0 });
  localStorage.clear();
  localSettings.setApiUrl(double.url);
  let result = await api.authApi.login(DEMO_EMAIL, DEMO_PASSWORD);
  if (requiresTenantSelection(result)) result = await api.authApi.login(DEMO_EMAIL, DEMO_PASSWORD, result.tenants[0].id);
  if (requiresTenantSelection(result)) throw new Error("firm choice asked twice");
  localSettings.setTokens(result.accessToken, result.refreshToken);
  companies = (await api.authApi.me()).companies.map((c) => c.id);
});

afterAll(async () => {
  await double?.close();
});

const PERIODS = [
  { from: "2025-04-01", to: "2026-03-31" },
  { from: "2026-04-01", to: "2027-03-31" },
];

describe("the double's answers across the seed", () => {
  it("are all readable by their shapes", async () => {
    // Every page of the voucher list is itself read through its shape on the way.
    const reads: [string, () => Promise<unknown>][] = [];
    for (const company of companies) {
      localSettings.setCompanyId(company);
      const vouchers: { id: string }[] = [];
      for (let page = 1, pages = 1; page <= pages; page++) {
        const answer = await api.vouchersApi.list<{ id: string }>({ limit: 100, page });
        vouchers.push(...answer.data);
        pages = answer.meta.totalPages;
      }
      const gst = (await api.vouchersApi.list<{ id: string }>({ isGst: true, limit: 100 })).data;
      const items = (await api.stockItemsApi.list({ limit: 200 })).data;
      await api.stockItemsApi.list({ limit: 200, withStock: true });
      await api.voucherTypesApi.list();
      await api.accountGroupsApi.tree();
      await api.costCentresApi.tree();
      const ledgers = (await api.ledgersApi.list({ limit: 30, withBalances: true })).data;
      const centres = (await api.costCentresApi.listFlat({ limit: 200 })).data;
      const years = (await api.companiesApi.financialYears(company)).data;
      const at = (name: string, read: () => Promise<unknown>) => reads.push([`${company} ${name}`, read]);
      for (const v of vouchers) at(`voucher ${v.id}`, () => api.vouchersApi.get(v.id));
      for (const v of gst) at(`print ${v.id}`, () => api.vouchersApi.print(v.id));
      for (const i of items) at(`item ${i.id}`, () => api.stockItemsApi.get(i.id));
      for (const l of ledgers) at(`ledger ${l.id}`, () => api.ledgersApi.get(l.id));
      for (const p of PERIODS) {
        for (const detail of ["group", "ledger"]) at(`trial balance ${detail} ${p.from}`, () => api.reportsApi.trialBalance({ ...p, detail }));
        at(`day book ${p.from}`, () => api.reportsApi.dayBook({ ...p, limit: 100 }));
        at(`profit and loss ${p.from}`, () => api.reportsApi.profitLoss(p));
        at(`balance sheet ${p.to}`, () => api.reportsApi.balanceSheet({ asOn: p.to }));
        for (const type of ["receivable", "payable"]) at(`outstanding ${type} ${p.to}`, () => api.reportsApi.outstanding({ type, asOn: p.to, limit: 100 }));
        for (const detail of ["category", "centre"]) at(`cost centres ${detail} ${p.from}`, () => api.reportsApi.costCentre({ ...p, detail }));
        for (const c of centres) at(`cost centre ${c.id} ${p.from}`, () => api.reportsApi.costCentreDrill(c.id, { ...p, limit: 100 }));
        at(`forex ${p.from}`, () => api.reportsApi.forexGainLoss(p));
        at(`GSTR-1 ${p.from}`, () => api.reportsApi.gstr1(p));
        at(`GSTR-3B ${p.from}`, () => api.reportsApi.gstr3b(p));
        for (const valuation of ["fifo", "weighted_avg"]) at(`stock summary ${valuation} ${p.from}`, () => api.reportsApi.stockSummary({ ...p, valuation, limit: 100 }));
        for (const i of items) at(`movement ${i.id} ${p.from}`, () => api.reportsApi.stockItem(i.id, { ...p, limit: 100 }));
        for (const type of ["tds", "tcs"]) at(`TDS summary ${type} ${p.from}`, () => api.reportsApi.tdsSummary({ ...p, type }));
        for (const l of ledgers.slice(0, 10)) at(`statement ${l.id} ${p.from}`, () => api.reportsApi.ledger(l.id, { ...p, limit: 100 }));
      }
      for (const y of years) at(`budget against actual ${y.id}`, () => api.reportsApi.budgetVsActual({ fyId: y.id }));
    }
    const unreadable: string[] = [];
    for (const [name, read] of reads) {
      const company = name.split(" ")[0];
      localSettings.setCompanyId(company);
      await read().catch((error: { code?: string; message?: string }) => {
        unreadable.push(`${name}: ${error.code ?? ""} ${error.message ?? String(error)}`);
      });
    }
    expect(reads.length).toBeGreaterThan(200);
    expect(unreadable).toEqual([]);
  }, 120_000);
});
