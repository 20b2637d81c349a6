// A GST invoice of 200 lines typed from the keyboard in Chromium against the API
// double. Measured: the main-thread time of one key stroke (a digit typed into a
// quantity cell, then taken back) read from the browser's own task counter
// (DevTools "TaskDuration" and script+style+layout) over a fixed window, less the
// page's idle work over the same window. Side by side in one run:
//   floor      a plain controlled input appended to the same page
//   1 line     line 1's quantity of a one-line invoice
//   200 lines  line 200's quantity of the 200-line invoice
import type { CDPSession, Page } from "playwright-core";
import { Harness } from "../../e2e/support/harness";
import { GstInvoiceScreen } from "../../e2e/gst/gstInvoicePage";
import { fmt, measure, stats, type Cost } from "../support/mainThread";

const LINES = Number(process.env.LINES ?? 200);
const STROKES = Number(process.env.STROKES ?? 40);
const FRAME_MS = 16;
const WINDOW_MS = 100;

/** Strokes into the focused field: a digit, then Backspace; each stroke is measured over its window. */
async function strokes(page: Page, cdp: CDPSession): Promise<Cost[]> {
  const out: Cost[] = [];
  for (let i = 0; i < STROKES; i++) {
    const key = i % 2 === 0 ? String((i / 2) % 10) : "Backspace";
    out.push(
      await measure(cdp, async () => {
        await page.keyboard.press(key);
        await page.waitForTimeout(WINDOW_MS);
      }),
    );
  }
  return out;
}

async function main() {
  const h = await Harness.start();
  try {
    const { page, login } = await h.openApp({ viewport: { width: 1366, height: 820 } });
    const gateway = await login.signIn("demo@quorvantix.in", "demo1234");
    const screen = await GstInvoiceScreen.openFrom(gateway);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? "");

    await screen.chooseParty("konkan", "Konkan Supermart");
    const idle: Cost[] = [];
    for (let i = 0; i < 10; i++) idle.push(await measure(cdp, () => page.waitForTimeout(WINDOW_MS)));

    // The floor: a plain controlled input in the same page.
    await page.evaluate(() => {
      const input = document.createElement("input");
      input.setAttribute("aria-label", "floor");
      input.addEventListener("input", () => {
        input.value = input.value.replace(/[^0-9.]/g, "");
      });
      document.querySelector("main")?.prepend(input);
      input.focus();
    });
    const floor = await strokes(page, cdp);

    // One line: its quantity.
    await screen.tabTo("Line 1 ledger");
    await page.keyboard.type("sales - goods");
    await page.locator('[role="listbox"] [role="option"]').filter({ hasText: "Sales - Goods" }).first().waitFor();
    await page.keyboard.press("Enter");
    await screen.waitForFocus("Line 1 description");
    await screen.tabTo("Line 1 quantity");
    const oneLine = await strokes(page, cdp);

    // The rest of the lines, typed: ledger, quantity and rate.
    const started = Date.now();
    for (let n = 1; n <= LINES; n++) {
      if (n > 1) {
        await screen.tabTo(`Line ${n} ledger`);
        await page.keyboard.type("sales - g");
        await page.waitForFunction(() => document.querySelector('[role="option"][aria-selected="true"] span')?.textContent === "Sales - Goods");
        await page.keyboard.press("Enter");
        await screen.waitForFocus(`Line ${n} description`);
      }
      await screen.tabTo(`Line ${n} quantity`);
      await page.keyboard.type("2");
      await page.keyboard.press("Tab");
      await page.keyboard.type("50");
    }
    const typedIn = (Date.now() - started) / 1000;
    await screen.tabTo(`Line ${LINES} quantity`);
    if ((await focused()) !== `Line ${LINES} quantity`) throw new Error("not in the last line");
    const manyLines = await strokes(page, cdp);
    const summary = await screen.summary();

    const quiet = { task: stats(idle.map((c) => c.task)).median, work: stats(idle.map((c) => c.work)).median };
    const net = (values: Cost[], key: keyof Cost) => values.map((v) => Math.max(0, v[key] - quiet[key]));
    console.log(
      `GST invoice of ${LINES} lines typed by keyboard in Chromium (${typedIn.toFixed(0)} s to type; taxable total ${summary["Taxable value"]}, ${await screen.lineCount()} grid lines)`,
    );
    console.log(`  main-thread time of one key stroke (${STROKES} strokes each, ${WINDOW_MS} ms window, idle window taken off: task ${fmt(quiet.task)}, work ${fmt(quiet.work)})`);
    for (const key of ["work", "task"] as const) {
      console.log(key === "work" ? "  script + style + layout:" : "  all main-thread tasks (painting included; software rendering here):");
      const base = stats(net(floor, key));
      const one = stats(net(oneLine, key));
      console.log(`    field                     median        p95   p95 / 16 ms   p95 / 1 line   median / floor`);
      for (const [name, values] of [
        ["floor (plain input)", floor],
        ["1-line invoice, qty", oneLine],
        [`${LINES}-line invoice, qty`, manyLines],
      ] as const) {
        const s = stats(net(values, key));
        console.log(
          `    ${name.padEnd(24)} ${fmt(s.median)} ${fmt(s.p95)}   ${(s.p95 / FRAME_MS).toFixed(2).padStart(8)}     ${(s.p95 / Math.max(one.p95, 0.01)).toFixed(2).padStart(8)}       ${(s.median / Math.max(base.median, 0.01)).toFixed(2).padStart(8)}`,
        );
      }
    }
  } finally {
    await h.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
