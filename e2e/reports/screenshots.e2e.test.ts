// Screenshots of the report screens for a look by eye (written to test-results/reports/, not
// committed): the trial balance and its drill, day book, both statements, outstanding with a
// party open, cost centre, forex and budget against actual.
import { mkdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { describe, it } from "vitest";
import { openByPalette } from "./reportPages";
import { reportSuite } from "./reportSession";

const OUT = fileURLToPath(new URL("../../test-results/reports/", import.meta.url));
const s = reportSuite();

describe("report screenshots", () => {
  it("draws every report screen", async () => {
    mkdirSync(OUT, { recursive: true });
    const { page } = await s.open("Trial Balance");
    const shot = async (name: string, ready: string) => {
      await page.locator(ready).first().waitFor({ timeout: 15000 });
      // The fonts in and two frames drawn before the picture is taken.
      await page.evaluate(() => document.fonts.ready.then(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))));
      await page.screenshot({ path: `${OUT}${name}.png` });
    };
    await shot("trial-balance", '[aria-label="Trial balance"] [aria-level]');
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await shot("trial-balance-drill", "text=Closing balance");
    for (const [name, palette, ready] of [
      ["day-book", "Day Book", "h1"],
      ["profit-loss", "Profit & Loss", "text=Net Profit"],
      ["balance-sheet", "Balance Sheet", '[aria-label="Report rows"] [aria-level]'],
      ["outstanding", "Outstanding", "[data-party]"],
      ["cost-centre", "Cost Centre Report", '[aria-label="Cost centres"] [aria-selected]'],
      ["forex", "Forex Gain / Loss", "[data-forex-line]"],
      ["budget", "Budget vs Actual", "[data-budget]"],
    ] as const) {
      await openByPalette(page, palette);
      await shot(name, ready);
    }
  });
});
