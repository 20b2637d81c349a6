// Reports across a company switch by keyboard in Chromium, the double answering late:
// the old company's ledger, drill and category are dropped, and never sent to the new company.
import { expect, describe, it } from "vitest";
import { call, signIn } from "../../double/test-client";
import { switchCompanyByKeys } from "../support/companyKeys";
import type { Page } from "../support/harness";
import { CostCentreScreen, LedgerDrillModel, LedgerStatementScreen, TrialBalanceScreen } from "./reportPages";
import { DEMO, reportSuite } from "./reportSession";

const s = reportSuite();
const EXPORTS = "Kaveri Exports LLP";

/** A ledger of the first company with vouchers in the year (the bank's). */
async function tradersLedger(): Promise<{ id: string; name: string }> {
  const session = await signIn(s.h.double.url, DEMO.email, DEMO.password);
  const list = (await call(s.h.double.url, "GET", "/v1/ledgers?limit=200", { token: session.accessToken, company: session.companyId })).json.data as {
    id: string;
    name: string;
  }[];
  return list.find((l) => /bank/i.test(l.name)) ?? list[0];
}

async function signedInAt(hash: string): Promise<Page> {
  await s.h.double.control.fault("GET /v1/ledgers", { delayMs: 150 });
  await s.h.double.control.fault("GET /v1/cost-categories", { delayMs: 250 });
  const { page } = await s.h.openSignedIn();
  await page.evaluate((h) => (location.hash = h), hash);
  return page;
}

async function exportsId(page: Page): Promise<string> {
  return page.evaluate(
    (label) => [...document.querySelectorAll<HTMLOptionElement>("header select option")].find((o) => o.textContent === label)?.value ?? "",
    EXPORTS,
  );
}

/** Every request sent to the company since the mark, as path and query text. */
async function sentTo(companyId: string, since: number): Promise<string[]> {
  return (await s.h.double.control.log(since)).filter((e) => e.headers["x-company-id"] === companyId).map((e) => `${e.method} ${e.path}?${e.search ?? ""}`);
}

describe("reports on a company switch", () => {
  it("a drilled trial balance goes up to the new company's tree; the old ledger is not asked of it", async () => {
    const ledger = await tradersLedger();
    const page = await signedInAt(`/app/reports/trial-balance?ledger=${ledger.id}&ledgerName=${encodeURIComponent(ledger.name)}`);
    const tb = new TrialBalanceScreen(page);
    await new LedgerDrillModel(page).waitUntilShown();
    const other = await exportsId(page);
    const mark = await s.lastLogId();

    await switchCompanyByKeys(page, EXPORTS);
    await tb.waitUntilShown();
    expect(await tb.location()).toBe("#/app/reports/trial-balance");
    await expect.poll(async () => (await sentTo(other, mark)).some((r) => r.startsWith("GET /v1/reports/trial-balance?"))).toBe(true);
    expect((await sentTo(other, mark)).filter((r) => r.includes(ledger.id))).toEqual([]);
  });

  it("a statement of the old company's ledger goes to the landing page without asking the new company for it", async () => {
    const ledger = await tradersLedger();
    const page = await signedInAt(`/app/reports/ledger/${ledger.id}`);
    const statement = await new LedgerStatementScreen(page).waitUntilShown(ledger.name);
    const other = await exportsId(page);
    const mark = await s.lastLogId();

    await switchCompanyByKeys(page, EXPORTS);
    await statement.waitForLocation(/^#\/app\/reports\/ledger-statement$/);
    await page.getByPlaceholder("Search ledger…").waitFor();
    await page.waitForTimeout(600); // a late request would have been sent by now
    expect((await sentTo(other, mark)).filter((r) => r.includes(ledger.id))).toEqual([]);
  });

  it("the cost-centre category returns to All categories; the old category is not sent to the new company", async () => {
    const page = await signedInAt("/app/reports/cost-centre");
    const cc = await new CostCentreScreen(page).waitUntilShown();
    await cc.press("F2");
    // The filters stand before the period: back from the From date.
    for (let i = 0; i < 12 && (await cc.focusedLabel()) !== "Cost category filter"; i++) await cc.press("Shift+Tab");
    await cc.waitForFocus("Cost category filter");
    await cc.press("ArrowDown");
    const filter = cc.field("Cost category filter");
    const chosen = await filter.inputValue();
    expect(chosen).not.toBe("all");
    await expect.poll(async () => (await s.requests("/v1/reports/cost-centre")).at(-1)?.query.categoryId).toBe(chosen);
    const other = await exportsId(page);
    const mark = await s.lastLogId();

    await switchCompanyByKeys(page, EXPORTS);
    await expect.poll(() => filter.inputValue()).toBe("all");
    expect(await filter.evaluate((el) => (el as HTMLSelectElement).selectedOptions[0]?.text)).toBe("All categories");
    await cc.waitUntilShown();
    await expect.poll(async () => (await sentTo(other, mark)).some((r) => r.startsWith("GET /v1/reports/cost-centre?"))).toBe(true);
    expect((await sentTo(other, mark)).filter((r) => r.includes(chosen))).toEqual([]);
  });
});
