// The trial balance of 2,000 ledgers, detailed and every group open, in Chromium against the
// API double. Main-thread time (DevTools' task counter, read before and after a fixed window):
//   draw       F1 back to the detailed level, answered from the cache: the answer to the drawn tree
//   ArrowDown  one focus move in the open tree
// Floors measured in the same page and run:
//   static table  the same rows written once as plain table markup
//   key stroke    a key that nothing binds
import type { CDPSession, Page } from "playwright-core";
import { Harness } from "../../e2e/support/harness";
import { openByPalette, TrialBalanceScreen } from "../../e2e/reports/reportPages";

const LEDGERS = Number(process.env.LEDGERS ?? 2000);
const DRAWS = Number(process.env.DRAWS ?? 9);
const KEYS = Number(process.env.KEYS ?? 60);
const WINDOW_MS = 300;

/** Every main-thread task (painting included, in software here), and script + style + layout alone. */
async function taskMs(cdp: CDPSession): Promise<{ all: number; own: number }> {
  const { metrics } = await cdp.send("Performance.getMetrics");
  const at = (name: string) => (metrics.find((m) => m.name === name)?.value ?? 0) * 1000;
  return { all: at("TaskDuration"), own: at("ScriptDuration") + at("RecalcStyleDuration") + at("LayoutDuration") };
}

const ownTimes: Record<string, number[]> = {};

/** Main-thread time spent while `act` runs and the window after it passes (`label` keeps the own share). */
async function timed(cdp: CDPSession, page: Page, act: () => Promise<unknown>, label = ""): Promise<number> {
  const start = await taskMs(cdp);
  await act();
  await page.waitForTimeout(WINDOW_MS);
  const end = await taskMs(cdp);
  (ownTimes[label] ??= []).push(end.own - start.own);
  return end.all - start.all;
}

function summary(values: number[]) {
  const sorted = [...values].sort((a, b) => a - b);
  const pick = (q: number) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  return { median: pick(0.5), p95: pick(0.95) };
}

const ms = (v: number) => `${v.toFixed(2).padStart(8)} ms`;
const visibleRows = (page: Page) => page.evaluate(() => document.querySelectorAll('[aria-label="Trial balance"] [aria-level]').length);

async function main() {
  const h = await Harness.start();
  try {
    const seed = await h.double.control.seed();
    await h.double.control.bulkVouchers(seed.tenants[0].companies[0].id, LEDGERS);
    const { page, login } = await h.openApp({ viewport: { width: 1366, height: 820 } });
    const gateway = await login.signIn("demo@quorvantix.in", "demo1234");
    await openByPalette(gateway.page, "Trial Balance");
    const tb = await new TrialBalanceScreen(page).waitUntilShown();

    // Both levels in the cache, then every group opened by keys.
    await page.keyboard.press("F1");
    await page.waitForFunction(() => document.body.innerText.includes("Group-wise") && document.querySelector('[aria-label="Trial balance"] [aria-level]'));
    await page.keyboard.press("F1");
    await page.waitForFunction(() => document.querySelectorAll('[aria-label="Trial balance"] [aria-level]').length > 100);
    for (let i = 0; i < 5000; i++) {
      const state = await page.evaluate(() => {
        const rows = [...document.querySelectorAll('[aria-label="Trial balance"] [aria-level]')];
        return { closed: rows.findIndex((r) => r.getAttribute("aria-expanded") === "false"), at: rows.findIndex((r) => r.getAttribute("aria-selected") === "true") };
      });
      if (state.closed < 0) break;
      const key = state.at < state.closed ? "ArrowDown" : state.at > state.closed ? "ArrowUp" : "ArrowRight";
      for (let k = 0; k < (key === "ArrowRight" ? 1 : Math.abs(state.closed - state.at)); k++) await page.keyboard.press(key);
    }
    const open = await visibleRows(page);
    // From here on the server never answers the refreshes, so no answer lands inside a window.
    await h.double.control.fault("GET /v1/reports/trial-balance", { hang: true });

    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const draw: number[] = [];
    for (let i = 0; i < DRAWS; i++) {
      await page.keyboard.press("F1");
      await page.waitForFunction((n) => document.querySelectorAll('[aria-label="Trial balance"] [aria-level]').length < n, open);
      await page.waitForTimeout(WINDOW_MS);
      draw.push(await timed(cdp, page, async () => {
        await page.keyboard.press("F1");
        await page.waitForFunction((n) => document.querySelectorAll('[aria-label="Trial balance"] [aria-level]').length === n, open, { polling: "raf" });
      }, "draw"));
    }

    // The floor of the draw: the same rows as one static table, written and laid out once.
    const texts = await page.evaluate(() =>
      [...document.querySelectorAll('[aria-label="Trial balance"] [aria-level]')].map((r) => [...r.children].map((c) => (c as HTMLElement).innerText)),
    );
    const staticDraw: number[] = [];
    for (let i = 0; i < DRAWS; i++) {
      staticDraw.push(await timed(cdp, page, () => page.evaluate((rows) => {
        const old = document.getElementById("bench-static");
        old?.remove();
        const host = document.createElement("div");
        host.id = "bench-static";
        host.className = "overflow-hidden rounded-lg border bg-card";
        host.innerHTML = `<table class="w-full text-sm">${rows.map((cells) => `<tr class="h-8">${cells.map((c) => `<td class="px-3">${c.replace(/</g, "&lt;")}</td>`).join("")}</tr>`).join("")}</table>`;
        document.querySelector("main")!.appendChild(host);
        return host.offsetHeight;
      }, texts), "static"));
    }
    await page.evaluate(() => document.getElementById("bench-static")?.remove());

    // ArrowDown in the open tree, beside a key that nothing binds.
    await page.locator("main h1").first().click();
    const arrow: number[] = [];
    const bare: number[] = [];
    for (let i = 0; i < KEYS; i++) {
      arrow.push(await timed(cdp, page, () => page.keyboard.press("ArrowDown"), "arrow"));
      bare.push(await timed(cdp, page, () => page.keyboard.press("F10"), "bare"));
    }
    await tb.focusedRow();

    const d = summary(draw);
    const f = summary(staticDraw);
    const a = summary(arrow);
    const b = summary(bare);
    const own = (label: string) => summary(ownTimes[label] ?? [0]);
    console.log(`Trial balance of ${LEDGERS} bulk ledgers, detailed, every group open (${open} rows), main-thread time in Chromium:`);
    console.log(`                      all tasks (painting included)   script + style + layout`);
    console.log(`                         median        p95              median        p95`);
    const line = (name: string, all: { median: number; p95: number }, label: string) =>
      console.log(`  ${name.padEnd(18)} ${ms(all.median)} ${ms(all.p95)}      ${ms(own(label).median)} ${ms(own(label).p95)}`);
    line("draw (F1, cached)", d, "draw");
    line("static table floor", f, "static");
    line("ArrowDown", a, "arrow");
    line("bare key stroke", b, "bare");
    console.log(`  draw / static table (median): ${(d.median / Math.max(f.median, 0.01)).toFixed(2)}× (goal ≤ 3×)`);
    console.log(`  draw / static table, script + style + layout (median): ${(own("draw").median / Math.max(own("static").median, 0.01)).toFixed(2)}×`);
    console.log(`  ArrowDown p95: ${a.p95.toFixed(2)} ms all tasks, ${own("arrow").p95.toFixed(2)} ms script + style + layout (goal < 16 ms); ArrowDown / key stroke (median): ${(a.median / Math.max(b.median, 0.01)).toFixed(2)}×`);
  } finally {
    await h.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
