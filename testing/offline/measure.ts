// The offline measurements, each beside its floor, shared by the benchmarks and
// the end-to-end tests. They run wherever the offline subsystem runs: in Vitest
// over the bridge stand-in, and bundled into a Chromium page or the desktop
// host's page (the offline test bundle, e2e/offline/bundle, hands them out as
// `window.qv.testing`). Nothing here prints; bench/offline/figures.ts does that in Node.
import { localStore } from "@/offline/localStore";
import type { SqlValue } from "@/host/sql";
import { CACHE_DB_URL, LEDGER_UPSERT, SqliteStore, UPSERT_CHUNK_ROWS } from "@/offline/sqliteStore";
import { SyncEngine, defaultSyncEngineDeps, type SyncEngineDeps } from "@/offline/syncEngine";
import { signInThroughClient } from "@/offline/testing/session";
import type { LocalStore, MirroredLedger } from "@/offline/types";
import { clockSource, now } from "./clock";


export async function timed<T>(work: () => Promise<T>): Promise<{ ms: number; value: T }> {
  const start = now();
  const value = await work();
  return { ms: now() - start, value };
}

export function syntheticLedgers(count: number, companyId: string): MirroredLedger[] {
  const words = ["Traders", "Enterprises", "Agencies", "Stores", "Industries", "Exports", "Motors", "Textiles"];
  return Array.from({ length: count }, (_, i) => ({
    id: `bench-${companyId}-${String(i).padStart(5, "0")}`,
    name: `${["Shree", "Kaveri", "Narmada", "Ganga", "Sai"][i % 5]} ${words[i % words.length]} ${i}`,
    groupId: "grp-sundry-debtors",
    openingBalance: (i % 1000).toFixed(2),
    openingDrCr: i % 2 ? "dr" : "cr",
    createdAt: "2026-04-01T00:00:00.000Z",
  }));
}

// ---- draining the outbox -------------------------------------------------

export interface DrainTarget {
  apiUrl: string;
  accessToken: string;
  companyId: string;
  /** The voucher body of the i-th record. */
  body(i: number): object;
}

export interface DrainFigures {
  count: number;
  /** Bare POST loops before and after the drain, and the push itself (ms). */
  floorBefore: number;
  floorAfter: number;
  /**
   * Inside the host: the same loops with a no-op bridge command awaited after
   * each answer (ms), the least a drain costs that alternates between the
   * network and the bridge without overlapping them.
   */
  hopFloorBefore?: number;
  hopFloorAfter?: number;
  drain: number;
  /** Where a second, instrumented push spends its time, per voucher (ms). */
  steps?: DrainSteps;
}

/**
 * Per voucher (ms): the claims, the send through the API client (of it, the
 * platform's fetch up to the answer's head), the marks after the answers, the
 * outbox reads around the loop, each summed over its calls. The writes run
 * beside the sends, so the push's time is also split by what was out at each
 * moment: a send alone, a store call alone, both at once, or neither (the
 * engine's own work). `post` is a bare POST of the floor's loop, for scale.
 */
export interface DrainSteps {
  clock: string;
  push: number;
  claim: number;
  send: number;
  fetch: number;
  mark: number;
  reads: number;
  sendOnly: number;
  storeOnly: number;
  both: number;
  engine: number;
  post: number;
  /** An outbox UPDATE through the store, and a bridge command that does nothing, each back to back. */
  bareWrite: number;
  bareHop: number;
}

// After a pause Node's fetch may reuse a kept-alive socket that the double has
// closed meanwhile and fail once (browsers retry that by themselves).
async function warmUp(apiUrl: string): Promise<void> {
  const warm = () => fetch(`${apiUrl}/health`).then((answer) => answer.text());
  await warm().catch(warm);
}

/**
 * A bare loop of `count` voucher POSTs, one at a time and awaited: the floor a
 * drain is measured against (ms). With `after`, it is awaited after each answer.
 */
