import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError, NETWORK_ERROR_MESSAGE } from "@/api";
import { BrowserStore } from "./browserStore";
import {
  PROBE_INTERVAL_MS,
  PROBE_TIMEOUT_MS,
  PULL_INTERVAL_MS,
  SEND_TIMEOUT_MS,
  STORE_WRITE_TIMEOUT_MS,
  CLAIM_MARGIN_MS,
  SYNC_STATUS_DOT,
  SyncEngine,
  isRetryableStatus,
  newClientId,
} from "./syncEngine";
import { useSyncStatus } from "./useSyncStatus";
import { ledger, outboxRecord } from "./testing/records";
import { ScriptedServer, deferred, emptyPull, failingStore, unreachable } from "./testing/scriptedServer";
import type { LocalStore, OutboxClaim, SyncedPatch } from "./types";

const HEALTH = "GET http://server.test/health";

let store: BrowserStore;
let server: ScriptedServer;
let engine: SyncEngine;

function makeEngine(over: LocalStore = store) {
  engine = new SyncEngine(server.deps(over));
  return engine;
}

/** Queues a record directly in the store, as an earlier run of the page left it. */
async function queued(clientId: string, minute: number, over: Parameters<typeof outboxRecord>[0] = {}) {
  const createdAt = new Date(Date.UTC(2026, 3, 1, 9, minute)).toISOString();
  await store.enqueue(outboxRecord({ clientId, createdAt, updatedAt: createdAt, ...over }));
}

const record = async (clientId: string) => (await store.listOutbox("co-1")).find((r) => r.clientId === clientId);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-04-01T10:00:00.000Z"));
  store = new BrowserStore(window.localStorage);
  server = new ScriptedServer();
  makeEngine();
});

afterEach(() => {
  engine.stop();
  window.localStorage.clear();
  vi.useRealTimers();
});

describe("start and the probe", () => {
  it("probes twice, then pulls, then sends the waiting records oldest first", async () => {
    await queued("second", 5);
    await queued("first", 1, { status: "syncing" });
    await engine.start("co-1");
    expect(server.log).toEqual([HEALTH, HEALTH, "pull co-1 since=null", "create co-1 first", "create co-1 second"]);
    expect(engine.getState()).toEqual({
      online: true,
      syncing: false,
      pending: 0,
      lastSyncAt: "2026-04-01T10:00:00.000Z",
      held: 0,
    });
    expect(await record("first")).toMatchObject({ status: "synced", serverId: "v-1", serverNumber: "PAY/1" });
  });

  it.each([
    ["answered 503", [503], 0],
    ["refused by the network", ["down"], 0],
    ["hanging (abandoned after four seconds)", ["hang"], PROBE_TIMEOUT_MS],
  ] as const)("counts the server as unreachable when its health check is %s", async (_, answers, waited) => {
    server.healthQueue = [...answers];
    const probing = engine.probe();
    let answer: boolean | undefined;
    void probing.then((a) => (answer = a));
    if (waited) {
      await vi.advanceTimersByTimeAsync(waited - 1);
      expect(answer).toBeUndefined();
    }
    await vi.advanceTimersByTimeAsync(1);
    expect(answer).toBe(false);
    expect(engine.getState().online).toBe(false);
    expect(server.aborted).toBe(answers[0] === "hang" ? 1 : 0);
  });

  it("makes no request while the platform has no network, and queues saves without sending", async () => {
    server.networkUp = false;
    expect(await engine.probe()).toBe(false);
    await engine.start("co-1");
    const result = await engine.enqueueVoucher("co-1", { type: "payment" }, "Payment · ₹10.00");
    expect(result).toEqual({ status: "queued", clientId: expect.any(String) });
    expect(server.log).toEqual([]);
    expect(engine.getState()).toMatchObject({ online: false, pending: 1 });
  });

  it("sends waiting records when a periodic probe finds the server back, without any action of the user", async () => {
    server.healthDefault = "down";
    await engine.start("co-1");
    await engine.enqueueVoucher("co-1", { type: "payment" }, null);
    expect(engine.getState()).toMatchObject({ online: false, pending: 1 });

    server.healthDefault = 200;
    server.log.length = 0;
    await vi.advanceTimersByTimeAsync(PROBE_INTERVAL_MS);
    expect(server.log).toEqual([HEALTH, HEALTH, "pull co-1 since=null", expect.stringMatching(/^create co-1 /)]);
    expect(engine.getState()).toMatchObject({ online: true, pending: 0 });
  });

  it("starts no synchronisation from periodic probes while nothing waits, even when the pull is refused", async () => {
    server.pullQueue = [new ApiError(403, "FORBIDDEN", "No access")];
    await engine.start("co-1");
    server.log.length = 0;
    await vi.advanceTimersByTimeAsync(PROBE_INTERVAL_MS * 3);
    expect(server.log).toEqual([HEALTH, HEALTH, HEALTH]);
  });

  it("resends a record refused for a passing reason at the next periodic probe while the server stays reachable", async () => {
    await engine.start("co-1");
    server.createQueue = [new ApiError(500, "INTERNAL", "Request failed with status 500")];
    const saved = await engine.enqueueVoucher("co-1", { type: "payment" }, null);
    expect(saved.status).toBe("queued");
    expect(await record(saved.clientId)).toMatchObject({ status: "pending", attempts: 1 });

    server.log.length = 0;
    await vi.advanceTimersByTimeAsync(PROBE_INTERVAL_MS);
    expect(server.log).toEqual([HEALTH, HEALTH, "pull co-1 since=null", `create co-1 ${saved.clientId}`]);
    expect(await record(saved.clientId)).toMatchObject({ status: "synced", attempts: 1 });
  });

  it("follows the window's online and offline events", async () => {
    await engine.start("co-1");
    window.dispatchEvent(new Event("offline"));
    expect(engine.getState().online).toBe(false);
    server.log.length = 0;
    window.dispatchEvent(new Event("online"));
    await vi.advanceTimersByTimeAsync(0);
    expect(server.log).toEqual([HEALTH, HEALTH, "pull co-1 since=null"]);
    expect(engine.getState().online).toBe(true);
  });
});

