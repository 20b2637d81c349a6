// Where the slow steps of the typed journal go: the same keyboard journal as journal.ts, with the
// V8 sampling profiler started around each ledger choice and amount commit only (not the typing),
// printing for each kind of step the garbage collector's share of all its steps and of its
// slowest tenth (the steps that make the p95), and the functions that cost the most.
// The profiler slows the page down: read the shares here, and the figures in journal.ts.
import { Harness } from "../../e2e/support/harness";
import { loadText, runBench } from "../support/mainThread";
import { openJournal, typeLedgerSearch } from "./journalSession";

const ROWS = Number(process.env.ROWS ?? 100);
const WINDOW_MS = 150;
const TOP = 15;

interface StepTime {
  gc: number;
  busy: number;
}

/** The parts of a CPU profile read here. */
interface Profile {
  nodes: { id: number; callFrame: { functionName: string; url: string; lineNumber: number } }[];
  samples?: number[];
  timeDeltas?: number[];
}

const NOT_BUSY = new Set(["(idle)", "(program)"]);

function readProfile(profile: Profile, self: Map<string, number>): StepTime {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const deltas = profile.timeDeltas ?? [];
  const step = { gc: 0, busy: 0 };
  (profile.samples ?? []).forEach((id, i) => {
    const frame = byId.get(id)!.callFrame;
    const ms = (deltas[i] ?? 0) / 1000;
    if (NOT_BUSY.has(frame.functionName)) return;
    step.busy += ms;
    if (frame.functionName === "(garbage collector)") step.gc += ms;
    const key = `${frame.functionName || "(anonymous)"} ${frame.url.split("/").pop()}:${frame.lineNumber}`;
    self.set(key, (self.get(key) ?? 0) + ms);
  });
  return step;
}

runBench(async () => {
  const h = await Harness.start();
  try {
    const { page, cdp } = await openJournal(h);
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? "");
    const self = new Map<string, number>();
    const steps = { "ledger choice": [] as StepTime[], "amount commit": [] as StepTime[] };
    const profiled = async (into: StepTime[], step: () => Promise<void>) => {
      await cdp.send("Profiler.start");
      await step();
      into.push(readProfile((await cdp.send("Profiler.stop")).profile, self));
    };

    for (let row = 1; row <= ROWS; row++) {
      await typeLedgerSearch(page, row);
      await profiled(steps["ledger choice"], async () => {
        await page.keyboard.press("Enter");
        await page.waitForTimeout(WINDOW_MS);
      });
      await page.keyboard.type("1000.");
      await page.waitForTimeout(WINDOW_MS);
      await profiled(steps["amount commit"], async () => {
        await page.keyboard.press("Enter");
        await page.waitForTimeout(WINDOW_MS);
      });
      if ((await focused()) !== `Ledger of row ${row + 1}`) throw new Error(`row ${row}: the focus did not reach the next row`);
    }

    const sum = (values: StepTime[], key: keyof StepTime) => values.reduce((total, v) => total + v[key], 0);
    const share = (values: StepTime[]) =>
      `gc ${sum(values, "gc").toFixed(1)} of ${sum(values, "busy").toFixed(1)} ms (${((100 * sum(values, "gc")) / Math.max(sum(values, "busy"), 0.01)).toFixed(0)} %)`;
    console.log(`Journal of ${ROWS} rows, sampled script time of each step (profiler on; load ${loadText()})`);
    for (const [name, values] of Object.entries(steps)) {
      const slowest = [...values].sort((a, b) => b.busy - a.busy).slice(0, Math.max(1, Math.ceil(values.length / 10)));
      console.log(`  ${name.padEnd(14)} all ${values.length} steps: ${share(values)}`);
      console.log(`  ${"".padEnd(14)} slowest ${slowest.length}: ${share(slowest)}; steps with a collection over 2 ms: ${values.filter((v) => v.gc > 2).length}`);
    }
    console.log(`  most self time over all steps:`);
    for (const [key, ms] of [...self].sort((a, b) => b[1] - a[1]).slice(0, TOP)) console.log(`    ${ms.toFixed(1).padStart(8)} ms  ${key}`);
  } finally {
    await h.stop();
  }
});
