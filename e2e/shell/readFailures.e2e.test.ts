// Every read screen against answers it cannot use: a proxy's HTML page with 200, an empty 200, a
// body that is not JSON, JSON of another shape, and a refusal (403). Each shows the error with
// "Retry" and "Back" in place of the screen's figures: never an empty state, zeros or an endless loading
// line, and never an uncaught page error. Retry reads again: the next fault is shown as the error,
// and once the server answers properly the screen shows its data.
//
// Each screen is opened once with Go to and walks through the faults by its own Retry, so the
// table costs one sign-in and one navigation per screen.
import { describe, expect, it } from "vitest";
import type { Locator, Page } from "playwright-core";
import type { FaultSpec } from "../../double/faults";
import { harnessForFile } from "../support/fileHarness";
import { screenshotFolder } from "../support/screenshots";

const h = harnessForFile();
const shots = screenshotFolder("read-failures");
const STEP_TIMEOUT = 15000;
const KEY_GAP_MS = 40;

const UNREADABLE = "The server's answer could not be read.";
const REFUSED = "You do not have permission to read this";

const FAULTS: [name: string, spec: FaultSpec, text: string][] = [
  ["an HTML page with 200", { status: 200, body: "<!doctype html><html><body><h1>Sign in to the hotel Wi-Fi</h1></body></html>", contentType: "text/html" }, UNREADABLE],
  ["an empty 200", { status: 200, body: "", contentType: "application/json" }, UNREADABLE],
  ["a 200 that is not JSON", { status: 200, body: '{"data": [{"id": "l-1", "na', contentType: "application/json" }, UNREADABLE],
  ["a 200 of another shape", { status: 200, body: '{"data": {"items": 3}, "rows": "none", "sections": 0, "counts": null}', contentType: "application/json" }, UNREADABLE],
  ["a refusal", { status: 403, code: "FORBIDDEN", message: REFUSED }, REFUSED],
];

/** What a failed read must never look like: an empty list, an invitation to create, a loading line. */
const EMPTY_OR_LOADING = /No (?!backup)[a-z ]+ yet|Nothing to report|No vouchers in this period|No TDS recorded|No members|Loading [A-Za-z &-]*…/;

interface ReadScreen {
  /** The name typed into Go to. */
  entry: string;
  /** The read the screen's figures come from. */
  route: string;
  /** Shown only once the screen holds the server's answer. */
  ready: (main: Locator) => Locator;
}

const SCREENS: ReadScreen[] = [
  { entry: "Trial Balance", route: "GET /v1/reports/trial-balance", ready: (m) => m.locator('[aria-label="Trial balance"] [aria-level]') },
  { entry: "Day Book", route: "GET /v1/reports/day-book", ready: (m) => m.getByRole("grid", { name: "Day book" }).or(m.getByText("No vouchers in this period")) },
  { entry: "Profit & Loss", route: "GET /v1/reports/profit-loss", ready: (m) => m.getByText("Net Profit").first() },
  { entry: "Balance Sheet", route: "GET /v1/reports/balance-sheet", ready: (m) => m.locator('[aria-label="Report rows"] [aria-level]') },
  { entry: "Outstanding", route: "GET /v1/reports/outstanding", ready: (m) => m.locator("[data-party]") },
  { entry: "Cost Centre Report", route: "GET /v1/reports/cost-centre", ready: (m) => m.locator('[aria-label="Cost centres"] [aria-selected]') },
  { entry: "Forex Gain / Loss", route: "GET /v1/reports/forex-gain-loss", ready: (m) => m.locator("[data-forex-line]") },
  { entry: "Budget vs Actual", route: "GET /v1/reports/budget-vs-actual", ready: (m) => m.locator("[data-budget]") },
  { entry: "GSTR-1", route: "GET /v1/reports/gstr-1", ready: (m) => m.locator("[data-cards]") },
  { entry: "GSTR-3B", route: "GET /v1/reports/gstr-3b", ready: (m) => m.locator("[data-section]") },
  { entry: "Stock Summary", route: "GET /v1/reports/stock-summary", ready: (m) => m.locator("[data-item]") },
  { entry: "TDS Summary", route: "GET /v1/reports/tds-summary", ready: (m) => m.locator("[data-section]").or(m.getByText("No TDS recorded in this period")) },
  { entry: "Ledgers", route: "GET /v1/ledgers", ready: (m) => m.locator("tbody tr").filter({ hasText: "Cash" }) },
  { entry: "Account groups", route: "GET /v1/account-groups", ready: (m) => m.getByRole("treegrid", { name: "Account groups" }).getByRole("row").nth(1) },
  { entry: "Stock Items", route: "GET /v1/stock-items", ready: (m) => m.getByRole("table", { name: "Stock items" }).locator("tbody tr") },
  { entry: "Units of Measure", route: "GET /v1/units", ready: (m) => m.locator("tbody tr") },
  { entry: "Cost Categories", route: "GET /v1/cost-categories", ready: (m) => m.locator("tbody tr") },
  { entry: "Cost Centres", route: "GET /v1/cost-centres", ready: (m) => m.getByRole("treegrid").getByRole("row").first() },
  { entry: "Stock Groups", route: "GET /v1/stock-groups", ready: (m) => m.getByRole("treegrid").getByRole("row").first() },
  { entry: "TDS / TCS Sections", route: "GET /v1/tds-sections", ready: (m) => m.locator("tbody tr") },
  { entry: "Currencies & Rates", route: "GET /v1/currencies", ready: (m) => m.locator("tbody tr").first() },
  { entry: "Invoice Register", route: "GET /v1/vouchers", ready: (m) => m.getByRole("grid", { name: "Invoice register" }).getByRole("row").nth(1) },
  { entry: "Company settings", route: "GET /v1/companies/*", ready: (m) => m.getByLabel(/^Company name/) },
  { entry: "Users & Team", route: "GET /v1/tenant/members", ready: (m) => m.locator("tbody tr").first() },
];

