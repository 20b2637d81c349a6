// Printing benchmark figures, in Node.
import {
  BROAD_HITS,
  type DrainFigures,
  type MirrorFigures,
  type SingleBlock,
  type SingleKind,
} from "../../testing/offline/measure";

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

/**
 * The single upsert and its floors (ms each): the pieces of SingleBlock, and
 * the store's statement timed in process, paced as the page sends it and back
 * to back.
 */
export type SingleFigures = Pick<SingleBlock, "clock" | SingleKind> & {
  paced: number[];
  hot: number[];
  /** The held command's statement in process, paced as `paced`. */
  heldPaced: number[];
  /** Each command's way through the host (joinMarks), when the host marked it. */
  path: CommandPath[];
  /** The in-process statements' marks, as `at` of CommandMarks. */
  pacedMarks: Array<Record<string, number>>;
};

/** One bridge command's marks as the test executable answers them: µs of the monotonic clock per point. */
export interface CommandMarks {
  command: string;
  at: Record<string, number>;
}

/** What time_statement answers: each statement's time (µs) and, with the marks on, its marks. */
export interface TimedStatements {
  times: number[];
  marks: CommandMarks[];
}

/** A command of a block with its host marks, and the page's "sent" and "back" on the same clock. */
export interface CommandPath {
  kind: SingleKind;
  at: Record<string, number>;
}

const COMMAND_OF: Record<SingleKind, string> = {
  upsert: "plugin:sql|execute",
  direct: "plugin:sql|execute",
  blank: "plugin:sql|execute",
  select1: "plugin:sql|select",
  noop: "plugin:app|version",
  noopBytes: "plugin:app|version",
  held: "plugin:sql|execute",
};

/**
 * The page's commands of a block beside the host's marks of them, one for
 * one in the order sent; throws when they do not pair up (a command the page
 * did not time, or one the host did not mark).
 */
export function joinMarks(sent: SingleBlock["sent"], marks: CommandMarks[]): CommandPath[] {
  if (marks.length !== sent.length) throw new Error(`${sent.length} commands sent, ${marks.length} marked`);
  return sent.map(([kind, start, end], i) => {
    if (marks[i].command !== COMMAND_OF[kind]) throw new Error(`command ${i}: ${kind} marked as ${marks[i].command}`);
    return { kind, at: { sent: start * 1000, ...marks[i].at, back: end * 1000 } };
  });
}

/**
 * The points of a command's way in the order it passes them, each with what
 * the step up to it is. The plugin's return on the main thread ("invoked")
 * and the queuing of the answer on the pool's thread ("queued") run beside
 * this chain; they are shown apart (SIDE_STEPS).
 */
const PATH_STEPS: Array<[point: string, label: string]> = [
  ["sent", ""],
  ["received", "page to the host's main loop (stringify, post, the hop between processes)"],
  ["read", "the text copied out of the page's value"],
  ["decoded", "parsed"],
  ["invoking", "grants checked, plugin found"],
  ["submitted", "SQL plugin: arguments checked, task handed to the pool"],
  ["woken", "the connection's thread wakes"],
  ["prepared", "statement from the cache"],
  ["bound", "values bound"],
  ["log_hook", "run up to its commit's log hook"],
  ["stepped", "after the log hook, to the end of the step"],
  ["finished", "reset"],
  ["released", "connection listed free"],
  ["answered", "answer handed to the bridge (the no-op: the plugin's work)"],
  ["replying", "the main loop wakes and takes it"],
  ["encoded", "answer text written"],
  ["replied", "handed to the web view"],
  ["back", "host to the page's awaiting code (the hop, parse, promise)"],
];

const SIDE_STEPS: Array<[from: string, to: string, label: string]> = [
  ["invoking", "invoked", "the main thread back from the plugin"],
  ["answered", "queued", "the answer queued for the main loop, on the answering thread"],
];

