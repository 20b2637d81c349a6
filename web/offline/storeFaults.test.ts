// Fails the N-th operation of the local store for N = 1, 2, ... until no fault
// fires, while vouchers are saved and pushed; after each run the outbox must
// recover: every stored record is sent once it can be, none is created twice on
// the server, and the sending guard is free.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "@/api";
import type { RunningDouble } from "../../double/server";
import { BrowserStore } from "./browserStore";
import { SqliteStore } from "./sqliteStore";
import { CLAIM_MARGIN_MS, SEND_TIMEOUT_MS, SyncEngine, defaultSyncEngineDeps } from "./syncEngine";
import { freshDemoDoubleEachTest } from "./testing/demoOnDouble";
import { outboxRecord } from "./testing/records";
import { ScriptedServer, deferred } from "./testing/scriptedServer";
import { createSqliteBridge, type SqliteBridgeStandIn } from "./testing/sqliteBridge";
import type { LocalStore, OutboxPatch, OutboxRecord } from "./types";

let sqlite: SqliteBridgeStandIn | null = null;

function storeFailingAt(inner: LocalStore, n: number) {
  let calls = 0;
  let fired = false;
  const store = new Proxy(inner, {
    get(target, name, receiver) {
      const value = Reflect.get(target, name, receiver);
      if (typeof value !== "function") return value;
      return (...args: unknown[]) => {
        calls += 1;
        if (calls === n) {
          fired = true;
          return Promise.reject(new Error("disk I/O error"));
        }
        return (value as (...a: unknown[]) => unknown).apply(target, args);
      };
    },
  });
  return { store, fired: () => fired };
}

/** An engine on `store` whose server answers `v-<client id>` and counts the creates per client id. */
function countingEngine(server: ScriptedServer, store: LocalStore) {
  const created = new Map<string, number>();
  const deps = server.deps(store);
  const engine = new SyncEngine({
    ...deps,
    events: () => null,
    createVoucher: async (body, companyId) => {
      const answer = await deps.createVoucher!(body, companyId);
      const clientId = String(body.clientId);
      created.set(clientId, (created.get(clientId) ?? 0) + 1);
      return { id: `v-${clientId}`, number: answer.number };
    },
  });
  return { engine, created };
}

afterEach(() => {
  window.localStorage.clear();
  vi.useRealTimers();
});

/** Past the claim of a sender that died mid-send, so that a record left "syncing" is sent again. */
async function afterClaimsExpire<T>(work: () => Promise<T>): Promise<T> {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(Date.now() + SEND_TIMEOUT_MS + CLAIM_MARGIN_MS + 1);
  try {
    return await work();
  } finally {
    vi.useRealTimers();
  }
}

it("recovers from a failure of any single store operation while saving and sending", async () => {
  let runs = 0;
  for (let n = 1; ; n++) {
    window.localStorage.clear();
    const inner = new BrowserStore(window.localStorage);
    const { store, fired } = storeFailingAt(inner, n);
    const server = new ScriptedServer();
    const { engine, created } = countingEngine(server, store);

    const outcomes = await Promise.allSettled([
      engine.start("co-1"),
      engine.enqueueVoucher("co-1", { type: "payment" }, "one"),
      engine.enqueueVoucher("co-1", { type: "receipt" }, "two"),
    ]);
    for (const outcome of outcomes) {
      if (outcome.status === "rejected") expect(outcome.reason).toEqual(new Error("disk I/O error"));
    }
    if (!fired()) break;
    runs += 1;

    // Recovery with a healthy store: the guard is free and the next push sends what waits,
    // once a "syncing" mark left by the failure has expired.
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(Date.now() + SEND_TIMEOUT_MS + CLAIM_MARGIN_MS + 1);
    await engine.push();
    vi.useRealTimers();
    engine.stop();
    const records = await inner.listOutbox("co-1");
    expect(engine.getState()).toMatchObject({ syncing: false, pending: 0 });
    for (const record of records) {
      expect(record, `run ${n}`).toMatchObject({ status: "synced", serverId: `v-${record.clientId}` });
    }
    // A resend of a record left "syncing" reaches the server again with the same client id; the
    // server keeps one voucher per client id, so at most that one extra request is seen.
    for (const [clientId, count] of created) {
      expect(records.some((r) => r.clientId === clientId), `run ${n}`).toBe(true);
      expect(count, `run ${n}`).toBeLessThanOrEqual(2);
    }
  }
  expect(runs).toBeGreaterThan(10);
});