export async function postLoop(target: DrainTarget, count: number, after?: () => Promise<unknown>): Promise<number> {
  await warmUp(target.apiUrl);
  const { ms } = await timed(async () => {
    for (let i = 0; i < count; i++) {
      const answer = await fetch(`${target.apiUrl}/v1/vouchers`, {
        method: "POST",
        headers: {
          "Content-Type": "application/json",
          Authorization: `Bearer ${target.accessToken}`,
          "X-Company-Id": target.companyId,
        },
        body: JSON.stringify({ ...target.body(i), clientId: crypto.randomUUID() }),
      });
      if (!answer.ok) throw new Error(`floor POST answered ${answer.status}`);
      await answer.json();
      if (after) await after();
    }
  });
  return ms;
}

/** An engine with `count` vouchers queued while it counted itself offline, online now and the double warm. */
async function queuedEngine(target: DrainTarget, count: number, deps: Partial<SyncEngineDeps>): Promise<SyncEngine> {
  let online = false;
  const engine = new SyncEngine({ ...deps, events: () => null, networkAvailable: () => online });
  await engine.start(target.companyId);
  for (let i = 0; i < count; i++) await engine.enqueueVoucher(target.companyId, target.body(i), `Drain ${i}`);
  online = true;
  await warmUp(target.apiUrl);
  return engine;
}

/**
 * Queues `count` vouchers while the engine counts itself offline, then times one
 * push of them all (ms). Without `store` the engine uses the page's own local store.
 */
export async function drainOutbox(target: DrainTarget, count: number, store?: LocalStore): Promise<number> {
  const engine = await queuedEngine(target, count, store ? { store: () => store } : {});
  const { companyId } = target;
  const { ms } = await timed(() => engine.push());
  engine.stop();
  const used = store ?? localStore();
  const left = await used.pendingCount(companyId);
  if (left !== 0) {
    const [first] = await used.listOutbox(companyId, ["pending"]);
    throw new Error(`${left} records were not sent; the first: ${first?.lastError}`);
  }
  return ms;
}

/**
 * Queues `count` vouchers through `stores[0]` while offline, then times one push
 * by an engine on each store at once (ms). Stores that share one database race
 * for every record: the claim decides which engine sends it.
 */
export async function drainWithEngines(target: DrainTarget, count: number, stores: LocalStore[]): Promise<number> {
  let online = false;
  const engines = stores.map(
    (store) => new SyncEngine({ store: () => store, events: () => null, networkAvailable: () => online }),
  );
  const { companyId } = target;
  await Promise.all(engines.map((engine) => engine.start(companyId)));
  for (let i = 0; i < count; i++) await engines[0].enqueueVoucher(companyId, target.body(i), `Drain ${i}`);
  online = true;
  await warmUp(target.apiUrl);
  const { ms } = await timed(() => Promise.all(engines.map((engine) => engine.push())));
  for (const engine of engines) engine.stop();
  const left = await stores[0].pendingCount(companyId);
  if (left !== 0) throw new Error(`${left} records were not sent`);
  return ms;
}

/**
 * Queues `count` vouchers, then pushes them with every store call, every send
 * and every platform fetch timed on the page's clock: the share of each step
 * in a voucher's time. The timing wrappers add a little to each step; the
 * uninstrumented push is the figure to compare with the floor.
 */