describe("pull", () => {
  it("mirrors the answer, keeps its cursor for the next pull, and pulls every five minutes only while online", async () => {
    server.pullQueue = [
      {
        ledgers: [ledger("l1", "Cash")],
        accountGroups: [{ id: "g1", name: "Cash-in-Hand", parentId: null, nature: "assets" }],
        voucherTypes: [{ id: "t1", name: "Payment", baseType: "payment" }],
        cursor: "cur-1",
      },
    ];
    await engine.start("co-1");
    expect(await store.getLedgers("co-1")).toEqual([ledger("l1", "Cash")]);
    expect(await store.getAccountGroups("co-1")).toHaveLength(1);
    expect(await store.getVoucherTypes("co-1")).toHaveLength(1);
    for (const entity of ["ledgers", "accountGroups", "voucherTypes"]) {
      expect(await store.getCursor("co-1", entity)).toBe("cur-1");
    }

    server.log.length = 0;
    server.healthDefault = "down";
    await vi.advanceTimersByTimeAsync(PULL_INTERVAL_MS);
    expect(server.log.filter((line) => line.startsWith("pull"))).toEqual([]);

    server.healthDefault = 200;
    server.healthQueue = [];
    await engine.probe();
    await vi.advanceTimersByTimeAsync(PULL_INTERVAL_MS);
    expect(server.log).toContain("pull co-1 since=cur-1");
  });

  it("writes nothing for an empty answer but still counts the server reachable", async () => {
    const writes = vi.spyOn(store, "write");
    await engine.start("co-1");
    engine.emit({ online: false });
    server.pullQueue = [emptyPull()];
    await engine.pull();
    expect(writes).not.toHaveBeenCalled();
    expect(engine.getState().online).toBe(true);
  });

  it("gives up a mirror write that never settles, writes no cursor, and pulls again later", async () => {
    await engine.start("co-1");
    const stuck = vi.spyOn(store, "applyPull").mockReturnValueOnce(new Promise<void>(() => {}));
    server.pullQueue = [{ ledgers: [ledger("l1", "Cash")], accountGroups: [], voucherTypes: [], cursor: "cur-9" }];
    const pulling = engine.pull();
    await vi.advanceTimersByTimeAsync(STORE_WRITE_TIMEOUT_MS);
    await pulling;
    expect(await store.getCursor("co-1", "ledgers")).not.toBe("cur-9");

    stuck.mockRestore();
    server.pullQueue = [{ ledgers: [ledger("l1", "Cash")], accountGroups: [], voucherTypes: [], cursor: "cur-9" }];
    await engine.pull();
    expect(await store.getLedgers("co-1")).toEqual([ledger("l1", "Cash")]);
    expect(await store.getCursor("co-1", "ledgers")).toBe("cur-9");
  });

  it.each([
    [new ApiError(503, "INTERNAL", "down"), false],
    [unreachable(), false],
    [new ApiError(422, "VALIDATION", "bad cursor"), true],
  ])("after a refused pull (%s) counts the server reachable: %s", async (error, online) => {
    await engine.start("co-1");
    server.pullQueue = [error];
    await engine.pull();
    expect(engine.getState().online).toBe(online);
  });
});

