// The garbage collector's work inside the measured windows of a run, read from a light Chrome
// trace (the "v8" and "disabled-by-default-v8.gc" categories only: every script call and every
// collection with its phases, no painting or layout events). A collection either runs inside our
// script (a scavenge forced by an allocation) or as a task of V8's own (the scavenge job, the
// incremental marking steps and the atomic pause that finishes a major collection); the page's
// script, style and layout counters count only the first kind.
import type { CDPSession } from "playwright-core";

interface TraceEvent {
  name: string;
  ph: string;
  pid: number;
  tid: number;
  ts: number;
  dur?: number;
  args?: Record<string, unknown>;
}

/** One measured step: its window on the browser's monotonic clock, in seconds (and on ours, in ms). */
export interface StepWindow {
  from: number;
  to: number;
  wall: [number, number];
}

/** The collector's time in one window, in ms. */
export interface GcInWindow {
  /** collections that ran inside our script (forced by an allocation) */
  inScript: number;
  /** scavenges run as V8's own tasks */
  scavengeTasks: number;
  /** incremental marking steps (and its start) run as V8's own tasks */
  markingTasks: number;
  /** the atomic pause that ends a major collection */
  atomicPause: number;
  /** ms from the end of the last atomic pause before the window to its start (caches a collection empties refill after it) */
  sinceMajor: number;
}

const SCRIPT = new Set(["v8.callFunction", "V8.Execute", "v8.run", "v8.evaluateModule"]);
// The outermost event of each kind of collection on the main thread.
const COLLECTIONS = new Set(["MinorGC", "MajorGC", "V8.GCScavenger", "V8.GCIncrementalMarking", "V8.GCIncrementalMarkingStart", "V8.GCFinalizeMC"]);

export interface GcTrace {
  /** Ends the trace; answers the collector's time in each window, in the order given. */
  stop: (windows: ReadonlyArray<StepWindow>) => Promise<GcInWindow[]>;
}

export async function startGcTrace(cdp: CDPSession): Promise<GcTrace> {
  const events: TraceEvent[] = [];
  const collect = (data: { value: object[] }) => {
    for (const e of data.value) events.push(e as TraceEvent);
  };
  cdp.on("Tracing.dataCollected", collect);
  await cdp.send("Tracing.start", {
    traceConfig: { includedCategories: ["v8", "disabled-by-default-v8.gc"], recordMode: "recordContinuously" },
    transferMode: "ReportEvents",
  } as never);
  return {
    stop: async (windows) => {
      const complete = new Promise<void>((resolve) => cdp.once("Tracing.tracingComplete", () => resolve()));
      await cdp.send("Tracing.end");
      await complete;
      cdp.off("Tracing.dataCollected", collect);
      return gcInWindows(events, windows);
    },
  };
}

function gcInWindows(events: TraceEvent[], windows: ReadonlyArray<StepWindow>): GcInWindow[] {
  const names = new Map<string, string>();
  for (const e of events) if (e.ph === "M" && e.name === "thread_name") names.set(`${e.pid}:${e.tid}`, String((e.args as { name: string }).name));
  const inAnyWindow = (ts: number) => windows.some((w) => ts >= w.from * 1e6 && ts < w.to * 1e6);
  // The page's main thread: the renderer main thread that ran the most script inside the windows.
  const calls = new Map<string, number>();
  for (const e of events) {
    const thread = `${e.pid}:${e.tid}`;
    if (e.ph === "X" && e.name === "v8.callFunction" && names.get(thread) === "CrRendererMain" && inAnyWindow(e.ts)) {
      calls.set(thread, (calls.get(thread) ?? 0) + 1);
    }
  }
  const main = [...calls].sort((a, b) => b[1] - a[1])[0]?.[0];
  const own = events
    .filter((e) => e.ph === "X" && `${e.pid}:${e.tid}` === main)
    .sort((a, b) => a.ts - b.ts || (b.dur ?? 0) - (a.dur ?? 0));

  // Each outermost collection, and whether a script call encloses it.
  type Kind = Exclude<keyof GcInWindow, "sinceMajor">;
  const found: { ts: number; dur: number; kind: Kind }[] = [];
  const open: TraceEvent[] = [];
  for (const e of own) {
    while (open.length && open[open.length - 1].ts + (open[open.length - 1].dur ?? 0) <= e.ts) open.pop();
    if (COLLECTIONS.has(e.name) && !open.some((o) => COLLECTIONS.has(o.name))) {
      const kind: Kind = open.some((o) => SCRIPT.has(o.name))
        ? "inScript"
        : e.name === "MajorGC" || e.name === "V8.GCFinalizeMC"
          ? "atomicPause"
          : e.name === "MinorGC" || e.name === "V8.GCScavenger"
            ? "scavengeTasks"
            : "markingTasks";
      found.push({ ts: e.ts, dur: (e.dur ?? 0) / 1000, kind });
    }
    open.push(e);
  }
  const majors = found.filter((gc) => gc.kind === "atomicPause");
  return windows.map((w) => {
    const sum: GcInWindow = { inScript: 0, scavengeTasks: 0, markingTasks: 0, atomicPause: 0, sinceMajor: Infinity };
    for (const gc of found) if (gc.ts >= w.from * 1e6 && gc.ts < w.to * 1e6) sum[gc.kind] += gc.dur;
    const last = majors.filter((gc) => gc.ts < w.from * 1e6).pop();
    if (last) sum.sinceMajor = (w.from * 1e6 - last.ts) / 1000 - last.dur;
    return sum;
  });
}
