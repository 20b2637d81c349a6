// Fails the N-th operation of the local store for N = 1, 2, ... until no fault
// fires, while vouchers are saved and pushed; after each run the outbox must
// recover: every stored record is sent once it can be, none is created twice on
// the server, and the sending guard is free.
import { afterEach, describe, expect, it, vi } from "vitest";
import { BrowserStore } from "./browserStore";
import { SqliteStore } from "./sqliteStore";
import { CLAIM_MARGIN_MS, SEND_TIMEOUT_MS, SyncEngine } from "./syncEngine";
import { ScriptedServer } from "./testing/scriptedServer";
import { createSqliteBridge, type SqliteBridgeStandIn } from "./testing/sqliteBridge";
import type { LocalStore } from "./types";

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

// A drain of queued records marks each sent one and claims the next in one
// write where the store can; a failure of any single store call in it must
// still be reported, leave no record marked before its answer, and lose none.
describe.each([
  { name: "BrowserStore", make: () => new BrowserStore(window.localStorage) },
  {
    name: "SqliteStore",
    make: () => {
      sqlite = createSqliteBridge();
      window.hostBridge = sqlite.bridge;
      return new SqliteStore();
    },
  },
])("a drain on $name", ({ make }) => {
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

      const { store, fired } = storeFailingAt(inner, n);
      const { engine, created } = countingEngine(server, store);
      await engine.start("co-1").catch((error: unknown) => expect(error).toEqual(new Error("disk I/O error")));
      if (!fired()) break;
      runs += 1;

      // Nothing is marked synced without its answer, and nothing sent is left
      // "pending" as if unsent (only "syncing", to be sent again once it expires).
      for (const record of await inner.listAllOutbox()) {
        if (record.status === "synced") expect(created.get(record.clientId), `run ${n}`).toBe(1);
        if (created.has(record.clientId)) expect(record.status, `run ${n}`).not.toBe("pending");
      }

      vi.useFakeTimers({ toFake: ["Date"] });
      vi.setSystemTime(Date.now() + SEND_TIMEOUT_MS + CLAIM_MARGIN_MS + 1);
      await engine.push();
      vi.useRealTimers();
      engine.stop();
      const records = await inner.listAllOutbox();
      expect(records, `run ${n}`).toHaveLength(3);
      for (const record of records) {
        expect(record, `run ${n}`).toMatchObject({ status: "synced", serverId: `v-${record.clientId}` });
        expect(created.get(record.clientId), `run ${n}`).toBeLessThanOrEqual(2);
      }
    }
    expect(runs).toBeGreaterThan(5);
  });
});