describe("push", () => {
  beforeEach(async () => {
    await engine.start("co-1");
    server.log.length = 0;
  });

  it("stops at the first record refused for a passing reason and leaves the others untried", async () => {
    await queued("r1", 1);
    await queued("r2", 2);
    await queued("r3", 3);
    server.createQueue = [new ApiError(500, "INTERNAL", "Request failed with status 500")];
    await engine.push();
    expect(server.log).toEqual(["create co-1 r1"]);
    expect(await record("r1")).toMatchObject({
      status: "pending",
      attempts: 1,
      lastError: "Request failed with status 500",
    });
    expect(await record("r2")).toMatchObject({ status: "pending", attempts: 0 });
    expect(engine.getState()).toMatchObject({ online: true, pending: 3, lastSyncAt: "2026-04-01T10:00:00.000Z" });
  });

  it("refuses a record for good with the server's code and message, or as unexpected when its payload is broken, and goes on", async () => {
    await queued("dup", 1);
    await queued("broken", 2, { payload: "{not json" });
    await queued("fine", 3);
    server.createQueue = [new ApiError(422, "CONFLICT", "Voucher number PAY/7 already exists")];
    await engine.push();
    expect(server.log).toEqual(["create co-1 dup", "create co-1 fine"]);
    expect(await record("dup")).toMatchObject({
      status: "conflict",
      attempts: 1,
      lastError: "CONFLICT: Voucher number PAY/7 already exists",
    });
    expect(await record("broken")).toMatchObject({ status: "conflict", attempts: 1, lastError: "Unexpected error" });
    expect(await record("fine")).toMatchObject({ status: "synced" });
    expect(engine.getState().pending).toBe(0);
  });

  it("sends the record's own company, its client id in the body, and nothing at all when sending is already running", async () => {
    await queued("r1", 1, { payload: JSON.stringify({ type: "journal", narration: "x" }) });
    server.gate = deferred();
    const first = engine.push();
    await vi.advanceTimersByTimeAsync(0);
    expect(engine.getState().syncing).toBe(true);
    await engine.push();
    server.gate.resolve();
    await first;
    expect(server.log).toEqual(["create co-1 r1"]);
    expect(server.bodies).toEqual([{ type: "journal", narration: "x", clientId: "r1" }]);
    expect(engine.getState().syncing).toBe(false);
  });

  it("abandons a send without answer after thirty seconds as unreachable, so later saves are not blocked", async () => {
    await queued("r1", 1);
    server.createQueue = ["hang"];
    const pushing = engine.push();
    await vi.advanceTimersByTimeAsync(SEND_TIMEOUT_MS);
    await pushing;
    expect(await record("r1")).toMatchObject({ status: "pending", attempts: 1 });
    expect(engine.getState()).toMatchObject({ online: false, syncing: false });

    engine.emit({ online: true });
    const saved = await engine.enqueueVoucher("co-1", { type: "payment" }, null);
    expect(saved.status).toBe("synced");
  });

  it("passes on a failure of the store after releasing the guard, leaving the last sync time", async () => {
    await queued("r1", 1);
    const broken = new Set<keyof LocalStore>(["claimOutbox"]);
    makeEngine(failingStore(store, broken));
    engine.emit({ online: true });
    await engine.start("co-1").catch(() => {});
    const before = engine.getState().lastSyncAt;
    await expect(engine.push()).rejects.toThrow("disk I/O error");
    expect(engine.getState()).toMatchObject({ syncing: false, lastSyncAt: before, pending: 1 });
    broken.clear();
    await engine.push();
    expect(await record("r1")).toMatchObject({ status: "synced" });
  });
});

