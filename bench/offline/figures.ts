// Printing benchmark figures, in Node.
import type { DrainFigures, MirrorFigures } from "../../testing/offline/measure";

export const ms = (n: number) => `${n.toFixed(3)} ms`;

export function percentile(samples: number[], p: number): number {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1);
  return sorted[Math.max(0, at)];
}

export function report(title: string, lines: Array<[string, string]>): void {
  const width = Math.max(...lines.map(([label]) => label.length));
  const body = lines.map(([label, value]) => `  ${label.padEnd(width)}  ${value}`).join("\n");
  process.stdout.write(`\n${title}\n${body}\n`);
}

/**
 * A drain's figures: the bare POST loop (mean of the runs before and after),
 * then each push as a rate and as a ratio to that floor (the first against the goal).
 */
export function reportDrain(
  title: string,
  figures: Omit<DrainFigures, "drain">,
  pushes: Array<[label: string, ms: number]>,
  floorLabel = "bare loop of POSTs from the page (floor, mean of before and after)",
): void {
  const perSecond = (took: number) => ((figures.count / took) * 1000).toFixed(0);
  const rate = (took: number) => `${perSecond(took)} vouchers/s`;
  const floor = (figures.floorBefore + figures.floorAfter) / 2;
  report(title, [
    [floorLabel, rate(floor)],
    ["  before / after", `${perSecond(figures.floorBefore)} / ${rate(figures.floorAfter)}`],
    ...pushes.flatMap(([label, took], i): Array<[string, string]> => [
      [label, rate(took)],
      [i === 0 ? "  ratio to the floor (goal >= 0.7)" : "  ratio to the floor", `${(floor / took).toFixed(2)}x`],
    ]),
  ]);
}

/** The mirror's figures: the pull against its floor, and the searches beside their bare selects. */
export function reportMirror(title: string, figures: MirrorFigures): void {
  const { count, samples } = figures;
  report(title, [
    ["bare bridge execute, per statement (floor)", ms(figures.floor / count)],
    [`upsertLedgers of ${count.toLocaleString("en-IN")}, per record`, ms(figures.pull / count)],
    ["ratio store / floor", `${(figures.pull / figures.floor).toFixed(2)}x`],
    [`getLedgers with a search, ${samples.length} runs: p50`, ms(percentile(samples, 50))],
    ["p95 (goal < 10 ms)", ms(percentile(samples, 95))],
    ["max", ms(Math.max(...samples))],
    ...Object.entries(figures.byWord).map(([word, e]): [string, string] => [
      `  "${word}" (${e.hits} hits): p95, and of the bare select`,
      `${ms(percentile(e.samples, 95))}  ${ms(percentile(figures.bare[word], 95))}`,
    ]),
  ]);
}