export async function drainSteps(target: DrainTarget, count: number): Promise<DrainSteps> {
  const spent = { claim: 0, send: 0, fetch: 0, mark: 0, reads: 0 };
  // What is out at each moment, and the time spent in each mix.
  const out = { send: 0, store: 0 };
  const mix = { sendOnly: 0, storeOnly: 0, both: 0, idle: 0 };
  let since = now();
  const shift = (kind: keyof typeof out, by: number) => {
    const at = now();
    const key = out.send > 0 ? (out.store > 0 ? "both" : "sendOnly") : out.store > 0 ? "storeOnly" : "idle";
    mix[key] += at - since;
    since = at;
    out[kind] += by;
  };
  const timedCall = <A extends unknown[], T>(step: keyof typeof spent, call: (...args: A) => Promise<T>) =>
    async (...args: A): Promise<T> => {
      const kind = step === "send" ? "send" : step === "fetch" ? null : "store";
      if (kind) shift(kind, 1);
      const start = now();
      try {
        return await call(...args);
      } finally {
        spent[step] += now() - start;
        if (kind) shift(kind, -1);
      }
    };
  const base = localStore();
  const store: LocalStore = Object.create(base) as LocalStore;
  store.claimOutbox = timedCall("claim", base.claimOutbox.bind(base));
  store.updateOutbox = timedCall("mark", base.updateOutbox.bind(base));
  store.listAllOutbox = timedCall("reads", base.listAllOutbox.bind(base));
  if (base.markSyncedAndClaim) store.markSyncedAndClaim = timedCall("mark", base.markSyncedAndClaim.bind(base));
  const engine = await queuedEngine(target, count, {
    store: () => store,
    createVoucher: timedCall("send", defaultSyncEngineDeps.createVoucher),
  });
  const { companyId } = target;
  const platformFetch = globalThis.fetch;
  globalThis.fetch = timedCall("fetch", platformFetch);
  Object.assign(spent, { claim: 0, send: 0, fetch: 0, mark: 0, reads: 0 });
  Object.assign(mix, { sendOnly: 0, storeOnly: 0, both: 0, idle: 0 });
  let push: number;
  try {
    since = now();
    push = (await timed(() => engine.push())).ms;
    shift("send", 0);
  } finally {
    globalThis.fetch = platformFetch;
    engine.stop();
  }
  const post = (await postLoop(target, Math.min(count, 200))) / Math.min(count, 200);
  // The same write back to back, with no request between: what the write costs by itself.
  const sent = (await base.listOutbox(companyId, ["synced"])).slice(0, 200);
  const bareWrite = sent.length === 0 ? 0 : (await timed(async () => {
    for (const record of sent) await base.updateOutbox(record.clientId, { updatedAt: record.updatedAt });
  })).ms / sent.length;
  const hop = noopHop();
  const bareHop = !hop ? 0 : (await timed(async () => {
    for (let i = 0; i < 200; i++) await hop();
  })).ms / 200;
  const per = (ms: number) => ms / count;
  return {
    clock: clockSource(),
    push: per(push),
    claim: per(spent.claim),
    send: per(spent.send),
    fetch: per(spent.fetch),
    mark: per(spent.mark),
    reads: per(spent.reads),
    sendOnly: per(mix.sendOnly),
    storeOnly: per(mix.storeOnly),
    both: per(mix.both),
    engine: per(mix.idle),
    post,
    bareWrite,
    bareHop,
  };
}

/** A bridge command that does nothing, awaited; none outside the host. */
function noopHop(): (() => Promise<unknown>) | null {
  const bridge = typeof window === "undefined" ? undefined : window.hostBridge;
  return bridge ? () => bridge.invoke("plugin:app|version") : null;
}

/**
 * In a page: signs in, warms both sides up, and times a push of `count` queued
 * copies of `body` between two bare POST loops of the same size.
 */
export async function measureDrainInPage(args: {
  apiUrl: string;
  email: string;
  password: string;
  body: object;
  count?: number;
}): Promise<DrainFigures> {
  const count = args.count ?? 1000;
  const signedIn = await signInThroughClient(args.apiUrl, args.email, args.password);
  const target: DrainTarget = { apiUrl: args.apiUrl, ...signedIn, body: () => args.body };
  const hop = noopHop();
  await postLoop(target, 200); // warm-up of both sides
  // The floors in mirror order around the drain, so that a drift weighs on each alike.
  const floorBefore = await postLoop(target, count);
  const hopFloorBefore = hop ? await postLoop(target, count, hop) : undefined;
  const drain = await drainOutbox(target, count);
  const hopFloorAfter = hop ? await postLoop(target, count, hop) : undefined;
  const floorAfter = await postLoop(target, count);
  const steps = await drainSteps(target, count);
  return { count, floorBefore, floorAfter, hopFloorBefore, hopFloorAfter, drain, steps };
}

