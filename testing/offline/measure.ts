// The offline measurements, each beside its floor, shared by the benchmarks and
// the end-to-end tests. They run wherever the offline subsystem runs: in Vitest
// over the bridge stand-in, and bundled into a Chromium page or the desktop
// host's page (the offline test bundle, e2e/offline/bundle, hands them out as
// `window.qv.testing`). Nothing here prints; bench/offline/figures.ts does that in Node.
import { localStore } from "@/offline/localStore";
import { CACHE_DB_URL, SqliteStore } from "@/offline/sqliteStore";
import { SyncEngine } from "@/offline/syncEngine";
import { signInThroughClient } from "@/offline/testing/session";
import type { LocalStore, MirroredLedger } from "@/offline/types";

/** Milliseconds: the test executable's native clock inside the host (its page's own ticks in whole milliseconds), else the page's. */
function now(): number {
  const native = typeof window === "undefined" ? undefined : window.hostTestClock;
  return native ? native() / 1000 : performance.now();
}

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
  drain: number;
}

// After a pause Node's fetch may reuse a kept-alive socket that the double has
// closed meanwhile and fail once (browsers retry that by themselves).
async function warmUp(apiUrl: string): Promise<void> {
  const warm = () => fetch(`${apiUrl}/health`).then((answer) => answer.text());
  await warm().catch(warm);
}

/** A bare loop of `count` voucher POSTs, one at a time and awaited: the floor a drain is measured against (ms). */
export async function postLoop(target: DrainTarget, count: number): Promise<number> {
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
    }
  });
  return ms;
}

/**
 * Queues `count` vouchers while the engine counts itself offline, then times one
 * push of them all (ms). Without `store` the engine uses the page's own local store.
 */
export async function drainOutbox(target: DrainTarget, count: number, store?: LocalStore): Promise<number> {
  let online = false;
  const engine = new SyncEngine({
    ...(store ? { store: () => store } : {}),
    events: () => null,
    networkAvailable: () => online,
  });
  const { companyId } = target;
  await engine.start(companyId);
  for (let i = 0; i < count; i++) await engine.enqueueVoucher(companyId, target.body(i), `Drain ${i}`);
  online = true;
  await warmUp(target.apiUrl);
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
  await postLoop(target, 200); // warm-up of both sides
  const floorBefore = await postLoop(target, count);
  const drain = await drainOutbox(target, count);
  const floorAfter = await postLoop(target, count);
  return { count, floorBefore, floorAfter, drain };
}

// ---- the SQLite mirror ---------------------------------------------------

export interface MirrorFigures {
  count: number;
  /** A bare loop of `count` bridge executes, and upsertLedgers of `count` ledgers (ms). */
  floor: number;
  pull: number;
  /** getLedgers with a search text, each run (ms). */
  samples: number[];
  byWord: Record<string, { hits: number; samples: number[] }>;
  /** The bare select behind each search, 30 runs a word (ms). */
  bare: Record<string, number[]>;
}

const SEARCH_WORDS = ["kaveri", "traders", "motors 9", "sai", "99", "ganga exp", "nothing-matches"];

/**
 * Through the page's host bridge (real or stand-in): a pull's `count` ledger
 * upserts against a bare loop of as many bridge commands, then `searches` runs
 * of getLedgers with a search text over those ledgers, beside the bare selects.
 */
export async function measureMirror(count = 10_000, searches = 500): Promise<MirrorFigures> {
  const bridge = window.hostBridge;
  if (!bridge) throw new Error("the mirror is measured over a host bridge");
  const db = CACHE_DB_URL;
  await bridge.invoke("plugin:sql|load", { db });

  const floorRows = syntheticLedgers(count, "floor");
  const floor = await timed(async () => {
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

  const store = new SqliteStore();
  await store.ready();
  const ledgers = syntheticLedgers(count, "co-1");
  const pull = await timed(() => store.upsertLedgers("co-1", ledgers));

  const samples: number[] = [];
  const byWord: MirrorFigures["byWord"] = {};
  for (let i = 0; i < searches; i++) {
    const word = SEARCH_WORDS[i % SEARCH_WORDS.length];
    const search = await timed(() => store.getLedgers("co-1", word));
    samples.push(search.ms);
    (byWord[word] ??= { hits: search.value.length, samples: [] }).samples.push(search.ms);
  }

  const bare: MirrorFigures["bare"] = {};
  for (const word of SEARCH_WORDS) {
    bare[word] = [];
    for (let i = 0; i < 30; i++) {
      const select = await timed(() =>
        bridge.invoke("plugin:sql|select", {
          db,
          query: "SELECT json FROM cache_ledgers WHERE company_id = $1 AND name LIKE $2 ORDER BY name ASC",
          values: ["co-1", `%${word}%`],
        }),
      );
      bare[word].push(select.ms);
    }
  }
  return { count, floor: floor.ms, pull: pull.ms, samples, byWord, bare };
}