describe("saving a voucher", () => {
  beforeEach(async () => {
    await engine.start("co-1");
    server.log.length = 0;
  });

  it.each([
    ["accepted", [], { status: "synced", serverId: "v-1", serverNumber: "PAY/1" }, { status: "synced", attempts: 0 }, true],
    ["refused", [new ApiError(422, "UNBALANCED_VOUCHER", "Dr and Cr differ")], { status: "conflict", error: "UNBALANCED_VOUCHER: Dr and Cr differ" }, { status: "conflict", attempts: 1 }, true],
    ["unanswered, the server gone", ["down"], { status: "queued" }, { status: "pending", attempts: 1 }, false],
    ["unanswered, the server still there", ["down"], { status: "unknown", error: NETWORK_ERROR_MESSAGE }, { status: "pending", attempts: 1 }, true],
  ] as const)("sends at once while online and answers from the stored record when %s", async (name, answers, result, stored, online) => {
    server.createQueue = [...answers];
    if (name.endsWith("gone")) server.healthDefault = "down";
    const body = { type: "payment", entries: [] };
    const saved = await engine.enqueueVoucher("co-1", body, "Payment · ₹10.00");
    expect(saved).toEqual({ clientId: saved.clientId, ...result });
    expect(saved.clientId).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(body).toEqual({ type: "payment", entries: [] });
    expect(await record(saved.clientId)).toMatchObject({ ...stored, label: "Payment · ₹10.00", op: "create_voucher" });
    expect(engine.getState().online).toBe(online);
  });

  // A changed draft under an id the server may already hold is answered with the first voucher:
  // the answer is then no proof that the changes were saved, and the result says so.
  it.each([
    ["refused", new ApiError(422, "UNBALANCED_VOUCHER", "Dr and Cr differ"), "conflict", false],
    ["answered unreadably", new ApiError(200, "UNREADABLE_ANSWER", "The server's answer could not be read."), "unknown", true],
    ["left without answer while the server stays reachable", "down" as const, "unknown", true],
  ] as const)("keeps one record per draft: a draft %s and saved again goes out under its first id", async (_, first, told, unconfirmed) => {
    server.createQueue = [first];
    const saved = await engine.enqueueVoucher("co-1", { type: "payment", amount: "10.00" }, "Payment · ₹10.00");
    expect(saved.status).toBe(told);
    const again = await engine.enqueueVoucher("co-1", { type: "payment", amount: "12.00" }, "Payment · ₹12.00", saved.clientId);
    expect(again).toMatchObject({ status: "synced", clientId: saved.clientId });
    expect(again.status === "synced" && again.changesUnconfirmed === true).toBe(unconfirmed);
    expect(server.bodies).toEqual([
      { type: "payment", amount: "10.00", clientId: saved.clientId },
      { type: "payment", amount: "12.00", clientId: saved.clientId },
    ]);
    expect(await store.listOutbox("co-1")).toEqual([
      expect.objectContaining({ clientId: saved.clientId, status: "synced", label: "Payment · ₹12.00", attempts: 1 }),
    ]);
  });

  it("does not doubt a draft saved again unchanged after an unknown outcome", async () => {
    server.createQueue = [new ApiError(200, "UNREADABLE_ANSWER", "x")];
    const saved = await engine.enqueueVoucher("co-1", { type: "payment", amount: "10.00" }, null);
    const again = await engine.enqueueVoucher("co-1", { type: "payment", amount: "10.00" }, null, saved.clientId);
    expect(again).toEqual({ status: "synced", clientId: saved.clientId, serverId: "v-1", serverNumber: "PAY/1" });
  });

  it("tells a changed draft whose first form a push has meanwhile sent that its changes are not confirmed, sending nothing more", async () => {
    server.createQueue = ["down"];
    const saved = await engine.enqueueVoucher("co-1", { type: "payment", amount: "10.00" }, null);
    expect(saved.status).toBe("unknown");
    await engine.push();
    expect(await record(saved.clientId)).toMatchObject({ status: "synced" });
    const again = await engine.enqueueVoucher("co-1", { type: "payment", amount: "12.00" }, null, saved.clientId);
    expect(again).toMatchObject({ status: "synced", serverNumber: "PAY/1", changesUnconfirmed: true });
    expect(server.bodies.map((b) => b.amount)).toEqual(["10.00", "10.00"]);
  });

  it("tells a save left without answer until the deadline as unknown, and sends the draft again under its id", async () => {
    server.createQueue = ["hang"];
    const saving = engine.enqueueVoucher("co-1", { type: "payment" }, null);
    await vi.advanceTimersByTimeAsync(SEND_TIMEOUT_MS - 1);
    expect(await record(server.bodies[0].clientId as string)).toMatchObject({ status: "syncing" });
    await vi.advanceTimersByTimeAsync(1);
    const saved = await saving;
    expect(saved).toMatchObject({ status: "unknown", clientId: server.bodies[0].clientId });
    expect(await record(saved.clientId)).toMatchObject({ status: "pending", attempts: 1 });
    expect(await engine.enqueueVoucher("co-1", { type: "payment" }, null, saved.clientId)).toMatchObject({ status: "synced" });
    expect(server.bodies.map((body) => body.clientId)).toEqual([saved.clientId, saved.clientId]);
  });

  it("queues a draft saved again while offline in its one record, sending nothing", async () => {
    server.createQueue = [new ApiError(200, "UNREADABLE_ANSWER", "x")];
    const saved = await engine.enqueueVoucher("co-1", { type: "payment" }, null);
    engine.emit({ online: false });
    const again = await engine.enqueueVoucher("co-1", { type: "receipt" }, null, saved.clientId);
    expect(again).toEqual({ status: "queued", clientId: saved.clientId });
    expect(server.bodies.length).toBe(1);
    expect(await store.listOutbox("co-1")).toEqual([
      expect.objectContaining({ clientId: saved.clientId, status: "pending", payload: JSON.stringify({ type: "receipt", clientId: saved.clientId }) }),
    ]);
  });

  it("reports a voucher the server took as saved, with its number, when only the local mark failed; later pushes send it with the same id", async () => {
    const broken = new Set<keyof LocalStore>(["updateOutbox"]);
    makeEngine(failingStore(store, broken));
    await engine.start("co-1");
    server.log.length = 0;
    const saved = await engine.enqueueVoucher("co-1", { type: "payment" }, null);
    expect(saved).toEqual({
      status: "synced",
      clientId: saved.clientId,
      serverId: "v-1",
      serverNumber: "PAY/1",
      localError: "disk I/O error",
    });
    expect(server.log).toEqual([`create co-1 ${saved.clientId}`]);
    broken.clear();
    vi.setSystemTime(Date.now() + SEND_TIMEOUT_MS + CLAIM_MARGIN_MS + 1);
    await engine.push();
    expect(server.log).toEqual([`create co-1 ${saved.clientId}`, `create co-1 ${saved.clientId}`]);
    expect(server.bodies.map((b) => b.clientId)).toEqual([saved.clientId, saved.clientId]);
  });

  it("waits for a running push and then sends the new record once", async () => {
    await queued("old", 1);
    server.gate = deferred();
    const pushing = engine.push();
    const saving = engine.enqueueVoucher("co-1", { type: "receipt" }, null);
    await vi.advanceTimersByTimeAsync(0);
    expect(server.log).toEqual(["create co-1 old"]);
    server.gate.resolve();
    server.gate = null;
    const [, saved] = await Promise.all([pushing, saving]);
    expect(server.log).toEqual(["create co-1 old", `create co-1 ${saved.clientId}`]);
    expect(saved).toMatchObject({ status: "synced", serverNumber: "PAY/2" });
  });

  it("does not send again a record that a push started in the meantime has already sent", async () => {
    const saving = engine.enqueueVoucher("co-1", { type: "receipt" }, null);
    const pushing = engine.push();
    const [saved] = await Promise.all([saving, pushing]);
    expect(server.log).toEqual([`create co-1 ${saved.clientId}`]);
    expect(saved).toMatchObject({ status: "synced", serverNumber: "PAY/1" });
  });

  it("sends a voucher of another company with that company's header", async () => {
    const saved = await engine.enqueueVoucher("co-2", { type: "sales" }, null);
    expect(server.log).toEqual([`create co-2 ${saved.clientId}`]);
    expect(saved.status).toBe("synced");
    expect(await engine.listOutbox()).toEqual([]);
  });
});

