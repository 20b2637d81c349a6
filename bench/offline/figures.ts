// Printing benchmark figures, in Node.
import { BROAD_HITS, type DrainFigures, type MirrorFigures, type SingleFigures } from "../../testing/offline/measure";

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
 * then each push as a rate and as a ratio to that floor (the first against the
 * goal); inside the host also the loop with a no-op bridge command after each
 * answer, and the first push's ratio to it.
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
  const { hopFloorBefore, hopFloorAfter } = figures;
  const hopFloor = hopFloorBefore !== undefined && hopFloorAfter !== undefined ? (hopFloorBefore + hopFloorAfter) / 2 : null;
  report(title, [
    [floorLabel, rate(floor)],
    ["  before / after", `${perSecond(figures.floorBefore)} / ${rate(figures.floorAfter)}`],
    ...(hopFloor === null
      ? []
      : ([
          ["the same loop, a no-op bridge command awaited after each answer", rate(hopFloor)],
          ["  before / after", `${perSecond(hopFloorBefore!)} / ${rate(hopFloorAfter!)}`],
          ["  ratio to the floor", `${(floor / hopFloor).toFixed(2)}x`],
        ] as Array<[string, string]>)),
    ...pushes.flatMap(([label, took], i): Array<[string, string]> => [
      [label, rate(took)],
      [i === 0 ? "  ratio to the floor (goal >= 0.7)" : "  ratio to the floor", `${(floor / took).toFixed(2)}x`],
      ...(i === 0 && hopFloor !== null
        ? ([["  ratio to the loop with a bridge command after each answer", `${(hopFloor / took).toFixed(2)}x`]] as Array<[string, string]>)
        : []),
    ]),
  ]);
  const steps = figures.steps;
  if (!steps) return;
  const us = (ms: number) => `${(ms * 1000).toFixed(0)} µs`;
  report(`Where an instrumented push spends a voucher's time (${steps.clock} clock)`, [
    ["whole push, per voucher", us(steps.push)],
    ["  a send out, no store call", us(steps.sendOnly)],
    ["  a send and a store call out together", us(steps.both)],
    ["  a store call out, no send", us(steps.storeOnly)],
    ["  neither: the engine's own work between the steps", us(steps.engine)],
    ["each step summed over its calls (they overlap):", ""],
    ["  claims alone (one UPDATE over the bridge)", us(steps.claim)],
    ["  sends through the API client", us(steps.send)],
    ["    of them, the platform's fetch to the answer's head", us(steps.fetch)],
    ["  marks synced, with the next claim where the store can (one UPDATE)", us(steps.mark)],
    ["  outbox reads (list before, count after)", us(steps.reads)],
    ["bare POST of the floor's loop, for scale", us(steps.post)],
    ["an outbox UPDATE alone, back to back", us(steps.bareWrite)],
    ["a no-op bridge command, back to back", us(steps.bareHop)],
  ]);
}

export const median = (samples: number[]) => percentile(samples, 50);

/**
 * The mirror's figures: the pull per record (median of the pulls) beside one
 * statement per record, and the offline search's p95 over every word against
 * the selective words' p95.
 */
export function reportMirror(title: string, figures: MirrorFigures): void {
  const { count, pulls } = figures;
  const pull = median(pulls);
  const words = Object.entries(figures.byWord);
  const all = words.flatMap(([, w]) => w.samples);
  const selective = words.filter(([, w]) => w.hits <= BROAD_HITS).flatMap(([, w]) => w.samples);
  const p95All = percentile(all, 95);
  const p95Selective = percentile(selective, 95);
  report(`${title} (clock: ${figures.clock})`, [
    [`pull of ${count.toLocaleString("en-IN")} ledgers through the store, ${pulls.length} pulls: median`, `${ms(pull)}, ${ms(pull / count)} a record`],
    ["  each pull", pulls.map((p) => p.toFixed(1)).join(" / ") + " ms"],
    ["one single-row statement per record, per record", ms(figures.perStatement / count)],
    ["  ratio, one statement per record / the pull", `${(figures.perStatement / pull).toFixed(1)}x`],
    [`offline search, a page of 20, ${all.length} searches: p50`, ms(percentile(all, 50))],
    ["p95 of every word (goal < 10 ms)", ms(p95All)],
    ["p95 of the selective words", ms(p95Selective)],
    ["  ratio every word / selective (goal <= 1.5)", `${(p95All / p95Selective).toFixed(2)}x`],
    ...words.map(([word, e]): [string, string] => [
      `  "${word}" (${e.hits} hits${e.hits > BROAD_HITS ? ", broad" : ""}): p50 / p95, bare count p95`,
      `${ms(percentile(e.samples, 50))} / ${ms(percentile(e.samples, 95))}, ${ms(percentile(figures.bareCount[word], 95))}`,
    ]),
  ]);
}

/** A single upsert through the store against the no-op bridge command. */
export function reportSingle(title: string, figures: SingleFigures): void {
  const per = (total: number) => (total / figures.count) * 1000;
  const us = (n: number) => `${n.toFixed(0)} µs`;
  const fine = figures.clock === "native";
  report(`${title} (clock: ${figures.clock})`, [
    [`no-op bridge command, mean of ${figures.count}`, us(per(figures.noop))],
    ["single upsert through the store, mean", us(per(figures.upsert))],
    ["  ratio upsert / no-op (goal <= 1.5)", `${(figures.upsert / figures.noop).toFixed(2)}x`],
    ["SELECT 1 through the SQL plugin, mean", us(per(figures.select1))],
    ["  ratio SELECT 1 / no-op (the way to a pool connection)", `${(figures.select1 / figures.noop).toFixed(2)}x`],
    ["  upsert over SELECT 1 (the statement's own share)", us(per(figures.upsert - figures.select1))],
    ...(fine
      ? ([
          ["no-op p50 / p95", `${us(median(figures.noopSamples) * 1000)} / ${us(percentile(figures.noopSamples, 95) * 1000)}`],
          ["SELECT 1 p50 / p95", `${us(median(figures.select1Samples) * 1000)} / ${us(percentile(figures.select1Samples, 95) * 1000)}`],
          ["upsert p50 / p95", `${us(median(figures.upsertSamples) * 1000)} / ${us(percentile(figures.upsertSamples, 95) * 1000)}`],
        ] as Array<[string, string]>)
      : []),
  ]);
}