async function goTo(page: Page, entry: string): Promise<void> {
  await page.keyboard.press("Alt+g");
  const dialog = page.getByRole("dialog", { name: "Go to" });
  await dialog.waitFor({ timeout: STEP_TIMEOUT });
  await page.keyboard.type(entry, { delay: KEY_GAP_MS });
  await dialog.getByRole("option").filter({ hasText: entry }).first().waitFor({ timeout: STEP_TIMEOUT });
  await page.keyboard.press("Enter");
}

/** Puts `spec` on the route, answering late as the server does; the previous fault goes. */
async function fault(route: string, spec: FaultSpec): Promise<number> {
  await h().double.control.clearFaults();
  return (await h().double.control.fault(route, { ...spec, delayMs: 150 })).id;
}

/** Until the double has answered the read and the cache's one retry with this fault. */
async function servedTwice(id: number): Promise<void> {
  await expect
    .poll(async () => (await h().double.control.faults()).find((f) => f.id === id)?.hits ?? 0, { timeout: STEP_TIMEOUT })
    .toBeGreaterThanOrEqual(2);
}

describe("read screens given answers they cannot use", () => {
  it.each(SCREENS)("$entry: the error with Retry for every fault, the data once the server answers", async (screen) => {
    const { page } = await h().openSignedIn();
    const pageErrors: string[] = [];
    page.on("pageerror", (error) => pageErrors.push(error.message));
    const main = page.locator("main");

    let first = true;
    for (const [name, spec, text] of FAULTS) {
      const label = `${screen.entry}, ${name}`;
      const id = await fault(screen.route, spec);
      if (first) await goTo(page, screen.entry);
      else await main.getByRole("alert").getByRole("button", { name: "Retry" }).first().click();
      await servedTwice(id);
      const alert = main.getByRole("alert").filter({ hasText: text });
      await alert.first().waitFor({ timeout: STEP_TIMEOUT });
      expect(await alert.first().getByRole("button", { name: "Retry" }).count(), label).toBe(1);
      expect(await alert.first().getByRole("button", { name: "Back" }).count(), label).toBe(1);
      const shown = await main.innerText();
      expect(shown, label).not.toMatch(EMPTY_OR_LOADING);
      expect(shown, label).not.toMatch(/Is the API running/);
      expect(await screen.ready(main).count(), label).toBe(0);
      if (text === REFUSED || first) await page.screenshot({ path: `${shots}${screen.entry.replace(/\W+/g, "-")}-${text === REFUSED ? "refused" : "unreadable"}.png` });
      first = false;
    }
    await h().double.control.clearFaults();
    await main.getByRole("alert").getByRole("button", { name: "Retry" }).first().click();
    await screen.ready(main).first().waitFor({ timeout: STEP_TIMEOUT });
    expect(await main.getByRole("alert").filter({ hasText: /could not be read|permission/ }).count(), screen.entry).toBe(0);
    expect(pageErrors).toEqual([]);
  });
});

describe("one cache key, one answer", () => {
  it("the cost-centre report opened after the cost categories master shows its rows", async () => {
    const { page } = await h().openSignedIn();
    const pageErrors: string[] = [];
    page.on("pageerror", (error) => pageErrors.push(error.message));
    const main = page.locator("main");
    await goTo(page, "Cost Categories");
    await main.locator("tbody tr").first().waitFor({ timeout: STEP_TIMEOUT });
    await goTo(page, "Cost Centre Report");
    await main.locator('[aria-label="Cost centres"] [aria-selected]').first().waitFor({ timeout: STEP_TIMEOUT });
    // Back to the master: its list is still the page the server sent, not the report's options.
    await goTo(page, "Cost Categories");
    await main.locator("tbody tr").first().waitFor({ timeout: STEP_TIMEOUT });
    expect(await main.getByRole("alert").count()).toBe(0);
    expect(pageErrors).toEqual([]);
  });
});