describe("whose records go", () => {
  const asha = { id: "u-asha", email: "asha@firm.in" };
  const ravi = { id: "u-ravi", email: "ravi@firm.in" };
  const of = (user: { id: string; email: string }) => ({ userId: user.id, userEmail: user.email, origin: "http://server.test" });
  const creates = () => server.log.filter((line) => line.startsWith("create"));

  it("sends only the signed-in user's records; another's are held, counted, and go once when that user is back", async () => {
    await queued("asha-1", 1, of(asha));
    await queued("ravi-1", 2, of(ravi));
    await queued("asha-2", 3, of(asha));

    await engine.start("co-1", undefined, ravi);
    expect(creates()).toEqual(["create co-1 ravi-1"]);
    expect(engine.getState()).toMatchObject({ pending: 0, held: 2 });
    expect(await record("asha-1")).toMatchObject({ status: "pending", attempts: 0 });
    expect(await engine.waitingToSend()).toBe(0);

    // Ravi saves while Asha's records wait: his goes at once, under his name; the probes that follow send nothing of hers.
    const saved = await engine.enqueueVoucher("co-1", { type: "payment" }, null);
    expect(await record(saved.clientId)).toMatchObject({ status: "synced", userId: ravi.id, userEmail: ravi.email });
    await vi.advanceTimersByTimeAsync(PROBE_INTERVAL_MS * 2);
    expect(creates()).toEqual(["create co-1 ravi-1", `create co-1 ${saved.clientId}`]);

    engine.stop();
    await engine.start("co-1", undefined, asha);
    await vi.advanceTimersByTimeAsync(PROBE_INTERVAL_MS * 2);
    expect(creates()).toEqual(["create co-1 ravi-1", `create co-1 ${saved.clientId}`, "create co-1 asha-1", "create co-1 asha-2"]);
    expect(engine.getState()).toMatchObject({ pending: 0, held: 0 });
  });

  it("counts what signing out would leave: the user's waiting records, not another's nor refused ones", async () => {
    await engine.start("co-1", undefined, asha);
    server.createQueue = ["down", "down", "down", "down"];
    await queued("asha-1", 1, of(asha));
    await queued("asha-2", 2, { ...of(asha), status: "syncing" });
    await queued("asha-refused", 3, { ...of(asha), status: "conflict" });
    await queued("ravi-1", 4, of(ravi));
    expect(await engine.waitingToSend()).toBe(2);
  });

  it("gives records from before users were recorded to the first user to sign in, who sends them; the next user does not", async () => {
    await queued("legacy", 1);
    await engine.start("co-1", undefined, asha);
    expect(creates()).toEqual(["create co-1 legacy"]);
    expect(await record("legacy")).toMatchObject({ userId: asha.id, userEmail: asha.email, status: "synced" });

    await queued("legacy-late", 2, { origin: "http://server.test", userId: asha.id, userEmail: asha.email });
    server.log.length = 0;
    engine.stop();
    await engine.start("co-1", undefined, ravi);
    expect(creates()).toEqual([]);
    expect(engine.getState().held).toBe(1);
  });
});