// ---- the SQLite mirror ---------------------------------------------------

export interface WordFigures {
  /** How many ledgers match; the search carries at most a page of them. */
  hits: number;
  samples: number[];
}

export interface MirrorFigures {
  clock: string;
  count: number;
  /** A bare loop of `count` single-row bridge executes (ms): one statement per record, as pulls used to be sent. */
  perStatement: number;
  /** Whole pulls of `count` ledgers through the store, each into an empty mirror (ms). */
  pulls: number[];
  /** The store's offline search (a page of 20, ranked) per word of SEARCH_WORDS (ms). */
  byWord: Record<string, WordFigures>;
  /** The least a search does: one bridge round trip counting the word's matches (ms, per word). */
  bareCount: Record<string, number[]>;
}

export const SEARCH_WORDS = ["kaveri", "traders", "motors 9", "sai", "99", "ganga exp", "nothing-matches"];
/** A word is broad when it matches more ledgers than this; the others are the selective words. */
export const BROAD_HITS = 1000;
/** The page the ledger picker asks for. */
export const PICKER_LIMIT = 20;

const db = CACHE_DB_URL;

function bridgeOfPage() {
  const bridge = window.hostBridge;
  if (!bridge) throw new Error("the mirror is measured over a host bridge");
  return bridge;
}

/**
 * `reps` pulls of `ledgers` into company `companyId` through the store's applyPull,
 * each into an empty mirror (the rows are removed between pulls, untimed): ms each.
 */
export async function measurePulls(companyId: string, ledgers: MirroredLedger[], reps: number): Promise<number[]> {
  const bridge = bridgeOfPage();
  const store = new SqliteStore();
  await store.ready();
  const pulls: number[] = [];
  for (let r = 0; r < reps; r++) {
    await bridge.invoke("plugin:sql|execute", { db, query: "DELETE FROM cache_ledgers WHERE company_id = $1", values: [companyId] });
    const pull = { ledgers, accountGroups: [], voucherTypes: [], cursor: `bench-${r}` };
    pulls.push((await timed(() => store.applyPull(companyId, pull))).ms);
  }
  return pulls;
}

/**
 * The transport's share of a pull: `ledgers` sent in the store's chunks, as the
 * store sends them, to the bridge command `noop` that does nothing: ms each of `reps`.
 */
export async function measurePullCarry(noop: string, companyId: string, ledgers: MirroredLedger[], reps: number): Promise<number[]> {
  const bridge = bridgeOfPage();
  const carries: number[] = [];
  for (let r = 0; r < reps; r++) {
    const carry = await timed(async () => {
      for (let from = 0; from < ledgers.length; from += UPSERT_CHUNK_ROWS) {
        const rows = ledgers.slice(from, from + UPSERT_CHUNK_ROWS).map((l) => [companyId, JSON.stringify(l)]);
        await bridge.invoke(noop, { db, query: "", rows });
      }
    });
    carries.push(carry.ms);
  }
  return carries;
}

/**
 * Through the page's host bridge (real or stand-in): a bare loop of `count`
 * single-row executes, `reps` pulls of `count` ledgers through the store, then
 * `rounds` of the offline search over every word of SEARCH_WORDS, beside a bare
 * count of each word's matches.
 */