it("keeps one record and one client id for a draft saved again after an unknown outcome, whichever store operation fails", async () => {
  let runs = 0;
  for (let n = 1; ; n++) {
    window.localStorage.clear();
    const inner = new BrowserStore(window.localStorage);
    const server = new ScriptedServer();
    const healthy = countingEngine(server, inner);
    await healthy.engine.start("co-1");
    server.createQueue = [new ApiError(200, "UNREADABLE_ANSWER", "The server's answer could not be read.")];
    const first = await healthy.engine.enqueueVoucher("co-1", { type: "payment", amount: "1" }, "draft");
    expect(first.status).toBe("unknown");

    const { store, fired } = storeFailingAt(inner, n);
    const failing = countingEngine(server, store);
    failing.engine.emit({ online: true });
    const again = await failing.engine
      .enqueueVoucher("co-1", { type: "payment", amount: "2" }, "draft", first.clientId)
      .catch((error: unknown) => error);
    if (again instanceof Error) expect(again).toEqual(new Error("disk I/O error"));
    if (!fired()) {
      healthy.engine.stop();
      break;
    }
    runs += 1;

    // The user presses Ctrl+A once more with the store healthy again; a mark left by the failure
    // expires as a dead sender's would, and the outbox sends what still waits.
    await healthy.engine.enqueueVoucher("co-1", { type: "payment", amount: "3" }, "draft", first.clientId);
    await afterClaimsExpire(() => healthy.engine.push());
    healthy.engine.stop();
    expect(await inner.listOutbox("co-1"), `run ${n}`).toEqual([
      expect.objectContaining({ clientId: first.clientId, status: "synced" }),
    ]);
    expect(new Set(server.bodies.map((body) => body.clientId)), `run ${n}`).toEqual(new Set([first.clientId]));
  }
  expect(runs).toBeGreaterThan(3);
});

const STORES = [
  { name: "BrowserStore", make: (): LocalStore => new BrowserStore(window.localStorage) },
  {
    name: "SqliteStore",
    make: (): LocalStore => {
      sqlite = createSqliteBridge();
      window.hostBridge = sqlite.bridge;
      return new SqliteStore();
    },
  },
];

// A drain of queued records posts the next one while the write that marks the
// last answered one (and claims the one after next) runs; a failure of any
// single store call in it must still be reported, leave no record marked
// before its answer, and lose none.
describe.each(STORES)("a drain on $name", ({ make }) => {
  afterEach(() => {
    delete window.hostBridge;
    sqlite?.close();
    sqlite = null;
  });

  it("recovers from a failure of any single store call while draining queued records", async () => {
    let runs = 0;
    for (let n = 1; ; n++) {
      window.localStorage.clear();
      sqlite?.close();
      const inner = make();
      const server = new ScriptedServer();
      server.networkUp = false;
      const queuing = new SyncEngine({ ...server.deps(inner), events: () => null });
      await queuing.start("co-1");
      for (const label of ["one", "two", "three"]) await queuing.enqueueVoucher("co-1", { type: "payment" }, label);
      queuing.stop();
      server.networkUp = true;

      const queue = (await inner.listAllOutbox()).map((record) => record.clientId);
      const { store, fired } = storeFailingAt(inner, n);
      const { engine, created } = countingEngine(server, store);
      await engine.start("co-1").catch((error: unknown) => expect(error).toEqual(new Error("disk I/O error")));
      if (!fired()) break;
      runs += 1;

      // Sent in the queue's order, each once, and the drain stops at the failure.
      const sent = server.log.filter((line) => line.startsWith("create")).map((line) => line.split(" ")[2]);
      expect(sent, `run ${n}`).toEqual(queue.slice(0, sent.length));
      // Nothing is marked synced without its answer, and nothing sent is left
      // "pending" as if unsent (only "syncing", to be sent again once it expires).
      const left = new Map((await inner.listAllOutbox()).map((record) => [record.clientId, record.status]));
      for (const [clientId, status] of left) {
        if (status === "synced") expect(created.get(clientId), `run ${n}`).toBe(1);
        if (created.has(clientId)) expect(status, `run ${n}`).not.toBe("pending");
      }

      await afterClaimsExpire(() => engine.push());
      engine.stop();
      const records = await inner.listAllOutbox();
      expect(records, `run ${n}`).toHaveLength(3);
      for (const record of records) {
        expect(record, `run ${n}`).toMatchObject({ status: "synced", serverId: `v-${record.clientId}` });
        // Only a record sent and left unmarked by the failure is sent a second time.
        const twice = created.has(record.clientId) && left.get(record.clientId) === "syncing";
        expect(created.get(record.clientId), `run ${n}`).toBe(twice ? 2 : 1);
      }
    }
    expect(runs).toBeGreaterThan(5);
  });
});