describe("retry, discard and the outbox list", () => {
  it("lists nothing before any start", async () => {
    await queued("r1", 1);
    expect(await engine.listOutbox()).toEqual([]);
  });

  it("retry keeps the attempts and pushes without probing; discard removes and lowers the count", async () => {
    await engine.start("co-1");
    await queued("refused", 1, { status: "conflict", attempts: 2, lastError: "CONFLICT: dup" });
    await queued("waiting", 2, { status: "pending" });
    server.createQueue = ["down"];
    server.log.length = 0;
    await engine.retry("refused");
    expect(server.log).toEqual(["create co-1 refused"]);
    expect(await record("refused")).toMatchObject({ status: "pending", attempts: 3, lastError: expect.any(String) });
    expect(engine.getState().pending).toBe(2);

    await engine.discard("waiting");
    expect(engine.getState().pending).toBe(1);
    expect((await engine.listOutbox(["pending", "syncing", "conflict"])).map((r) => r.clientId)).toEqual(["refused"]);
  });
});

describe("state for the screens", () => {
  it("tells subscribers at once and on every change, and derives the status shown", async () => {
    const seen: boolean[] = [];
    const off = engine.subscribe((state) => seen.push(state.syncing));
    engine.emit({});
    off();
    engine.emit({ syncing: true });
    expect(seen).toEqual([false, false]);
    engine.emit({ syncing: false });

    const { result } = renderHook(() => useSyncStatus(engine));
    expect(result.current.status).toBe("online");
    act(() => engine.emit({ pending: 2 }));
    expect(result.current).toMatchObject({ status: "syncing", pending: 2 });
    act(() => engine.emit({ online: false }));
    expect(result.current.status).toBe("offline");
  });

  it("counts the waiting records of the company it works for, also when an older count answers last", async () => {
    await queued("a1", 1);
    await queued("a2", 2);
    await queued("b1", 3, { companyId: "co-2" });
    // The cache database may answer commands in any order: the count for the
    // company left behind arrives after the one for the new company.
    const late = deferred();
    const slow: LocalStore = Object.assign(Object.create(store) as LocalStore, {
      pendingCount: async (companyId: string) => {
        if (companyId === "co-1") await late.promise;
        return store.pendingCount(companyId);
      },
    });
    server.networkUp = false;
    makeEngine(slow);
    const first = engine.start("co-1");
    await engine.start("co-2");
    expect(engine.getState().pending).toBe(1);
    late.resolve();
    await first;
    expect(engine.getState().pending).toBe(1);
  });

  it("tells passing failures from final ones and makes version 4 ids", () => {
    const retryable = [0, 401, 408, 429, 500, 503, 599].every(isRetryableStatus);
    const final = [400, 403, 404, 409, 422].some(isRetryableStatus);
    expect([retryable, final]).toEqual([true, false]);
    const ids = new Set(Array.from({ length: 50 }, newClientId));
    expect(ids.size).toBe(50);
  });
});

