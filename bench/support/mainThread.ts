// Main-thread time of a step in Chromium, read from the browser's own task
// counters (DevTools "TaskDuration"; script, style and layout) before and after it.
import { loadavg } from "node:os";
import type { CDPSession } from "playwright-core";

export interface Cost {
  /** every main-thread task, painting included (in software rendering it dominates) */
  task: number;
  /** script, style and layout: the screen's own work */
  work: number;
}

/** The counters, and the browser's monotonic clock (seconds, the clock of its trace events) when read. */
async function read(cdp: CDPSession): Promise<{ cost: Cost; at: number }> {
  const { metrics } = await cdp.send("Performance.getMetrics");
  const ms = (name: string) => (metrics.find((m) => m.name === name)?.value ?? 0) * 1000;
  return {
    cost: { task: ms("TaskDuration"), work: ms("ScriptDuration") + ms("RecalcStyleDuration") + ms("LayoutDuration") },
    at: ms("Timestamp") / 1000,
  };
}

export async function counters(cdp: CDPSession): Promise<Cost> {
  return (await read(cdp)).cost;
}

export async function measure(cdp: CDPSession, step: () => Promise<void>): Promise<Cost> {
  return (await measureWindow(cdp, step)).cost;
}

/** `measure`, also answering the step's window on the browser's monotonic clock (seconds). */
export async function measureWindow(cdp: CDPSession, step: () => Promise<void>): Promise<{ cost: Cost; from: number; to: number }> {
  const before = await read(cdp);
  await step();
  const after = await read(cdp);
  return { cost: { task: after.cost.task - before.cost.task, work: after.cost.work - before.cost.work }, from: before.at, to: after.at };
}

export function stats(values: number[]) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  return { median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1] };
}

export const fmt = (ms: number) => `${ms.toFixed(2).padStart(7)} ms`;

/** The machine's load averages over 1, 5 and 15 minutes: other work on the machine shows in every figure. */
export function loadText(load: number[] = loadavg()): string {
  return load.map((v) => v.toFixed(2)).join(", ");
}

/** Runs a benchmark; a failure is printed and ends the process with status 1. */
export function runBench(main: () => Promise<void>): void {
  main().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}
