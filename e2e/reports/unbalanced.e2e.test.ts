// The warning lines of the trial balance and the balance sheet. The double always balances (a
// computed difference row closes any gap), so the unbalanced answers are served as raw bodies.
import { describe, expect, it } from "vitest";
import { TrialBalanceScreen, openByPalette } from "./reportPages";
import { reportSuite } from "./reportSession";

const s = reportSuite();

const TREE = [{ id: "g1", name: "Suspense A/c", type: "group", debit: "0", credit: "", children: [] }];

describe("unbalanced books", () => {
  it("shows the trial balance's warning under the totals as sent, and the balance sheet's under its title", async () => {
    const { page } = await s.h.openSignedIn();
    await s.h.double.control.clearFaults();
    await s.h.double.control.fault("GET /v1/reports/trial-balance", {
      status: 200,
      contentType: "application/json",
      body: JSON.stringify({ period: { from: "2026-04-01", to: "2026-12-17" }, rows: TREE, totals: { debit: "100.00", credit: "0" }, isBalanced: false }),
    });
    await openByPalette(page, "Trial Balance");
    const tb = await new TrialBalanceScreen(page).waitUntilShown();
    await tb.waitForText("Debit and credit totals differ — check opening balances.");
    expect(await tb.treeRows()).toEqual(["Suspense A/c | — | —"]);
    expect(await tb.totalsRow()).toBe("Total | 100.00 | 0.00");

    await s.h.double.control.fault("GET /v1/reports/balance-sheet", {
      status: 200,
      contentType: "application/json",
      body: JSON.stringify({ liabilities: [], assets: [], totals: { liabilities: "0.00", assets: "5.00" }, isBalanced: false }),
    });
    await openByPalette(page, "Balance Sheet");
    await tb.waitForText("Difference in books — liabilities and assets do not match.");
    expect(await page.getByText("Nothing to report for this period.").count()).toBe(2);
  });
});
