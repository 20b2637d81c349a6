// Every screen at the window's default size (1280 × 800) and its smallest (1100 × 700), in the
// light and the dark theme, written to test-results/layout/ for a person to look at. Screens are
// reached by their address here: the tour is about how they are drawn, not how they are opened.
// Besides the pictures, each stop lists what is drawn cut off (a box whose content is wider than
// the box while the box hides the rest) and whether the page scrolls sideways.
import { mkdirSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { describe, it } from "vitest";
import type { Page } from "playwright-core";
import { call, signIn } from "../../double/test-client";
import { harnessForFile } from "../support/fileHarness";
import { DEMO } from "../support/harness";

const h = harnessForFile();
const OUT = fileURLToPath(new URL("../../test-results/layout/", import.meta.url));

const SIZES = [
  { name: "1280x800", width: 1280, height: 800 },
  { name: "1100x700", width: 1100, height: 700 },
] as const;

async function ids() {
  const s = await signIn(h().double.url, DEMO.email, DEMO.password);
  const get = async (path: string) => (await call(h().double.url, "GET", path, { token: s.accessToken, company: s.companyId })).json;
  const sales = (await get("/v1/vouchers?limit=200&isGst=true&baseType=sales&status=active")).data as Array<{ id: string }>;
  const ledger = (await get("/v1/ledgers?q=Cash&limit=5")).data[0] as { id: string };
  const item = (await get("/v1/stock-items?limit=5")).data[0] as { id: string };
  return { sale: sales[0].id, ledger: ledger.id, item: item.id };
}

/** Waits until no loading text or pulsing placeholder is left in the page. */
async function settled(page: Page): Promise<void> {
  await page
    .waitForFunction(
      () => !document.querySelector(".animate-pulse") && !/Loading/.test(document.querySelector("main")?.textContent ?? document.body.textContent ?? ""),
      null,
      { timeout: 8000 },
    )
    .catch(() => undefined);
}

/** Boxes that cut off their content, and sideways scrolling of the page's main area. */
function clipped(page: Page) {
  return page.evaluate(() => {
    const found: string[] = [];
    const main = document.querySelector("main");
    if (main && main.scrollWidth > main.clientWidth + 1) found.push(`main scrolls sideways: ${main.scrollWidth} > ${main.clientWidth}`);
    for (const el of Array.from(document.querySelectorAll<HTMLElement>("body *"))) {
      if (el.clientWidth === 0 || el.scrollWidth <= el.clientWidth + 1) continue;
      const style = getComputedStyle(el);
      const hides = style.overflowX === "hidden" || style.overflowX === "clip" || el.tagName === "INPUT";
      if (!hides) continue;
      const text = (el instanceof HTMLInputElement ? el.value : el.textContent ?? "").trim().slice(0, 60);
      if (!text) continue;
      const name = el.getAttribute("aria-label") ?? "";
      found.push(`${el.tagName.toLowerCase()}.${String(el.className).slice(0, 60)} [${name}] ${el.scrollWidth}>${el.clientWidth}: ${text}`);
    }
    return found;
  });
}

describe.each(SIZES)("every screen at $name", (size) => {
  it.each(["light", "dark"] as const)("in the %s theme", async (theme) => {
    const folder = `${OUT}${size.name}-${theme}/`;
    mkdirSync(folder, { recursive: true });
    const report: Record<string, string[]> = {};
    const known = await ids();
    const { page, login } = await h().openApp({ theme, viewport: { width: size.width, height: size.height } });
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(`${page.url()}: ${error.message}`));
    page.on("console", (message) => {
      if (message.type() === "error") errors.push(`${page.url()}: ${message.text()}`);
    });
    await login.waitUntilShown();
    await page.screenshot({ path: `${folder}login.png` });
    report.login = await clipped(page);
    await page.evaluate(() => (location.hash = "#/settings"));
    await page.getByRole("button", { name: /Save and continue/ }).waitFor();
    await page.screenshot({ path: `${folder}server-settings.png` });
    report["server-settings"] = await clipped(page);
    await page.evaluate(() => (location.hash = "#/login"));
    await login.waitUntilShown();
    await login.signIn(DEMO.email, DEMO.password);

    const stops: Array<[string, string]> = [
      ["gateway", "/app"],
      ["invoice", "/app/invoices"],
      ["invoice-register", "/app/invoices/register"],
      ["voucher-entry", "/app/vouchers"],
      ["voucher-detail", `/app/vouchers/${known.sale}`],
      ["voucher-edit", `/app/vouchers/${known.sale}/edit`],
      ["voucher-print", `/app/vouchers/${known.sale}/print`],
      ["ledgers", "/app/ledgers"],
      ["groups", "/app/masters/groups"],
      ["cost-centres", "/app/masters/cost-centres"],
      ["cost-categories", "/app/masters/cost-categories"],
      ["currencies", "/app/masters/currencies"],
      ["budgets", "/app/masters/budgets"],
      ["tds-sections", "/app/masters/tds-sections"],
      ["stock-items", "/app/masters/stock-items"],
      ["stock-groups", "/app/masters/stock-groups"],
      ["stock-categories", "/app/masters/stock-categories"],
      ["godowns", "/app/masters/godowns"],
      ["units", "/app/masters/units"],
      ["batches", "/app/masters/batches"],
      ["trial-balance", "/app/reports/trial-balance"],
      ["day-book", "/app/reports/day-book"],
      ["profit-loss", "/app/reports/profit-loss"],
      ["balance-sheet", "/app/reports/balance-sheet"],
      ["ledger-statement", "/app/reports/ledger-statement"],
      ["ledger", `/app/reports/ledger/${known.ledger}`],
      ["outstanding", "/app/reports/outstanding"],
      ["cost-centre", "/app/reports/cost-centre"],
      ["forex", "/app/reports/forex-gain-loss"],
      ["budget-vs-actual", "/app/reports/budget-vs-actual"],
      ["gstr-1", "/app/reports/gstr-1"],
      ["gstr-3b", "/app/reports/gstr-3b"],
      ["stock-summary", "/app/reports/stock-summary"],
      ["stock-item-picker", "/app/reports/stock-item"],
      ["stock-item", `/app/reports/stock-item/${known.item}`],
      ["tds-summary", "/app/reports/tds-summary"],
      ["company", "/app/settings/company"],
      ["team", "/app/settings/team"],
      ["import", "/app/import"],
      ["settings", "/app/settings"],
    ];
    const only = process.env.QV_TOUR_ONLY?.split(",");
    const base = page.url().split("#")[0];
    for (const [name, route] of stops) {
      if (only && !only.includes(name)) continue;
      // A fresh load per stop: what one screen left in the query cache does not draw the next.
      await page.goto(`${base}#${route}`);
      await page.reload();
      await page.locator("main h1, main h2").first().waitFor({ timeout: 15000 }).catch(() => undefined);
      await settled(page);
      await page.screenshot({ path: `${folder}${name}.png` });
      report[name] = await clipped(page);
    }
    writeFileSync(`${folder}clipped.json`, JSON.stringify({ ...report, errors }, null, 2));
  }, 600_000);
});