// The write after an answer runs while the next POST is out. Three queued
// records a, b, c; the write that marks a (and claims c) is held until b's
// answer is in, then settles or fails, while around b's POST the engine stops
// or the server fails. Over real HTTP: what reached the double, how often, and
// what the outbox holds after the drain and after the next one.
describe.each(STORES)("a write beside the next POST, on $name", ({ make }) => {
  const fresh = freshDemoDoubleEachTest();
  let double: RunningDouble;
  let companyId: string;
  let voucherBody: (amount: string) => Record<string, unknown>;

  beforeEach(() => {
    double = fresh.double();
    ({ companyId, voucherBody } = fresh.demo());
  });

  afterEach(() => {
    delete window.hostBridge;
    sqlite?.close();
    sqlite = null;
  });

  type Label = "a" | "b" | "c";
  const LABELS: Label[] = ["a", "b", "c"];
  const idOf = (label: Label) => `00000000-0000-4000-8000-00000000000${LABELS.indexOf(label) + 1}`;
  const labelOf = (clientId: string) => LABELS.find((label) => idOf(label) === clientId) ?? clientId;

  async function queueThree(store: LocalStore): Promise<void> {
    for (const [i, label] of LABELS.entries()) {
      const createdAt = new Date(Date.UTC(2026, 5, 15, 9, 0, i)).toISOString();
      const clientId = idOf(label);
      await store.enqueue(
        outboxRecord({
          clientId,
          companyId,
          label,
          payload: JSON.stringify({ ...voucherBody(`${200 + i}.00`), clientId }),
          createdAt,
          updatedAt: createdAt,
          origin: new URL(double.url).origin,
        }),
      );
    }
  }

  /** `inner` whose write marking a synced is held until `until` settles, then goes through or fails. */
  function holdingMarkOfA(inner: LocalStore, until: Promise<void>, fail: boolean, events: string[]): LocalStore {
    const held = async <T>(write: () => Promise<T>): Promise<T> => {
      events.push("mark a");
      await until;
      if (fail) {
        events.push("mark a failed");
        throw new Error("disk I/O error");
      }
      const done = await write();
      events.push("marked a");
      return done;
    };
    return new Proxy(inner, {
      get(target, name, receiver) {
        const value = Reflect.get(target, name, receiver) as unknown;
        if (typeof value !== "function") return value;
        const call = (...args: unknown[]) => (value as (...a: unknown[]) => Promise<unknown>).apply(target, args);
        return (...args: unknown[]) => {
          const isMark =
            args[0] === idOf("a") &&
            (name === "markSyncedAndClaim" || (name === "updateOutbox" && (args[1] as OutboxPatch).status === "synced"));
          return isMark ? held(() => call(...args)) : call(...args);
        };
      },
    });
  }

  type Around = "nothing" | "stop" | "drop" | "refuse";
  /** What every case sees first: b is posted at once on a's answer, beside a's mark, which outlasts b's POST. */
  const UP_TO_B = ["post a", "answered a", "post b", "mark a", "answered b"];
  /** Each record's status, with its attempts after a slash where they matter, in the order a, b, c. */
  const states = (records: OutboxRecord[]) =>
    LABELS.map((label) => {
      const record = records.find((r) => labelOf(r.clientId) === label)!;
      return record.status === "synced" || record.status === "syncing" ? record.status : `${record.status}/${record.attempts}`;
    }).join(" ");

  // name, the mark of a, what happens around b's POST, the events after b's answer, the outbox
  // after the drain, POSTs of a, b and c by the end of the next drain, and the outbox then.
  it.each<[string, "slow" | "fails", Around, string[], string, number[], string]>([
    ["a slow mark: c waits for it, then all go once", "slow", "nothing", ["marked a", "post c", "answered c"], "synced synced synced", [1, 1, 1], "synced synced synced"],
    ["a failed mark: reported, b's answer still noted, c not sent; only a goes again", "fails", "nothing", ["mark a failed"], "syncing synced pending/0", [2, 1, 1], "synced synced synced"],
    ["a stop while b's POST and a's mark are out: nothing more is sent, c waits unclaimed", "slow", "stop", ["marked a"], "synced synced pending/0", [1, 1, 1], "synced synced synced"],
    ["b's POST dropped while a's mark runs: b and c wait, c never tried", "slow", "drop", ["marked a"], "synced pending/1 pending/0", [1, 2, 1], "synced synced synced"],
    ["b refused while a's mark runs: b in conflict, c still sent once", "slow", "refuse", ["marked a", "post c", "answered c"], "synced conflict/1 synced", [1, 1, 1], "synced conflict/1 synced"],
  ])("%s", async (_, mark, around, then, after, posts, final) => {
    const fail = mark === "fails";
    const expectedEvents = [...UP_TO_B, ...then];
    const inner = make();
    await queueThree(inner);
    const events: string[] = [];
    const bAnswered = deferred();
    // Held past b's answer by a timer, so the mark is still running when the answer is in. Not a
    // race with a busy machine: both stores here answer without waiting for I/O, so the engine
    // notes b's answer in promise callbacks, which all run before any timer does.
    const markHeld = bAnswered.promise.then(() => new Promise<void>((resolve) => setTimeout(resolve, 20)));
    const store = holdingMarkOfA(inner, markHeld, fail, events);
    const engine: SyncEngine = new SyncEngine({
      store: () => store,
      events: () => null,
      networkAvailable: () => true,
      createVoucher: async (body, forCompany, signal) => {
        const label = labelOf(String(body.clientId));
        events.push(`post ${label}`);
        if (label === "b" && around === "drop") await double.control.fault("POST /v1/vouchers", { drop: true, times: 1 });
        if (label === "b" && around === "refuse") {
          await double.control.fault("POST /v1/vouchers", { status: 422, code: "CONFLICT", message: "Number taken", times: 1 });
        }
        const sending = defaultSyncEngineDeps.createVoucher(body, forCompany, signal);
        if (label === "b" && around === "stop") engine.stop();
        try {
          return await sending;
        } finally {
          events.push(`answered ${label}`);
          if (label === "b") bAnswered.resolve();
        }
      },
    });

    const drained = engine.start(companyId);
    if (fail) await expect(drained).rejects.toThrow("disk I/O error");
    else await drained;
    engine.stop();
    expect(events).toEqual(expectedEvents);
    const postedNow = (await double.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
    expect(postedNow.map((e) => labelOf(String(JSON.parse(e.body).clientId)))).toEqual(
      expectedEvents.filter((e) => e.startsWith("post ")).map((e) => e.slice(5)),
    );
    expect(states(await inner.listAllOutbox())).toBe(after);

    // The next drain, by a healthy engine once any crash-left claim has expired.
    await double.control.clearFaults();
    const next = new SyncEngine({ store: () => inner, events: () => null, networkAvailable: () => true });
    await afterClaimsExpire(() => next.start(companyId));
    next.stop();
    const posted = (await double.control.log())
      .filter((e) => e.method === "POST" && e.path === "/v1/vouchers")
      .map((e) => labelOf(String(JSON.parse(e.body).clientId)));
    expect(LABELS.map((label) => posted.filter((p) => p === label).length)).toEqual(posts);
    const done = await inner.listAllOutbox();
    expect(states(done)).toBe(final);
    expect(done.every((r) => r.status !== "synced" || r.serverId)).toBe(true);
  });
});
