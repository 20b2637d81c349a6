// The tree master with 2,000 cost centres (four top nodes of 500, four levels) in Chromium.
//   first draw       from the moment the tree's answer reaches the page (its fetch resolves)
//                    to the first frame after the rows are in the document; a fresh page load
//                    each run, so no cached tree is drawn first
//   collapse/expand  the toggle of a top node pressed, to the next frame
//   floor            the same rows' markup set by one innerHTML assignment, to the next frame
// Everything is timed inside the page with performance.now(), on its main thread.
import type { CDPSession, Page } from "playwright-core";
import { Harness } from "../../e2e/support/harness";

const RUNS = Number(process.env.RUNS ?? 20);
const NODES = 2000;
const FRAME_MS = 16;
const GOAL_RATIO = 4;

interface Parts {
  script: number;
  style: number;
  layout: number;
}

/** The browser's own counters of main-thread work (DevTools metrics). */
async function counters(cdp: CDPSession): Promise<Parts> {
  const { metrics } = await cdp.send("Performance.getMetrics");
  const ms = (name: string) => (metrics.find((m) => m.name === name)?.value ?? 0) * 1000;
  return { script: ms("ScriptDuration"), style: ms("RecalcStyleDuration"), layout: ms("LayoutDuration") };
}

function stats(values: number[]) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  return { median: at(0.5), p95: at(0.95) };
}

const fmt = (ms: number) => `${ms.toFixed(2).padStart(7)} ms`;

// In-page scripts are plain text: the bundler's helpers for named functions do not exist in the page.

/** Before the application's scripts: note when the cost-centre tree's answer arrives. */
const HOOK_ANSWER = `
  const original = window.fetch.bind(window);
  window.fetch = async (input, init) => {
    const response = await original(input, init);
    const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    if (/\\/v1\\/cost-centres(\\?|$)/.test(url) && ((init && init.method) || "GET") === "GET") window.qvAnswerAt = performance.now();
    return response;
  };
`;

const ROWS = 'main [role="treegrid"] [role="row"][aria-level]';

/** The time of the first frame after `want` rows are in the document. */
function untilDrawn(page: Page, want: number): Promise<number> {
  return page.evaluate(`new Promise((resolve) => {
    const count = () => document.querySelectorAll(${JSON.stringify(ROWS)}).length;
    const done = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0));
    if (count() >= ${want}) return done();
    const observer = new MutationObserver(() => {
      if (count() < ${want}) return;
      observer.disconnect();
      done();
    });
    observer.observe(document.body, { childList: true, subtree: true });
  })`) as Promise<number>;
}

/** The rows' own markup set by one innerHTML assignment into a fresh box, to the next frame. */
const FLOOR = `new Promise((resolve) => {
  const grid = document.querySelector('main [role="treegrid"]');
  const html = grid.innerHTML;
  const box = document.createElement("div");
  box.className = grid.className;
  grid.parentElement.appendChild(box);
  const start = performance.now();
  box.innerHTML = html;
  requestAnimationFrame(() => setTimeout(() => {
    const end = performance.now();
    box.remove();
    resolve(end - start);
  }, 0));
})`;

/** The toggle of "Node 1" pressed, to the next frame. */
const TOGGLE = `new Promise((resolve) => {
  const button = document.querySelector('main [role="row"][aria-label="Node 1"] button[aria-expanded]');
  const start = performance.now();
  button.click();
  requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
})`;

async function main() {
  const h = await Harness.start();
  try {
    const { page, context, login } = await h.openApp({ viewport: { width: 1366, height: 900 } });
    await context.addInitScript(HOOK_ANSWER);
    await login.signIn("demo@quorvantix.in", "demo1234");
    const company = await page.evaluate(() => localStorage.getItem("qv.companyId"));
    const added = await h.double.control.bulkTreeNodes("cost-centres", { count: NODES, depth: 4, tops: 4, companyId: company ?? undefined });

    const url = `${h.app.url}/#/app/masters/cost-centres`;
    const draws: number[] = [];
    let rows = 0;
    for (let i = 0; i <= RUNS; i++) {
      await page.goto("about:blank");
      await page.goto(url);
      if (rows === 0) {
        await page.getByRole("row", { name: "Node 1", exact: true }).waitFor({ timeout: 30000 });
        rows = await page.locator(ROWS).count();
      }
      const drawnAt = await untilDrawn(page, rows);
      const answerAt = (await page.evaluate("window.qvAnswerAt ?? NaN")) as number;
      if (i > 0) draws.push(drawnAt - answerAt); // the first load warms the caches
    }

    // The floor: the drawn rows' own markup, set in one assignment into a fresh container.
    const floors: number[] = [];
    for (let i = 0; i < RUNS; i++) floors.push((await page.evaluate(FLOOR)) as number);

    // Collapse and expand "Node 1" (500 nodes with itself).
    const toggles = { collapse: [] as number[], expand: [] as number[] };
    const parts = { collapse: [] as Parts[], expand: [] as Parts[] };
    const cdp = await context.newCDPSession(page);
    await cdp.send("Performance.enable");
    for (let i = 0; i < RUNS * 2; i++) {
      const kind = i % 2 === 0 ? "collapse" : "expand";
      const before = await counters(cdp);
      const ms = (await page.evaluate(TOGGLE)) as number;
      const after = await counters(cdp);
      parts[kind].push({ script: after.script - before.script, style: after.style - before.style, layout: after.layout - before.layout });
      toggles[kind].push(ms);
    }
    const hidden = (await page.evaluate(`document.querySelectorAll('main [role="rowgroup"][hidden]').length`)) as number;

    const draw = stats(draws);
    const floor = stats(floors);
    const collapse = stats(toggles.collapse);
    const expand = stats(toggles.expand);
    const ratio = draw.median / floor.median;
    console.log(`Cost-centre tree: ${added} nodes added, ${rows} rows drawn, four levels; ${RUNS} runs (collapsed groups left: ${hidden})`);
    console.log(`                          median          p95`);
    console.log(`first draw           ${fmt(draw.median)}  ${fmt(draw.p95)}`);
    console.log(`innerHTML floor      ${fmt(floor.median)}  ${fmt(floor.p95)}`);
    console.log(`collapse (500 rows)  ${fmt(collapse.median)}  ${fmt(collapse.p95)}`);
    console.log(`expand (500 rows)    ${fmt(expand.median)}  ${fmt(expand.p95)}`);
    for (const kind of ["collapse", "expand"] as const) {
      const m = (pick: (p: Parts) => number) => stats(parts[kind].map(pick)).median.toFixed(2);
      console.log(`  ${kind}: script ${m((p) => p.script)} ms, style ${m((p) => p.style)} ms, layout ${m((p) => p.layout)} ms (medians; the rest is paint)`);
    }
    console.log(`first draw / floor: ${ratio.toFixed(2)}× (goal ≤ ${GOAL_RATIO}×) ${ratio <= GOAL_RATIO ? "met" : "MISSED"}`);
    const worst = Math.max(collapse.median, expand.median);
    console.log(`collapse/expand median ${worst.toFixed(2)} ms (goal < ${FRAME_MS} ms) ${worst < FRAME_MS ? "met" : "MISSED"}`);
  } finally {
    await h.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
