// The GST invoice register across a company switch, by keyboard in Chromium against
// the API double answering late: the party filter and the page belong to the company.
import { describe, expect, it } from "vitest";
import { call, signIn } from "../../double/test-client";
import { switchCompanyByKeys } from "../support/companyKeys";
import { harnessForFile } from "../support/fileHarness";
import { DEMO, type Page } from "../support/harness";
import { InvoiceRegisterScreen } from "./invoiceRegisterPage";

const TRADERS = "Kaveri Traders Pvt Ltd";
const EXPORTS = "Kaveri Exports LLP";

const h = harnessForFile();

async function registerLog(since: number) {
  return (await h().double.control.log(since)).filter((e) => e.method === "GET" && e.path === "/v1/vouchers");
}

async function companyIdOf(page: Page, name: string): Promise<string> {
  return page.evaluate(
    (label) => [...document.querySelectorAll<HTMLOptionElement>("header select option")].find((o) => o.textContent === label)?.value ?? "",
    name,
  );
}

describe("GST invoice register on a company switch", () => {
  it("drops the party filter and the page: page 1 of the new company is asked for and shown", async () => {
    const s = await signIn(h().double.url, DEMO.email, DEMO.password);
    const sample = (await call(h().double.url, "GET", "/v1/vouchers?isGst=true&baseType=sales&limit=1&sort=-date", { token: s.accessToken, company: s.companyId })).json.data[0];
    const partyName = (await call(h().double.url, "GET", `/v1/ledgers/${sample.partyLedgerId}`, { token: s.accessToken, company: s.companyId })).json.name as string;

    await h().double.control.fault("GET /v1/vouchers", { delayMs: 250 });
    await h().double.control.fault("GET /v1/ledgers", { delayMs: 150 });
    const { page } = await h().openSignedIn(DEMO, { fixedTime: new Date("2026-12-01T11:00:00+05:30") });
    const register = await InvoiceRegisterScreen.open(page);
    await register.waitForPager(/^Showing 1–/);
    const exportsId = await companyIdOf(page, EXPORTS);
    const tradersId = await companyIdOf(page, TRADERS);
    expect(exportsId).not.toBe("");

    // All GST documents, page 2 of Kaveri Traders.
    await register.tabTo("Document type filter");
    await page.keyboard.press("Home");
    await register.waitForPager(/^Showing 1–50 of /);
    await register.tabTo("Next page");
    await page.keyboard.press("Enter");
    await register.waitForPager(/^Showing 51–/);

    let mark = await h().lastLogId();
    await switchCompanyByKeys(page, EXPORTS);
    await register.waitForPager(/^Showing 1–\d+ of \d+$/);
    let sent = (await registerLog(mark)).filter((e) => e.headers["x-company-id"] === exportsId);
    expect(sent.length).toBeGreaterThan(0);
    expect(sent.map((e) => e.query.page)).toEqual(sent.map(() => "1"));
    expect(sent.at(-1)?.query).not.toHaveProperty("baseType");
    expect(await page.evaluate(() => location.hash)).toBe("#/app/invoices/register");

    // Back to Kaveri Traders, filter by a party by keyboard, then switch again.
    await switchCompanyByKeys(page, TRADERS);
    await register.waitForPager(/^Showing 1–/);
    await register.tabTo("Search invoices");
    const partyField = page.getByPlaceholder("Filter by party (all)");
    for (let i = 0; i < 6 && !(await partyField.evaluate((el) => el === document.activeElement)); i++) await page.keyboard.press("Tab");
    for (const ch of partyName) {
      await page.keyboard.type(ch);
      await page.waitForTimeout(35);
    }
    await page.keyboard.press("Enter");
    await page.getByRole("button", { name: "Clear party filter" }).waitFor();
    await expect
      .poll(async () => (await registerLog(mark)).filter((e) => e.headers["x-company-id"] === tradersId).at(-1)?.query.partyLedgerId)
      .toBe(sample.partyLedgerId);

    mark = await h().lastLogId();
    await switchCompanyByKeys(page, EXPORTS);
    await register.waitForPager(/^Showing 1–\d+ of \d+$/);
    await page.getByRole("button", { name: "Clear party filter" }).waitFor({ state: "detached" });
    expect(await partyField.inputValue()).toBe("");
    sent = (await registerLog(mark)).filter((e) => e.headers["x-company-id"] === exportsId);
    expect(sent.length).toBeGreaterThan(0);
    for (const e of sent) {
      expect(e.query).not.toHaveProperty("partyLedgerId");
      expect(e.query.page).toBe("1");
    }
  });
});
