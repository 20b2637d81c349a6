// The stock items screen over 5,000 items in Chromium against the API double (answering at once).
//   search key   one key of an eight-letter search typed into the box, from its keydown to the
//                first frame after the rows of that search's answer are drawn
//   page turn    "›" pressed (Enter on the focused button), to the frame after the next page's rows
//   floor        a bare fetch and JSON.parse of the same list URL, in the same page and run
// Main-thread work (script, style and layout, from the browser's own counters) is read per step.
import type { Page } from "playwright-core";
import { Harness } from "../../e2e/support/harness";
import { fmt, measure, stats, type Cost } from "../support/mainThread";

const RUNS = Number(process.env.RUNS ?? 10);
const ITEMS = 5000;
const SEARCH = "Bulk Ite";
const GOAL_RATIO = 1.5;
const FRAME_MS = 16;

// In-page scripts are plain text: the bundler's helpers for named functions do not exist in the page.

/** Before the application's scripts: the time of each key, and the last stock list answered. */
const HOOKS = `
  window.addEventListener("keydown", () => { window.qvKeyAt = performance.now(); }, true);
  const original = window.fetch.bind(window);
  window.fetch = async (input, init) => {
    const response = await original(input, init);
    const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    if (/\\/v1\\/stock-items\\?/.test(url) && /withStock=true/.test(url)) {
      const copy = response.clone();
      copy.json().then((body) => {
        window.qvLast = { url, init, first: body.data[0] ? body.data[0].name : null, page: body.meta.page, total: body.meta.total };
        window.dispatchEvent(new Event("qv-last"));
      }, () => {});
    }
    return response;
  };
`;

/**
 * Waits until the rows drawn are the answer for the search box's text and the wanted page, then
 * for the next frame; answers the time since the last key.
 */
function untilDrawn(page: Page, wantPage: number): Promise<number> {
  return page.evaluate(`new Promise((resolve) => {
    const ready = () => {
      const last = window.qvLast;
      const box = document.querySelector('input[aria-label="Search stock items"]');
      if (!last || !box) return false;
      const q = new URL(last.url).searchParams.get("q") || "";
      if (q !== box.value || last.page !== ${wantPage}) return false;
      const cell = document.querySelector('main table[aria-label="Stock items"] tbody tr td');
      const shown = cell ? cell.textContent.trim() : null;
      const pager = document.body.innerText.includes("Showing " + ((last.page - 1) * 50 + 1) + "–");
      return shown === last.first && pager;
    };
    const done = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - window.qvKeyAt), 0));
    if (ready()) return done();
    // The answer's copy may be read after the rows are drawn: check on either event.
    let finished = false;
    const check = () => {
      if (finished || !ready()) return;
      finished = true;
      observer.disconnect();
      window.removeEventListener("qv-last", check);
      done();
    };
    const observer = new MutationObserver(check);
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    window.addEventListener("qv-last", check);
  })`) as Promise<number>;
}

/** A bare fetch and JSON.parse of the last list URL, with the same headers. */
const FLOOR = `(async () => {
  const last = window.qvLast;
  const start = performance.now();
  const response = await fetch(last.url, last.init);
  JSON.parse(await response.text());
  return performance.now() - start;
})()`;

async function main() {
  const h = await Harness.start();
  try {
    const { page, context, login } = await h.openApp({ viewport: { width: 1366, height: 900 } });
    await context.addInitScript(HOOKS);
    await login.signIn("demo@quorvantix.in", "demo1234");
    const company = await page.evaluate(() => localStorage.getItem("qv.companyId"));
    const added = await h.double.control.bulkStockItems(ITEMS, company ?? undefined);
    await page.goto("about:blank");
    await page.goto(`${h.app.url}/#/app/masters/stock-items`);
    await page.getByRole("table", { name: "Stock items" }).waitFor({ timeout: 30000 });
    const cdp = await context.newCDPSession(page);
    await cdp.send("Performance.enable");
    const search = page.getByRole("textbox", { name: "Search stock items" });

    const keys: number[] = [];
    const keyWork: Cost[] = [];
    const keyFloor: number[] = [];
    const turns: number[] = [];
    const turnWork: Cost[] = [];
    const turnFloor: number[] = [];

    for (let run = 0; run <= RUNS; run++) {
      // Empty the box (not timed), then one key at a time.
      await search.focus();
      await page.keyboard.press("Control+a");
      await page.keyboard.press("Backspace");
      await untilDrawn(page, 1);
      for (const letter of SEARCH) {
        let ms = 0;
        const cost = await measure(cdp, async () => {
          await page.keyboard.press(letter === " " ? "Space" : letter);
          ms = await untilDrawn(page, 1);
        });
        const floor = (await page.evaluate(FLOOR)) as number;
        if (run > 0) {
          keys.push(ms);
          keyWork.push(cost);
          keyFloor.push(floor);
        }
      }
      // Page turns through the search's answer (5,000 items: 100 pages).
      await page.getByRole("button", { name: "Next page" }).focus();
      for (let p = 2; p <= 6; p++) {
        let ms = 0;
        const cost = await measure(cdp, async () => {
          await page.keyboard.press("Enter");
          ms = await untilDrawn(page, p);
        });
        const floor = (await page.evaluate(FLOOR)) as number;
        if (run > 0) {
          turns.push(ms);
          turnWork.push(cost);
          turnFloor.push(floor);
        }
      }
    }

    const rows = await page.locator('main table[aria-label="Stock items"] tbody tr').count();
    console.log(`Stock items: ${added} items added, ${rows} rows a page; ${RUNS} runs of an ${SEARCH.length}-key search and 5 page turns`);
    console.log(`                             median          p95`);
    const line = (label: string, values: number[]) => {
      const s = stats(values);
      console.log(`${label.padEnd(24)} ${fmt(s.median)}  ${fmt(s.p95)}`);
      return s;
    };
    const key = line("search key", keys);
    const keyF = line("  fetch+parse floor", keyFloor);
    const keyW = line("  main-thread work", keyWork.map((c) => c.work));
    const turn = line("page turn", turns);
    const turnF = line("  fetch+parse floor", turnFloor);
    const turnW = line("  main-thread work", turnWork.map((c) => c.work));
    for (const [label, step, floor, work] of [
      ["search key", key, keyF, keyW],
      ["page turn", turn, turnF, turnW],
    ] as const) {
      const ratio = step.median / floor.median;
      const ratio95 = step.p95 / floor.p95;
      console.log(
        `${label}: ${ratio.toFixed(2)}× the floor (p95 ${ratio95.toFixed(2)}×; goal ≤ ${GOAL_RATIO}×) ${ratio <= GOAL_RATIO ? "met" : "MISSED"}; ` +
          `main-thread work median ${work.median.toFixed(2)} ms, p95 ${work.p95.toFixed(2)} ms (goal < ${FRAME_MS} ms) ${work.p95 < FRAME_MS ? "met" : "MISSED"}`,
      );
    }
  } finally {
    await h.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