describe("figures", () => {
  it("keeps the timings and dot colours the screens and the server rely on", () => {
    expect({ PROBE_INTERVAL_MS, PULL_INTERVAL_MS, PROBE_TIMEOUT_MS, SEND_TIMEOUT_MS, CLAIM_MARGIN_MS }).toEqual({
      PROBE_INTERVAL_MS: 30_000,
      PULL_INTERVAL_MS: 300_000,
      PROBE_TIMEOUT_MS: 4_000,
      SEND_TIMEOUT_MS: 30_000,
      CLAIM_MARGIN_MS: 30_000,
    });
    expect(SYNC_STATUS_DOT).toEqual({ online: "bg-credit", offline: "bg-muted-foreground", syncing: "bg-primary" });
  });
});

describe("a drain that marks and claims in one write", () => {
  /** The browser store with the one-write step, run as its two parts; `during` runs first. */
  function markingStore(during: () => void = () => {}): LocalStore & { marks: string[] } {
    const marks: string[] = [];
    return Object.assign(Object.create(store) as LocalStore, {
      marks,
      async markSyncedAndClaim(clientId: string, synced: SyncedPatch, next: OutboxClaim) {
        during();
        marks.push(`${clientId}+${next.clientId}`);
        await store.updateOutbox(clientId, { status: "synced", ...synced, lastError: null });
        return store.claimOutbox(next.clientId, next.staleBefore, next.now);
      },
    });
  }

  it("claims the first two records alone, then each record after next with the mark of the last answered", async () => {
    for (const [clientId, minute] of [["a", 1], ["b", 2], ["c", 3], ["d", 4]] as const) await queued(clientId, minute);
    const marking = markingStore();
    const claims = vi.spyOn(marking, "claimOutbox");
    makeEngine(marking);
    await engine.start("co-1");
    expect(server.log.filter((line) => line.startsWith("create"))).toEqual(["create co-1 a", "create co-1 b", "create co-1 c", "create co-1 d"]);
    // b's claim runs beside a's POST; c's rides on a's mark, d's on b's; c and d are marked alone.
    expect(claims.mock.calls.map(([clientId]) => clientId)).toEqual(["a", "b"]);
    expect(marking.marks).toEqual(["a+c", "b+d"]);
    expect((await store.listOutbox("co-1", ["synced"])).map((r) => r.clientId)).toEqual(["a", "b", "c", "d"]);
  });

  it("sends nothing more once stopped during a mark, and puts the record that mark claimed back to wait", async () => {
    for (const [clientId, minute] of [["a", 1], ["b", 2], ["c", 3], ["d", 4]] as const) await queued(clientId, minute);
    // The mark of a (claiming c) runs while b's POST is out; the stop comes inside it.
    const marking = markingStore(() => engine.stop());
    makeEngine(marking);
    await engine.start("co-1");
    expect(server.log.filter((line) => line.startsWith("create"))).toEqual(["create co-1 a", "create co-1 b"]);
    expect(marking.marks).toEqual(["a+c"]);
    expect(await record("a")).toMatchObject({ status: "synced" });
    expect(await record("b")).toMatchObject({ status: "synced" });
    expect(await record("c")).toMatchObject({ status: "pending" });
    expect(await record("d")).toMatchObject({ status: "pending" });
  });
});