export async function measureMirror(count = 10_000, rounds = 70, reps = 5): Promise<MirrorFigures> {
  const bridge = bridgeOfPage();
  await bridge.invoke("plugin:sql|load", { db });

  const floorRows = syntheticLedgers(count, "floor");
  const perStatement = await timed(async () => {
    for (const l of floorRows) {
      await bridge.invoke("plugin:sql|execute", {
        db,
        query:
          "INSERT INTO cache_ledgers (id, company_id, name, group_id, opening_balance, opening_dr_cr, json, updated_at) " +
          "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT(id) DO UPDATE SET name = excluded.name",
        values: [l.id, "floor", l.name, l.groupId, l.openingBalance, l.openingDrCr, "{}", l.createdAt],
      });
    }
  });

  const pulls = await measurePulls("co-1", syntheticLedgers(count, "co-1"), reps);

  const store = new SqliteStore();
  const byWord: MirrorFigures["byWord"] = {};
  const bareCount: MirrorFigures["bareCount"] = {};
  for (let round = 0; round < rounds; round++) {
    for (const word of SEARCH_WORDS) {
      const search = await timed(() => store.searchLedgers("co-1", word, { limit: PICKER_LIMIT, offset: 0 }));
      (byWord[word] ??= { hits: search.value.total, samples: [] }).samples.push(search.ms);
      const bare = await timed(() =>
        bridge.invoke("plugin:sql|select", {
          db,
          query: "SELECT COUNT(*) AS n FROM cache_ledgers WHERE company_id = $1 AND name LIKE $2",
          values: ["co-1", `%${word}%`],
        }),
      );
      (bareCount[word] ??= []).push(bare.ms);
    }
  }
  return { clock: clockSource(), count, perStatement: perStatement.ms, pulls, byWord, bareCount };
}

// ---- one record at a time ------------------------------------------------

/** The times of one kind of command (ms each). */
export type Samples = number[];

/** One block of single upserts beside the floors they are made of, `count` of each. */
export interface SingleBlock {
  clock: string;
  /** A single-record upsert through the store. */
  upsert: Samples;
  /** A bridge command that does nothing: the transport's floor. */
  noop: Samples;
  /** The same command carrying the upsert's arguments: the floor plus the message's size. */
  noopBytes: Samples;
  /**
   * An execute of the upsert's size through the SQL plugin whose statement is
   * only blanks: the way to a pool connection and back with the same bytes,
   * nothing run there.
   */
  blank: Samples;
  /** `SELECT 1` through the SQL plugin. */
  select1: Samples;
  /**
   * An execute of the upsert's size and values whose statement only counts
   * (`heldStatement`), as long in process as the upsert's statement: the way
   * to a pool connection and back with the answer held there that long.
   */
  held: Samples;
  /** The store's statement and values sent straight through the bridge: the upsert without the store's page code. */
  direct: Samples;
  /** The store's statement and value rows for the same records on other ids: the in-process floor's work. */
  statement: string;
  floorRows: SqlValue[][];
  /** The held command's statement, for the same in-process timing. */
  heldStatement: string;
  /** Every command of the block in the order sent: its kind, and when it was sent and answered (ms of `now`). */
  sent: Array<[SingleKind, number, number]>;
}

/** The kinds of command a block times, each with its samples. */
export const SINGLE_KINDS = ["upsert", "noop", "noopBytes", "blank", "select1", "direct", "held"] as const;
export type SingleKind = (typeof SINGLE_KINDS)[number];

/** Every kind with no samples yet. */
export function noSingleSamples(): Record<SingleKind, Samples> {
  return Object.fromEntries(SINGLE_KINDS.map((kind) => [kind, []])) as unknown as Record<SingleKind, Samples>;
}

let singleStore: SqliteStore | null = null;

/**
 * A statement of the upsert's length and values that writes nothing and only
 * counts to `rows`: its time grows with `rows`, so the benchmark can make it
 * as long as the upsert's statement and hold a pool connection that long.
 */
export function heldStatement(rows: number): string {
  const text =
    `WITH RECURSIVE c(x)AS(SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<${Math.max(1, Math.round(rows))})` +
    "SELECT count(*)FROM c WHERE $1 IS NOT NULL AND $2 IS NOT NULL";
  return text.padEnd(Math.max(text.length, LEDGER_UPSERT.length));
}

