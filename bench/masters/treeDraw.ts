// The tree master with 2,000 cost centres (four top nodes of 500, four levels) in Chromium.
//   first draw       from the moment the tree's answer reaches the page (its fetch resolves)
//                    to the first frame after the rows are in the document; a fresh page load
//                    each run, so no cached tree is drawn first
//   collapse/expand  the toggle of a top node pressed, to the next frame
//   floor            the same rows' markup set by one innerHTML assignment, to the next frame
// Everything is timed inside the page with performance.now(), on its main thread.
import type { Page } from "playwright-core";
import { Harness } from "../../e2e/support/harness";

const RUNS = Number(process.env.RUNS ?? 20);
const NODES = 2000;
const FRAME_MS = 16;
const GOAL_RATIO = 4;

function stats(values: number[]) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  return { median: at(0.5), p95: at(0.95) };
}

const fmt = (ms: number) => `${ms.toFixed(2).padStart(7)} ms`;

/** Before the application's scripts: note when the cost-centre tree's answer arrives. */
function hookAnswer() {
  const w = window as unknown as { qvAnswerAt?: number };
  const original = window.fetch.bind(window);
  window.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
    const response = await original(input, init);
    const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    if (/\/v1\/cost-centres(\?|$)/.test(url) && (init?.method ?? "GET") === "GET") w.qvAnswerAt = performance.now();
    return response;
  };
}

/** Resolves with the time of the first frame after `ready()` holds. */
async function untilDrawn(page: Page, rows: number): Promise<number> {
  return page.evaluate(
    (want) =>
      new Promise<number>((resolve) => {
        const count = () => document.querySelectorAll('main [role="treegrid"] [role="row"][aria-level]').length;
        const done = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0));
        if (count() >= want) return done();
        const observer = new MutationObserver(() => {
          if (count() < want) return;
          observer.disconnect();
          done();
        });
        observer.observe(document.body, { childList: true, subtree: true });
      }),
    rows,
  );
}

async function main() {
  const h = await Harness.start();
  try {
    const { page, context, login } = await h.openApp({ viewport: { width: 1366, height: 900 } });
    await context.addInitScript(hookAnswer);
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
        rows = await page.locator('main [role="treegrid"] [role="row"][aria-level]').count();
      }
      const drawnAt = await untilDrawn(page, rows);
      const answerAt = await page.evaluate(() => (window as unknown as { qvAnswerAt?: number }).qvAnswerAt ?? NaN);
      if (i > 0) draws.push(drawnAt - answerAt); // the first load warms the caches
    }

    // The floor: the drawn rows' own markup, set in one assignment into a fresh container.
    const floors: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      floors.push(
        await page.evaluate(
          () =>
            new Promise<number>((resolve) => {
              const grid = document.querySelector('main [role="treegrid"]')!;
              const html = grid.innerHTML;
              const box = document.createElement("div");
              box.className = grid.className;
              grid.parentElement!.appendChild(box);
              const start = performance.now();
              box.innerHTML = html;
              requestAnimationFrame(() =>
                setTimeout(() => {
                  const end = performance.now();
                  box.remove();
                  resolve(end - start);
                }, 0),
              );
            }),
        ),
      );
    }

    // Collapse and expand "Node 1" (500 nodes with itself).
    const toggles = { collapse: [] as number[], expand: [] as number[] };
    for (let i = 0; i < RUNS * 2; i++) {
      const kind = i % 2 === 0 ? "collapse" : "expand";
      const ms = await page.evaluate(
        () =>
          new Promise<number>((resolve) => {
            const row = document.querySelector('main [role="row"][aria-label="Node 1"]')!;
            const button = row.querySelector("button[aria-expanded]") as HTMLButtonElement;
            const start = performance.now();
            button.click();
            requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
          }),
      );
      toggles[kind].push(ms);
    }
    const hidden = await page.evaluate(() => document.querySelectorAll('main [role="rowgroup"][hidden]').length);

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
