// The stock summary of 200 rows (bulk items of the first company) in Chromium against the API double:
// main-thread time of one ArrowDown moving the focused row, beside a key that nothing binds, each
// read before and after the key and a fixed quiet window after it (DevTools' task counters).
// KEYS=<n> changes the number of measured key strokes.
import { Harness } from "../../e2e/support/harness";
import { openByPalette } from "../../e2e/reports/reportPages";
import { counters, fmt, loadText, runBench, stats, type Cost } from "../support/mainThread";

const KEYS = Number(process.env.KEYS ?? 60);
const WINDOW_MS = 200;
const ROWS = 200;

async function main() {
  const h = await Harness.start();
  const load = loadText();
  try {
    const seed = await h.double.control.seed();
    await h.double.control.bulkStockItems(ROWS, seed.tenants[0].companies[0].id, "Bench Item");
    const { page, login } = await h.openApp({ viewport: { width: 1366, height: 820 } });
    const gateway = await login.signIn("demo@quorvantix.in", "demo1234");
    await openByPalette(gateway.page, "Stock Summary");
    await page.waitForFunction((n) => document.querySelectorAll("[data-item]").length === n, ROWS, { timeout: 30000 });
    // From here on the server never answers a refresh, so no answer lands inside a window.
    await h.double.control.fault("GET /v1/reports/stock-summary", { hang: true });
    await page.locator("main h1").first().click();

    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const cost = async (key: string): Promise<Cost> => {
      const before = await counters(cdp);
      await page.keyboard.press(key);
      await page.waitForTimeout(WINDOW_MS);
      const after = await counters(cdp);
      return { task: after.task - before.task, work: after.work - before.work };
    };
    const focused = () => page.evaluate(() => [...document.querySelectorAll("[data-item]")].findIndex((r) => r.hasAttribute("data-focused")));
    const first = await focused();
    const arrow: Cost[] = [];
    const bare: Cost[] = [];
    for (let i = 0; i < KEYS; i++) {
      arrow.push(await cost("ArrowDown"));
      bare.push(await cost("F10"));
    }
    const moved = (await focused()) - first;
    if (moved !== KEYS) throw new Error(`ArrowDown moved the focus ${moved} rows, not ${KEYS}`);

    const line = (name: string, values: Cost[]) => {
      const all = stats(values.map((v) => v.task));
      const own = stats(values.map((v) => v.work));
      console.log(`  ${name.padEnd(18)} ${fmt(all.median)} ${fmt(all.p95)}     ${fmt(own.median)} ${fmt(own.p95)}`);
      return { all, own };
    };
    console.log(`Stock summary of ${ROWS} rows, ${KEYS} key strokes each, main-thread time in Chromium:`);
    console.log(`                       all tasks (painting included)   script + style + layout`);
    console.log(`                       median       p95                median       p95`);
    const a = line("ArrowDown", arrow);
    const b = line("bare key stroke", bare);
    console.log(`  ArrowDown p95: ${a.own.p95.toFixed(2)} ms script + style + layout (goal < 16 ms), ${a.all.p95.toFixed(2)} ms all tasks`);
    console.log(`  ArrowDown / bare key stroke (median): ${(a.all.median / Math.max(b.all.median, 0.01)).toFixed(2)}× all tasks, ${(a.own.median / Math.max(b.own.median, 0.01)).toFixed(2)}× script + style + layout`);
    console.log(`  load average (1, 5, 15 min): before ${load}; after ${loadText()}`);
  } finally {
    await h.stop();
  }
}

runBench(main);
