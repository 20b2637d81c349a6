// A journal of 100 rows typed from the keyboard in Chromium against the API
// double, with the main-thread time of every step read from the browser's own
// task counter (DevTools "TaskDuration") before and after the step:
//   ledger choice   Enter on a hit: the row takes the ledger and a row is appended
//   amount commit   Enter in the amount box: the amount is committed, the totals
//                   and the trailing row follow, the focus moves to the next row
//   save            Ctrl+A until the success toast is shown
// Beside them, in the same run, a bare key stroke typed into an amount box (the
// box's own work only) is measured the same way as the baseline of the ratios, and
// the floor of a step: Enter moving the focus between two plain inputs of a static
// table of as many rows, in a page of its own (bench/support/plainTable.ts), taken
// at the same row as each commit so that the machine's load weighs on both alike.
// Last, the floor of each step at the journal's full size: the same document changes made by hand
// in a static copy of the typed journal (bench/vouchers/staticJournal.ts), steps taken in turn, as
// many as the typed ones.
// A light trace of V8's collections runs over the typing (GC_TRACE=0 leaves it out), so that the
// collector's work inside each step's window is printed beside the figures (bench/vouchers/gcWindows.ts).
import { cpus, loadavg } from "node:os";
import type { Page } from "playwright-core";
import { Harness } from "../../e2e/support/harness";
import { fmt, measure, measureWindow, stats, type Cost } from "../support/mainThread";
import { openPlainTable } from "../support/plainTable";
import { startGcTrace, type GcInWindow, type StepWindow } from "./gcWindows";
import { openJournal, typeLedgerSearch } from "./journalSession";
import { openStaticJournal, snapshotJournal } from "./staticJournal";

const ROWS = Number(process.env.ROWS ?? 100);
const FRAME_MS = 16;
const STATIC_STEPS = Number(process.env.STATIC_STEPS ?? ROWS);
const COPY_PAIRS = 25;

// Each step is given a fixed window with no calls into the page, so that the counter holds
// the screen's own work (and the page's background work, measured alone as "idle").
const WINDOW_MS = 150;

async function settle(page: Page, until: () => Promise<boolean>): Promise<void> {
  await page.waitForTimeout(WINDOW_MS);
  if (!(await until())) throw new Error("the screen did not follow within the window");
}

