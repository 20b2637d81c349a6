// What the typed journal allocates and keeps: the same keyboard journal as journal.ts, with V8's
// sampling heap profiler on over the typing of the rows (objects the collector has taken since
// counted too), printing the bytes allocated per row, the share of the test driver's own page
// script (its waits poll the page in the same heap), the functions of the page that allocate
// most, and the live heap (V8's and the page's C++ objects) after a full collection, before and
// after the rows. Names are the build's: `npx vite build --minify false` first to read them.
import { Harness } from "../../e2e/support/harness";
import { loadText, runBench } from "../support/mainThread";
import { openJournal, typeLedgerSearch } from "./journalSession";

const ROWS = Number(process.env.ROWS ?? 40);
const WINDOW_MS = 150;
const TOP = 15;

interface SamplingNode {
  callFrame: { functionName: string; url: string; lineNumber: number };
  selfSize: number;
  children: SamplingNode[];
}

interface HeapUsage {
  usedSize: number;
  embedderHeapUsedSize?: number;
}

const kb = (bytes: number) => `${(bytes / 1024).toFixed(1).padStart(8)} KB`;

runBench(async () => {
  const h = await Harness.start();
  try {
    const { page, cdp } = await openJournal(h);
    await cdp.send("HeapProfiler.enable");
    const live = async (): Promise<HeapUsage> => {
      await cdp.send("HeapProfiler.collectGarbage");
      return (await cdp.send("Runtime.getHeapUsage")) as HeapUsage;
    };
    const before = await live();
    await cdp.send("HeapProfiler.startSampling", {
      samplingInterval: 4096,
      includeObjectsCollectedByMajorGC: true,
      includeObjectsCollectedByMinorGC: true,
    } as never);
    for (let row = 1; row <= ROWS; row++) {
      await typeLedgerSearch(page, row);
      await page.keyboard.press("Enter");
      await page.waitForTimeout(WINDOW_MS);
      await page.keyboard.type("1000.");
      await page.waitForTimeout(WINDOW_MS);
      await page.keyboard.press("Enter");
      await page.waitForTimeout(WINDOW_MS);
    }
    const { profile } = (await cdp.send("HeapProfiler.stopSampling")) as { profile: { head: SamplingNode } };
    const after = await live();

    // The page's own script is served over http; builtins have no address and no line; the driver's
    // injected script has no address but lines of its own, and counts with all that it calls.
    const ours = (node: SamplingNode) => node.callFrame.url.startsWith("http");
    const byDriver = (node: SamplingNode) => node.callFrame.url === "" && node.callFrame.lineNumber >= 0;
    const name = (node: SamplingNode) =>
      `${node.callFrame.functionName || "(anonymous)"} ${node.callFrame.url.split("/").pop()}:${node.callFrame.lineNumber}`;
    const self = new Map<string, number>();
    const inclusive = new Map<string, number>();
    let total = 0;
    let driver = 0;
    const walk = (node: SamplingNode, path: ReadonlySet<string>, underDriver: boolean) => {
      const driven = underDriver || byDriver(node);
      const inPath = ours(node) ? new Set(path).add(name(node)) : path;
      total += node.selfSize;
      if (driven) driver += node.selfSize;
      else {
        if (ours(node)) self.set(name(node), (self.get(name(node)) ?? 0) + node.selfSize);
        for (const key of inPath) inclusive.set(key, (inclusive.get(key) ?? 0) + node.selfSize);
      }
      for (const child of node.children) walk(child, inPath, driven);
    };
    walk(profile.head, new Set(), false);

    console.log(`Journal of ${ROWS} rows typed with the heap profiler on (load ${loadText()})`);
    console.log(`  allocated per row (sampled):       ${kb(total / ROWS)}, of which the test driver's own page script ${kb(driver / ROWS)}`);
    console.log(`  live V8 heap after a full GC:      ${kb(before.usedSize)} before the rows, ${kb(after.usedSize)} after: ${kb((after.usedSize - before.usedSize) / ROWS)} a row`);
    const embedder = (u: HeapUsage) => u.embedderHeapUsedSize ?? 0;
    console.log(`  live C++ (DOM) heap after a full GC: ${kb(embedder(before))} before the rows, ${kb(embedder(after))} after: ${kb((embedder(after) - embedder(before)) / ROWS)} a row`);
    for (const [title, table] of [
      ["the page's functions that allocate most themselves, per row:", self],
      ["and with what they call, per row:", inclusive],
    ] as const) {
      console.log(`  ${title}`);
      for (const [key, bytes] of [...table].sort((a, b) => b[1] - a[1]).slice(0, TOP)) console.log(`    ${kb(bytes / ROWS)}  ${key}`);
    }
  } finally {
    await h.stop();
  }
});
