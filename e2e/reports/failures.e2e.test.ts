// Failed reads across the report screens: a server error that outlasts the retry shows the error
// card with the server's text and "Retry", which recovers; a failed refresh of figures already on
// screen keeps them; a period the server refuses shows its reason.
import { describe, expect, it } from "vitest";
import { GatewayScreen } from "../support/pages";
import { ReportScreen, TrialBalanceScreen, openByPalette } from "./reportPages";
import { reportSuite } from "./reportSession";

const s = reportSuite();

/** The report fails twice (the read and its one retry), then answers late again as usual. */
async function failTwice(route: string) {
  await s.h.double.control.clearFaults();
  await s.h.double.control.fault(`GET ${route}`, { status: 500, code: "INTERNAL", message: "The books are being recalculated", times: 2, delayMs: 150 });
  await s.h.double.control.fault("GET /v1/reports/**", { delayMs: 200 });
}

const SCREENS = [
  { name: "Trial Balance", route: "/v1/reports/trial-balance", ready: '[aria-label="Trial balance"] [aria-level]' },
  { name: "Day Book", route: "/v1/reports/day-book", ready: "text=No vouchers in this period." },
  { name: "Profit & Loss", route: "/v1/reports/profit-loss", ready: "text=Net Profit" },
  { name: "Balance Sheet", route: "/v1/reports/balance-sheet", ready: '[aria-label="Report rows"] [aria-level]' },
  { name: "Outstanding", route: "/v1/reports/outstanding", ready: "[data-party]" },
  { name: "Cost Centre Report", route: "/v1/reports/cost-centre", ready: '[aria-label="Cost centres"] [aria-selected]' },
  { name: "Forex Gain / Loss", route: "/v1/reports/forex-gain-loss", ready: "[data-forex-line]" },
  { name: "Budget vs Actual", route: "/v1/reports/budget-vs-actual", ready: "[data-budget]" },
];

describe("failed reads", () => {
  it.each(SCREENS)("$name: a 500 past the retry shows the card, Retry recovers, a failed refresh keeps the figures", async ({ name, route, ready }) => {
    // Failing from the sign-in on would also fail the Gateway's own read of the trial balance.
    const { page } = await s.h.openSignedIn();
    await failTwice(route);
    await openByPalette(page, name);
    const screen = new ReportScreen(page);
    const card = page.getByRole("alert").filter({ hasText: "The books are being recalculated" });
    await card.waitFor({ timeout: 15000 });
    expect(await page.locator(ready).count()).toBe(0);
    expect((await s.requests(route)).filter((e) => e.status === 500)).toHaveLength(2);
    await card.getByRole("button", { name: "Retry" }).click();
    await page.locator(ready).first().waitFor({ timeout: 15000 });
    expect(await card.count()).toBe(0);

    // Leave and come back: the cached figures show while the refresh fails twice, and stay.
    await failTwice(route);
    await screen.press("Escape");
    await new GatewayScreen(page).waitUntilShown();
    await openByPalette(page, name);
    await page.locator(ready).first().waitFor({ timeout: 15000 });
    for (let i = 0; i < 60 && (await s.h.double.control.faults()).length > 1; i++) await page.waitForTimeout(100);
    // Proves nothing happened: a failure of the retries has had its chance to replace the figures.
    await page.waitForTimeout(300);
    expect(await page.locator(ready).count()).toBeGreaterThan(0);
    expect(await page.getByRole("alert").filter({ hasText: "The books are being recalculated" }).count()).toBe(0);
  });

  it("a To date before the From date shows the server's reason", async () => {
    const { page } = await s.open("Trial Balance");
    const tb = await new TrialBalanceScreen(page).waitUntilShown();
    await tb.typePeriod("2026-11-30", "2026-04-01");
    await page.getByRole("alert").filter({ hasText: "to must not be before from" }).waitFor();
  });
});