async function main() {
  const h = await Harness.start();
  try {
    const { page, cdp } = await openJournal(h);
    await cdp.send("Performance.enable");
    const plain = await openPlainTable(page.context(), ROWS + 1);
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? "");

    const choices: Cost[] = [];
    const commits: Cost[] = [];
    const strokes: Cost[] = [];
    const idle: Cost[] = [];
    const floors: Cost[] = [];
    const floorIdle: Cost[] = [];
    const choiceWindows: StepWindow[] = [];
    const commitWindows: StepWindow[] = [];
    // Each step's window on the browser's clock (for the trace) and on ours (for the double's request log).
    const windowed = async (into: Cost[], windows: StepWindow[], step: () => Promise<void>) => {
      const started = Date.now();
      const { cost, from, to } = await measureWindow(cdp, step);
      into.push(cost);
      windows.push({ from, to, wall: [started, Date.now()] });
    };
    const gcTrace = process.env.GC_TRACE === "0" ? null : await startGcTrace(cdp);
    for (let row = 1; row <= ROWS; row++) {
      await typeLedgerSearch(page, row);
      await windowed(choices, choiceWindows, async () => {
        await page.keyboard.press("Enter");
        await settle(page, async () => /^(Debit|Credit) of row \d+$/.test(await focused()));
      });
      // The amount: every key stroke but the last is typed plainly; the last one is the baseline.
      await page.keyboard.type("1000");
      idle.push(await measure(cdp, async () => page.waitForTimeout(WINDOW_MS)));
      strokes.push(
        await measure(cdp, async () => {
          await page.keyboard.type(".");
          await page.waitForTimeout(WINDOW_MS);
        }),
      );
      await windowed(commits, commitWindows, async () => {
        await page.keyboard.press("Enter");
        await settle(page, async () => (await focused()) === `Ledger of row ${row + 1}`);
      });
      floorIdle.push(await plain.idle(WINDOW_MS));
      floors.push(await plain.step(`Debit of row ${row}`, WINDOW_MS));
    }
    const gc = gcTrace ? await gcTrace.stop([...choiceWindows, ...commitWindows]) : null;
    const shown = await page.locator("[data-row-id]").count();
    const snapshot = await snapshotJournal(page);
    const save = await measure(cdp, async () => {
      await page.keyboard.press("Control+a");
      await page.locator('[aria-live="polite"] [data-kind="success"]').waitFor({ timeout: 60000 });
      await page.waitForTimeout(40);
    });
    const log = await h.double.control.log();
    const posted = log.filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
    // The picker's searches that reached the server inside a step (a search asked again once 15 s old).
    const searches = log.filter((e) => e.method === "GET" && e.path === "/v1/ledgers").map((e) => Date.parse(e.time));
    const searchedIn = (windows: StepWindow[]) => windows.map((w) => searches.filter((t) => t >= w.wall[0] && t <= w.wall[1]).length);
    const entries = JSON.parse(posted[posted.length - 1].body).entries.length;

    // As many floor steps as typed ones, so that both p95 are read alike; a fresh copy every 25 pairs,
    // so that the copy (which grows a row with each pair) stays near the journal's size.
    const copyChoices: Cost[] = [];
    const copyCommits: Cost[] = [];
    const copyIdle: Cost[] = [];
    while (copyCommits.length < STATIC_STEPS) {
      const copy = await openStaticJournal(page.context(), snapshot);
      // Two pairs first, unmeasured: the copy's first steps also load its fonts and warm its styles.
      for (let i = 0; i < 2; i++) {
        await copy.choice(WINDOW_MS);
        await copy.commit(WINDOW_MS);
      }
      for (let i = 0; i < COPY_PAIRS && copyCommits.length < STATIC_STEPS; i++) {
        copyIdle.push(await copy.idle(WINDOW_MS));
        copyChoices.push(await copy.choice(WINDOW_MS));
        copyCommits.push(await copy.commit(WINDOW_MS));
      }
      await copy.close();
    }

    // Background work of an idle window (caret blink, timers, the counter's own calls) is taken off each step.
    const quiet = { task: stats(idle.map((c) => c.task)).median, work: stats(idle.map((c) => c.work)).median };
    const net = (values: Cost[], key: keyof Cost) => values.map((v) => Math.max(0, v[key] - quiet[key]));
    const plainQuiet = { task: stats(floorIdle.map((c) => c.task)).median, work: stats(floorIdle.map((c) => c.work)).median };
    const netFloor = (key: keyof Cost) => floors.map((v) => Math.max(0, v[key] - plainQuiet[key]));
    const copyQuiet = { task: stats(copyIdle.map((c) => c.task)).median, work: stats(copyIdle.map((c) => c.work)).median };
    const netCopy = (values: Cost[], key: keyof Cost) => values.map((v) => Math.max(0, v[key] - copyQuiet[key]));
    console.log(`Journal of ${ROWS} rows by keyboard in Chromium: main-thread time per step (${shown} grid rows at the end, ${entries} entries posted)`);
    console.log(`  load average at the end: ${loadavg().map((l) => l.toFixed(2)).join(", ")} (${cpus().length} cores)`);
    console.log(`  idle ${WINDOW_MS} ms window, taken off every step: task ${fmt(quiet.task)}, script+style+layout ${fmt(quiet.work)}`);
    for (const key of ["work", "task"] as const) {
      console.log(key === "work" ? "  script + style + layout (the screen's own work):" : "  all main-thread tasks (painting included; software rendering here):");
      const base = stats(net(strokes, key)).median;
      const floor = stats(netFloor(key));
      console.log(`    step               median        p95        max   p95 / 16 ms   median / key stroke   p95 / floor p95`);
      for (const [name, values] of [
        ["key stroke (base)", net(strokes, key)],
        ["ledger choice", net(choices, key)],
        ["amount commit", net(commits, key)],
        ["floor: plain move", netFloor(key)],
        // The copy is painted as a page of its own (its painting is no floor of the screen's): work only.
        ...(key === "work"
          ? ([
              ["floor: choice", netCopy(copyChoices, key)],
              ["floor: commit", netCopy(copyCommits, key)],
            ] as const)
          : []),
      ] as const) {
        const s = stats(values);
        console.log(
          `    ${name.padEnd(17)} ${fmt(s.median)} ${fmt(s.p95)} ${fmt(s.max)}   ${(s.p95 / FRAME_MS).toFixed(2).padStart(8)}     ${(s.median / Math.max(base, 0.01)).toFixed(2).padStart(8)}` +
            `              ${(s.p95 / Math.max(floor.p95, 0.01)).toFixed(2).padStart(8)}`,
        );
      }
      const first = stats(net(commits, key).slice(0, 10)).median;
      const last = stats(net(commits, key).slice(-10)).median;
      console.log(`    amount commit, rows 1-10 vs ${ROWS - 9}-${ROWS} (median): ${fmt(first)} vs ${fmt(last)}, ratio ${(last / Math.max(first, 0.01)).toFixed(2)}`);
      if (key === "work") {
        for (const [name, steps, floorSteps] of [
          ["ledger choice", net(choices, key), netCopy(copyChoices, key)],
          ["amount commit", net(commits, key), netCopy(copyCommits, key)],
        ] as const) {
          const own = stats(steps);
          const floorOf = stats(floorSteps);
          console.log(
            `    ${name} over its floor (the same changes by hand in a static copy of ${shown} rows): ` +
              `median ${fmt(own.median - floorOf.median)}, p95 ${fmt(own.p95 - floorOf.p95)} above it`,
          );
        }
      }
      console.log(`    save (Ctrl+A to the toast, ${entries} entries): ${fmt(save[key])}, ${(save[key] / FRAME_MS).toFixed(2)} × 16 ms`);
    }
    if (gc) {
      console.log("  the collector inside the steps' windows (script + style + layout counts only what runs inside our script):");
      printCollector("ledger choice", net(choices, "work"), gc.slice(0, choices.length), searchedIn(choiceWindows));
      printCollector("amount commit", net(commits, "work"), gc.slice(choices.length), searchedIn(commitWindows));
    }
  } finally {
    await h.stop();
  }
}

