// The stock summary and movement, the TDS/TCS summary, and failed reads on all four return screens,
// typed from the keyboard against the double answering late.
import { mkdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { GatewayScreen } from "../support/pages";
import { reportSuite } from "../reports/reportSession";
import { ReportScreen, openByPalette } from "../reports/reportPages";
import { ReturnScreen, StockSummaryScreen } from "./returnPages";

const s = reportSuite();
const FROM = "2026-04-01";
const TO = "2026-11-30";
const SHOTS = fileURLToPath(new URL("../../test-results/returns/", import.meta.url));
async function shot(page: import("playwright-core").Page, name: string) {
  await mkdir(SHOTS, { recursive: true });
  await page.screenshot({ path: `${SHOTS}${name}.png`, fullPage: true });
}

describe("stock summary and movement", () => {
  it("sends valuation, group, godown and search as chosen; Enter opens a movement, Escape and Backspace come back", async () => {
    const { page } = await s.open("Stock Summary");
    const screen = new StockSummaryScreen(page);
    await screen.itemRows().first().waitFor({ timeout: 15000 });
    await screen.typePeriod(FROM, TO);
    await page.getByRole("button", { name: "FIFO", exact: true }).click();
    await screen.press("F2");
    await screen.tabTo("Search item");
    await screen.type("a ");
    await screen.tabTo("Stock group");
    await screen.press("ArrowDown");
    await screen.tabTo("Godown");
    await screen.press("ArrowDown");
    const group = await page.getByLabel("Stock group").inputValue();
    const godown = await page.getByLabel("Godown").inputValue();
    const wanted = new URLSearchParams({ from: FROM, to: TO, q: "a ", groupId: group, godownId: godown, valuation: "fifo", limit: "200", sort: "name" });
    await expect
      .poll(async () => (await s.requests("/v1/reports/stock-summary")).map((e) => Object.fromEntries(new URLSearchParams(e.search))), { timeout: 15000 })
      .toContainEqual(Object.fromEntries(wanted));

    // Back to every group and godown, then through the rows by keys.
    await screen.press("ArrowUp", "Shift+Tab", "ArrowUp", "Shift+Tab", "Backspace", "Backspace", "Escape");
    await expect.poll(() => screen.itemRows().count(), { timeout: 15000 }).toBeGreaterThan(1);
    for (const qty of await page.locator("[data-item] [data-qty]").allInnerTexts()) expect(qty).toMatch(/^(—|-?[\d,]+\.\d{2,4})$/);
    await screen.press("ArrowDown");
    await shot(page, "stock-summary");
    const item = await screen.focusedItem();
    await screen.press("Enter");
    await screen.waitForLocation(/\/app\/reports\/stock-item\/.+/);
    await page.locator("[data-closing]").waitFor({ timeout: 15000 });
    expect(await page.getByRole("heading", { level: 1 }).innerText()).toContain(item!);
    // The voucher type and the godown read apart ("Sales · City Warehouse"), not run together.
    const particulars = page.locator("[data-movement]").filter({ has: page.locator("[data-godown]") }).first().locator(":scope > span").nth(1);
    expect(await particulars.innerText()).toMatch(/^\S.* · \S/);
    await shot(page, "stock-movement");
    await screen.press("Escape");
    await screen.waitForLocation(/\/app\/reports\/stock-summary$/);
    await screen.itemRows().first().waitFor({ timeout: 15000 });
    await screen.press("Enter");
    await screen.waitForLocation(/\/app\/reports\/stock-item\/.+/);
    await page.locator("[data-closing]").waitFor({ timeout: 15000 });
    // Backspace in the From date edits it and stays; outside a field it goes back.
    await screen.press("F2", "Backspace");
    expect(await screen.location()).toMatch(/stock-item\//);
    await screen.press("Escape", "Backspace");
    await screen.waitForLocation(/\/app\/reports\/stock-summary$/);
  });
});

describe("TDS/TCS summary", () => {
  it("F1 opens and closes every section; TCS changes the texts; a company without any shows the empty text", async () => {
    const { page, gateway } = await s.open("TDS Summary");
    const screen = await new ReturnScreen(page).waitUntilShown("TDS Summary");
    await screen.typePeriod(FROM, TO);
    const c194 = page.locator('[data-section="194C"]');
    await expect.poll(() => c194.innerText(), { timeout: 15000 }).toContain("· 2 parties");
    await screen.press("F1");
    await expect.poll(() => page.locator("[data-deductee]").count()).toBeGreaterThanOrEqual(2);
    await screen.press("F1");
    await expect.poll(() => page.locator("[data-deductee]").count()).toBe(0);
    await c194.click();
    await page.locator("[data-deductee]").first().waitFor();
    await shot(page, "tds-summary");

    await screen.press("F2", "Shift+Tab", "ArrowDown");
    await page.getByRole("heading", { name: "TCS Summary" }).waitFor();
    expect(await page.locator("[data-note]").innerText()).toContain("Section-wise tax collected.");
    await expect.poll(() => page.locator("[data-section]").first().innerText(), { timeout: 15000 }).toMatch(/206C/);
    expect(await page.getByText("Collected", { exact: true }).count()).toBe(1);

    await screen.press("ArrowUp");
    await page.getByRole("heading", { name: "TDS Summary" }).waitFor();
    await new GatewayScreen(page).switchCompany("Kaveri Exports LLP");
    await page.getByText("No TDS recorded in this period. Apply a TDS section on a voucher to see it here.").waitFor({ timeout: 15000 });
    void gateway;
  });
});

describe("failed reads", () => {
  const SCREENS = [
    { name: "GSTR-1", route: "/v1/reports/gstr-1", text: "Could not load GSTR-1." },
    { name: "GSTR-3B", route: "/v1/reports/gstr-3b", text: "Could not load GSTR-3B." },
    { name: "Stock Summary", route: "/v1/reports/stock-summary", text: "Could not load the stock summary." },
    { name: "TDS Summary", route: "/v1/reports/tds-summary", text: "Could not load the TDS summary." },
  ];

  it.each(SCREENS)("$name: a 500 past the retry shows the error, Retry recovers; a reversed period shows the reason", async ({ name, route, text }) => {
    const { page } = await s.h.openSignedIn();
    await s.h.double.control.clearFaults();
    await s.h.double.control.fault(`GET ${route}`, { status: 500, code: "INTERNAL", message: "The books are being recalculated", times: 2, delayMs: 150 });
    await s.h.double.control.fault("GET /v1/reports/**", { delayMs: 200 });
    await openByPalette(page, name);
    const card = page.getByRole("alert").filter({ hasText: text });
    await card.waitFor({ timeout: 15000 });
    await card.getByRole("button", { name: "Retry" }).click();
    await expect.poll(() => card.count(), { timeout: 15000 }).toBe(0);

    await new ReportScreen(page).typePeriod("2026-11-30", "2026-04-01");
    await page.getByRole("alert").filter({ hasText: "to must not be before from" }).waitFor({ timeout: 15000 });
  });
});