/** The time between successive points of each command's way, p50 per kind; a step a kind does not pass is blank. */
function pathTable(figures: SingleFigures): Array<[string, string]> {
  const kinds: Array<[string, Array<Record<string, number>>]> = [
    ...(["upsert", "held", "blank", "noopBytes", "noop"] as const).map(
      (kind): [string, Array<Record<string, number>>] => [
        kind,
        figures.path.filter((c) => c.kind === kind).map((c) => c.at),
      ],
    ),
    ["in process", figures.pacedMarks],
  ];
  const width = 11;
  const cell = (text: string) => text.padStart(width);
  const column = (records: Array<Record<string, number>>, step: (at: Record<string, number>) => number | null) => {
    const steps = records.map(step).filter((t): t is number => t !== null);
    return steps.length === 0 ? null : median(steps);
  };
  const line = (label: string, p50s: Array<number | null>): [string, string] => [
    label,
    p50s.map((p) => cell(p === null ? "" : p.toFixed(1))).join(""),
  ];
  const rows: Array<[string, string]> = [["", kinds.map(([name]) => cell(name)).join("")]];
  const total = kinds.map(() => 0);
  for (let i = 1; i < PATH_STEPS.length; i++) {
    const [point, label] = PATH_STEPS[i];
    const p50s = kinds.map(([, records]) =>
      column(records, (at) => {
        const before = PATH_STEPS.slice(0, i)
          .reverse()
          .find(([p]) => at[p] !== undefined);
        return at[point] === undefined || !before ? null : at[point] - at[before[0]];
      }),
    );
    if (p50s.every((p) => p === null)) continue;
    p50s.forEach((p, k) => (total[k] += p ?? 0));
    rows.push(line(`  ${point}: ${label}`, p50s));
  }
  rows.push(line("  sum of the p50s", total));
  rows.push(["beside the chain:", ""]);
  for (const [from, to, label] of SIDE_STEPS) {
    const p50s = kinds.map(([, records]) =>
      column(records, (at) => (at[from] === undefined || at[to] === undefined ? null : at[to] - at[from])),
    );
    rows.push(line(`  ${from} to ${to}: ${label}`, p50s));
  }
  return rows;
}

/**
 * A single upsert through the store against the no-op bridge command, and the
 * upsert taken apart into its floors, each measured in this run: the no-op,
 * the upsert's bytes, the way to a pool connection and back, the statement in
 * process, and what the way there and back costs more when the connection
 * holds the answer as long as the statement takes (a command that only counts
 * that long, less its own time in process); what is left over is our own
 * code's share.
 */
export function reportSingle(title: string, figures: SingleFigures): void {
  const mean = (samples: number[]) => (samples.reduce((a, b) => a + b, 0) / samples.length) * 1000;
  const p50 = (samples: number[]) => median(samples) * 1000;
  const us = (n: number) => `${n.toFixed(0)} µs`;
  const both = (samples: number[]) => `${us(mean(samples))} / ${us(p50(samples))}`;
  const { upsert, noop, noopBytes, blank, select1, direct, held, paced, hot, heldPaced } = figures;
  const pieces = (of: (samples: number[]) => number) => {
    const bytes = of(noopBytes) - of(noop);
    const trip = of(blank) - of(noopBytes);
    const hold = of(held) - of(blank) - of(heldPaced);
    const floor = of(noop) + bytes + trip + of(paced) + hold;
    return { bytes, trip, hold, floor, ours: of(upsert) - floor };
  };
  const m = pieces(mean);
  const p = pieces(p50);
  const pair = (a: number, b: number) => `${us(a)} / ${us(b)}`;
  const ratio = (a: number, b: number) => `${a.toFixed(2)}x`.padEnd(6) + ` / ${b.toFixed(2)}x`;
  report(`${title} (clock: ${figures.clock}; ${upsert.length} of each in blocks taken in turn; mean / p50)`, [
    ["no-op bridge command (the transport's floor)", both(noop)],
    ["single upsert through the store", both(upsert)],
    ["  ratio upsert / no-op (goal <= 1.5)", ratio(mean(upsert) / mean(noop), p50(upsert) / p50(noop))],
    ["the upsert taken apart, each piece measured in this run:", ""],
    ["  the no-op command", both(noop)],
    ["  + its bytes (the no-op carrying the upsert's arguments, less the no-op)", pair(m.bytes, p.bytes)],
    ["  + to a pool connection and back (a blank statement of the same size, less that)", pair(m.trip, p.trip)],
    ["  + the statement in process, own connection, one every upsert's time", both(paced)],
    ["  + the way there and back, longer when the connection holds the answer that long", pair(m.hold, p.hold)],
    ["    (a statement that only counts, as long in process, less the blank and its own time)", ""],
    ["  = the floor", pair(m.floor, p.floor)],
    ["    ratio floor / no-op", ratio(m.floor / mean(noop), p.floor / p50(noop))],
    ["  what our code adds (upsert less the floor)", pair(m.ours, p.ours)],
    ["    of it, the store's page code (upsert less the statement sent straight)", pair(mean(upsert) - mean(direct), p50(upsert) - p50(direct))],
    ["the statement sent straight through the bridge", both(direct)],
    ["the counting statement through the bridge", both(held)],
    ["  the same in process, paced as the upsert's (calibrated to it)", both(heldPaced)],
    ["the statement in process back to back, for scale", both(hot)],
    ["SELECT 1 through the SQL plugin", both(select1)],
    ["p95: no-op / upsert / blank statement", [noop, upsert, blank].map((t) => us(percentile(t, 95) * 1000)).join(" / ")],
  ]);
  if (figures.path.length > 0) {
    report("Each command's way through the host, step by step (µs, p50 of each step; native clock)", pathTable(figures));
  }
}