const GC_KINDS: [Exclude<keyof GcInWindow, "sinceMajor">, string][] = [
  ["inScript", "inside our script"],
  ["scavengeTasks", "scavenge tasks"],
  ["markingTasks", "incremental marking tasks"],
  ["atomicPause", "atomic pauses (major GC)"],
];

/**
 * What the collector did in a kind of step's windows, and what it weighs in the slowest 5 % (the p95);
 * beside it, the steps in which a picker's search went to the server.
 */
function printCollector(name: string, work: number[], gc: GcInWindow[], searched: number[]) {
  const held = GC_KINDS.map(([kind, label]) => {
    const steps = gc.filter((g) => g[kind] > 0);
    return `${label} ${steps.length} (${steps.reduce((t, g) => t + g[kind], 0).toFixed(1)} ms)`;
  });
  console.log(`    ${name}: steps whose window held ${held.join(", ")}`);
  const p95 = stats(work).p95;
  const slow = work.map((w, i) => ({ row: i + 1, w, g: gc[i] })).filter((s) => s.w >= p95);
  for (const s of slow) {
    const parts = GC_KINDS.filter(([kind]) => s.g[kind] > 0).map(([kind, label]) => `${label} ${s.g[kind].toFixed(1)} ms`);
    if (searched[s.row - 1] > 0) parts.push("a search sent to the server");
    if (s.g.sinceMajor < 1000) parts.push(`${s.g.sinceMajor.toFixed(0)} ms after a major GC`);
    console.log(`      row ${String(s.row).padStart(3)} ${fmt(s.w)}: ${parts.length ? parts.join(", ") : "no collection in or just before the window"}`);
  }
  const pause = (i: number) => gc[i].atomicPause > 0;
  const withPause = work.filter((_, i) => pause(i));
  const without = work.filter((_, i) => !pause(i));
  const inScript = work.filter((_, i) => gc[i].inScript === 0);
  const asked = work.filter((_, i) => searched[i] > 0);
  const notAsked = work.filter((_, i) => searched[i] === 0);
  if (asked.length) {
    console.log(
      `      ${asked.length} steps sent a search to the server: their median ${fmt(stats(asked).median)}; the p95 of the others ${fmt(stats(notAsked).p95)}`,
    );
  }
  console.log(
    `      median of steps with / without an atomic pause in the window: ${withPause.length ? fmt(stats(withPause).median) : "   none"} / ${fmt(stats(without).median)}; ` +
      `p95 without the steps holding an atomic pause ${fmt(stats(without).p95)}, without those with a collection inside our script ${fmt(stats(inScript).p95)}`,
  );
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