/** Opens the store for single upserts, the mirror holding `mirrored` ledgers of another company, as after a pull. */
export async function prepareSingleUpserts(mirrored = 10_000): Promise<void> {
  singleStore = new SqliteStore();
  await singleStore.ready();
  if (mirrored > 0) await measurePulls("single-mirror", syntheticLedgers(mirrored, "single-mirror"), 1);
}

/**
 * Ledgers `from` to `from + count` upserted one by one through the store,
 * beside the floors they are made of, each awaited: a bridge command that does
 * nothing (`noop`), the same carrying the upsert's arguments, the same bytes
 * taken to a pool connection and back with nothing to run, the same with a
 * statement that holds the connection `heldRows` counts long, and `SELECT 1`.
 * The benchmark alternates small blocks of these with the statement timed in
 * process, so that a busy machine weighs on every piece alike.
 */
export async function measureSingleBlock(
  noop: string,
  from: number,
  count: number,
  heldRows: number,
): Promise<SingleBlock> {
  const bridge = bridgeOfPage();
  const store = singleStore;
  if (!store) throw new Error("prepareSingleUpserts first");
  const ledgers = syntheticLedgers(from + count, "single").slice(from);
  const args = (ledger: MirroredLedger) => ({ db, query: LEDGER_UPSERT, values: ["single", JSON.stringify(ledger)] });
  const blank = " ".repeat(LEDGER_UPSERT.length);
  const block: SingleBlock = {
    clock: clockSource(),
    ...noSingleSamples(),
    statement: LEDGER_UPSERT,
    heldStatement: heldStatement(heldRows),
    floorRows: syntheticLedgers(from + count, "single-floor")
      .slice(from)
      .map((ledger) => ["single", JSON.stringify(ledger)]),
    sent: [],
  };
  const kinds: Array<[SingleKind, (ledger: MirroredLedger) => Promise<unknown>]> = [
    ["upsert", (ledger) => store.upsertLedgers("single", [ledger])],
    ["noop", () => bridge.invoke(noop)],
    ["noopBytes", (ledger) => bridge.invoke(noop, args(ledger))],
    ["blank", (ledger) => bridge.invoke("plugin:sql|execute", { ...args(ledger), query: blank })],
    ["select1", () => bridge.invoke("plugin:sql|select", { db, query: "SELECT 1", values: [] })],
    ["direct", (ledger) => bridge.invoke("plugin:sql|execute", args({ ...ledger, id: `${ledger.id}-direct` }))],
    ["held", (ledger) => bridge.invoke("plugin:sql|execute", { ...args(ledger), query: block.heldStatement })],
  ];
  // Each block starts with another kind: none is always the first after a pause.
  const first = Math.floor(from / Math.max(1, count)) % kinds.length;
  for (const [kind, run] of [...kinds.slice(first), ...kinds.slice(0, first)]) {
    for (const ledger of ledgers) {
      const start = now();
      await run(ledger);
      const end = now();
      block[kind].push(end - start);
      block.sent.push([kind, start, end]);
    }
  }
  return block;
}

/**
 * The ledgers of bench/sql/sql_bench.cpp, record for record and byte for byte
 * (its JSON has the keys in name order), so that a pull from the page is
 * compared with the in-process floor on the same rows.
 */
export function sqlBenchLedgers(count: number): MirroredLedger[] {
  const words = ["Sharma", "Gupta", "Iyer", "Reddy", "Patel", "Nair", "Khan", "Das"];
  return Array.from({ length: count }, (_, i) => ({
    createdAt: "2026-04-01T10:00:00Z",
    gstin: "27AAPFU0939F1ZV",
    groupId: "group-sundry-debtors",
    id: `ledger-${i}`,
    name: `${words[i % 8]} Traders ${i}`,
    openingBalance: `${(i * 37) % 100000}.50`,
    openingDrCr: i % 2 ? "cr" : "dr",
    stateCode: "27",
  }));
}
