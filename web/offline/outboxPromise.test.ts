// The outbox's promise over real HTTP, with the double's clientId
// de-duplication off so that every duplicate the client sends shows up as a
// second voucher: each record reaches its own server exactly once, or stays
// visible until it does.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { SESSION_EXPIRED_EVENT, authApi, localSettings } from "@/api";
import { startDouble, type RunningDouble } from "../../double/server";
import type { LogEntry } from "../../double/control";
import { BrowserStore } from "./browserStore";
import { SqliteStore } from "./sqliteStore";
import { CLAIM_MARGIN_MS, SEND_TIMEOUT_MS, SyncEngine, UNREADABLE_ANSWER_ERROR } from "./syncEngine";
import { outboxRecord } from "./testing/records";
import { demoOnFreshDouble } from "./testing/demoOnDouble";
import { paymentBodies, signInThroughClient } from "./testing/session";
import { createSqliteBridge } from "./testing/sqliteBridge";
import type { LocalStore } from "./types";

let double: RunningDouble;
let store: BrowserStore;
let engine: SyncEngine;
let companyId: string;
let companies: Array<{ id: string; name: string }>;
let voucherBody: (amount: string) => Record<string, unknown>;
let email: string;
let password: string;

beforeAll(async () => {
  double = await startDouble({ port: 0 });
});

afterAll(async () => {
  await double.close();
});

beforeEach(async () => {
  ({ email, password, companyId, voucherBody } = await demoOnFreshDouble(double, { dedupe: false }));
  companies = (await authApi.me()).companies.map((c) => ({ id: c.id, name: c.name }));
  store = new BrowserStore(window.localStorage);
  engine = new SyncEngine({ store: () => store, events: () => window, networkAvailable: () => true });
  await double.control.clearLog();
});

afterEach(() => {
  engine.stop();
  vi.useRealTimers();
});

const postsOf = (log: LogEntry[]) => log.filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
const voucherPosts = async (on: RunningDouble = double) => postsOf(await on.control.log());
const clientIdOf = (entry: LogEntry) => String(JSON.parse(entry.body).clientId);

/** How often each client id was posted. */
function postCounts(posts: LogEntry[]): Map<string, number> {
  const counts = new Map<string, number>();
  for (const post of posts) counts.set(clientIdOf(post), (counts.get(clientIdOf(post)) ?? 0) + 1);
  return counts;
}

async function queueOffline(amounts: string[], over: LocalStore = store, forCompany = companyId): Promise<string[]> {
  const ids: string[] = [];
  for (const [i, amount] of amounts.entries()) {
    const createdAt = new Date(Date.UTC(2026, 5, 15, 9, 0, i)).toISOString();
    const clientId = `00000000-0000-4000-8000-${String(i).padStart(12, "0")}`;
    await over.enqueue(
      outboxRecord({
        clientId,
        companyId: forCompany,
        label: `Payment · ₹${amount}`,
        payload: JSON.stringify({ ...voucherBody(amount), clientId }),
        createdAt,
        updatedAt: createdAt,
        origin: new URL(double.url).origin,
      }),
    );
    ids.push(clientId);
  }
  return ids;
}

describe("a save whose outcome is unknown", () => {
  // The server stores the voucher, then its answer is lost or cannot be read. The record must keep
  // its id: the draft saved again goes out under the same clientId, so a server that de-duplicates
  // answers the first voucher, and the outbox never holds a second record for it.
  it.each([
    ["an HTML page from a proxy", { status: 200, body: "<html><body>Welcome to the hotel Wi-Fi</body></html>" }, "conflict"],
    ["an empty 200", { status: 200, body: "", contentType: "application/json" }, "conflict"],
    ["a 204", { status: 204, body: "" }, "conflict"],
    ["an empty object", { status: 201, body: "{}", contentType: "application/json" }, "conflict"],
    ["a dropped connection", { drop: true }, "pending"],
  ] as const)("(%s) is told as unknown, and the draft saved again is posted under its first id", async (_, answer, kept) => {
    await engine.start(companyId, companies);
    await double.control.fault("POST /v1/vouchers", { afterCommit: true, times: 1, ...answer });

    const saved = await engine.enqueueVoucher(companyId, voucherBody("310.00"), "Payment · ₹310.00");
    expect(saved).toEqual({ status: "unknown", clientId: saved.clientId, error: expect.any(String) });
    expect(await store.listOutbox(companyId)).toEqual([
      expect.objectContaining({ clientId: saved.clientId, status: kept, attempts: 1 }),
    ]);

    const again = await engine.enqueueVoucher(companyId, voucherBody("320.00"), "Payment · ₹320.00", saved.clientId);
    expect(again).toMatchObject({ status: "synced", clientId: saved.clientId, serverNumber: expect.any(String) });
    const posts = await voucherPosts();
    expect(posts.map(clientIdOf)).toEqual([saved.clientId, saved.clientId]);
    // The second attempt carries what the draft holds now.
    expect(JSON.parse(posts[1].body).entries[0].amount).toBe("320.00");
    expect(await store.listOutbox(companyId)).toEqual([
      expect.objectContaining({ clientId: saved.clientId, status: "synced", label: "Payment · ₹320.00" }),
    ]);
  });

  it("an unreadable answer waits in the outbox for the user: nothing resends it by itself, Retry posts it under its id", async () => {
    await engine.start(companyId, companies);
    await double.control.fault("POST /v1/vouchers", { afterCommit: true, times: 1, status: 200, body: "<html></html>" });
    const saved = await engine.enqueueVoucher(companyId, voucherBody("310.00"), null);
    const [refused] = await engine.listAllOutbox(["conflict"]);
    expect(refused).toMatchObject({ clientId: saved.clientId, lastError: UNREADABLE_ANSWER_ERROR });
    await engine.syncNow();
    expect((await voucherPosts()).length).toBe(1);
    await engine.retry(saved.clientId);
    expect((await voucherPosts()).map(clientIdOf)).toEqual([saved.clientId, saved.clientId]);
  });

  it("a draft confirmed meanwhile by the outbox's own resend is answered from the record, without another post", async () => {
    await engine.start(companyId, companies);
    await double.control.fault("POST /v1/vouchers", { afterCommit: true, times: 1, drop: true });
    const saved = await engine.enqueueVoucher(companyId, voucherBody("310.00"), null);
    expect(saved.status).toBe("unknown");
    await engine.syncNow();
    expect((await voucherPosts()).length).toBe(2);
    const again = await engine.enqueueVoucher(companyId, voucherBody("310.00"), null, saved.clientId);
    expect(again).toMatchObject({ status: "synced", clientId: saved.clientId });
    expect((await voucherPosts()).length).toBe(2);
  });

  it("with the server gone after the send, the voucher is queued under its id, not reported unknown", async () => {
    await engine.start(companyId, companies);
    await double.control.fault("POST /v1/vouchers", { afterCommit: true, times: 1, drop: true });
    await double.control.fault("GET /health", { drop: true, times: 1 });
    const saved = await engine.enqueueVoucher(companyId, voucherBody("310.00"), null);
    expect(saved.status).toBe("queued");
    expect(engine.getState().online).toBe(false);
    await engine.syncNow();
    expect((await voucherPosts()).map(clientIdOf)).toEqual([saved.clientId, saved.clientId]);
  });
});

describe("one sender per record", () => {
  it("two engines on one SQLite cache database drain 100 records, each posted exactly once", async () => {
    const { mkdtempSync, rmSync } = await import("node:fs");
    const { join } = await import("node:path");
    const { tmpdir } = await import("node:os");
    const dir = mkdtempSync(join(tmpdir(), "qv-claim-"));
    const file = join(dir, "quorvantix-cache.db");
    const first = createSqliteBridge(file);
    const second = createSqliteBridge(file);
    try {
      window.hostBridge = first.bridge;
      const storeA = new SqliteStore();
      await storeA.ready();
      window.hostBridge = second.bridge;
      const storeB = new SqliteStore();
      await storeB.ready();
      const ids = await queueOffline(
        Array.from({ length: 100 }, (_, i) => `${100 + i}.00`),
        storeA,
      );
      const a = new SyncEngine({ store: () => storeA, events: () => null, networkAvailable: () => true });
      const b = new SyncEngine({ store: () => storeB, events: () => null, networkAvailable: () => true });
      await Promise.all([a.start(companyId, companies), b.start(companyId, companies)]);
      a.stop();
      b.stop();

      const counts = postCounts(await voucherPosts());
      expect([...counts.keys()].sort()).toEqual([...ids].sort());
      expect([...counts.values()].every((n) => n === 1)).toBe(true);
      const records = await storeA.listOutbox(companyId);
      expect(records.every((r) => r.status === "synced")).toBe(true);
    } finally {
      delete window.hostBridge;
      first.close();
      second.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it("takes a crash-left 'syncing' record again only once its mark is older than the send deadline and a margin", async () => {
    const [id] = await queueOffline(["120.00"]);
    const now = Date.now();
    await store.updateOutbox(id, { status: "syncing", updatedAt: new Date(now - SEND_TIMEOUT_MS).toISOString() });
    await engine.start(companyId, companies);
    expect(await voucherPosts()).toEqual([]);

    await store.updateOutbox(id, {
      updatedAt: new Date(now - SEND_TIMEOUT_MS - CLAIM_MARGIN_MS - 1000).toISOString(),
    });
    await engine.syncNow();
    expect((await voucherPosts()).map(clientIdOf)).toEqual([id]);
  });
});

describe("the send deadline", () => {
  it("cancels a send the server answers too late, so no two sends of one record are ever open at once", async () => {
    await engine.start(companyId, companies);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    // The server commits, then holds the answer back for good.
    await double.control.fault("POST /v1/vouchers", { afterCommit: true, hang: true, times: 1 });
    const saving = engine.enqueueVoucher(companyId, voucherBody("330.00"), null);
    await vi.waitFor(async () => expect((await voucherPosts()).length).toBe(1), { timeout: 5000 });
    await vi.advanceTimersByTimeAsync(SEND_TIMEOUT_MS);
    const saved = await saving;
    // The server is still there: the lost answer leaves the outcome unknown.
    expect(saved.status).toBe("unknown");
    vi.useRealTimers();

    await vi.waitFor(async () => expect((await voucherPosts())[0].endedAt).not.toBeNull(), { timeout: 5000 });
    await engine.syncNow();
    const posts = await voucherPosts();
    expect(posts.map(clientIdOf)).toEqual([saved.clientId, saved.clientId]);
    expect(posts[0].outcome).toBe("hung");
    // The second send began only after the first had been cancelled.
    expect(Date.parse(posts[1].time)).toBeGreaterThanOrEqual(Date.parse(posts[0].endedAt!));
  });
});

describe("the server a record belongs to", () => {
  it("sends nothing to another server, lists the records as waiting there, and sends them once when the address is set back", async () => {
    const other = await startDouble({ port: 0 });
    try {
      await other.control.dedupe(false);
      const ids = await queueOffline(["140.00", "141.00"]);
      // The address moves to another server, and the user signs in there.
      const there = await signInThroughClient(other.url, email, password);
      await other.control.clearLog();
      await engine.start(there.companyId, companies);
      expect(await voucherPosts(other)).toEqual([]);
      expect(engine.getState()).toMatchObject({ pending: 0, held: 2 });
      expect(await engine.countUnsent(new URL(double.url).origin)).toBe(2);

      // Back to the first server: they go, once each.
      await signInThroughClient(double.url, email, password);
      await engine.start(companyId, companies);
      expect((await voucherPosts()).map(clientIdOf)).toEqual(ids);
      expect(await voucherPosts(other)).toEqual([]);
      expect(engine.getState()).toMatchObject({ pending: 0, held: 0 });
    } finally {
      await other.close();
    }
  });
});

describe("the end of a session", () => {
  it("stops the engine: no request at all until the next sign-in starts it again", async () => {
    await queueOffline(["150.00"]);
    await double.control.down(true);
    await engine.start(companyId, companies);
    let expired = 0;
    const onExpired = () => (expired += 1);
    window.addEventListener(SESSION_EXPIRED_EVENT, onExpired);
    try {
      await double.control.expireTokens();
      await double.control.fault("POST /v1/auth/refresh", { status: 401, code: "UNAUTHORIZED", message: "Expired" });
      await double.control.down(false);
      vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
      await engine.syncNow();
      expect(expired).toBe(1);
      const seen = (await double.control.log()).length;
      await vi.advanceTimersByTimeAsync(10 * 60_000);
      expect((await double.control.log()).length).toBe(seen);
      expect(await voucherPosts()).toEqual([]);
      expect((await store.listOutbox(companyId))[0]).toMatchObject({ status: "pending", attempts: 0 });
    } finally {
      window.removeEventListener(SESSION_EXPIRED_EVENT, onExpired);
    }
    vi.useRealTimers();

    await double.control.clearFaults();
    await signInThroughClient(double.url, email, password);
    await engine.start(companyId, companies);
    expect((await voucherPosts()).length).toBe(1);
  });
});

describe("records of the user's other companies", () => {
  it("are counted, and sent once each with their own company header", async () => {
    const otherCompany = companies.find((c) => c.id !== companyId)!;
    expect(otherCompany).toBeDefined();
    localSettings.setCompanyId(otherCompany.id);
    const otherBody = await paymentBodies();
    localSettings.setCompanyId(companyId);
    const createdAt = "2026-06-15T08:00:00.000Z";
    const clientId = "00000000-0000-4000-8000-00000000abcd";
    await store.enqueue(
      outboxRecord({
        clientId,
        companyId: otherCompany.id,
        payload: JSON.stringify({ ...otherBody("160.00", "Other company"), clientId }),
        createdAt,
        updatedAt: createdAt,
        origin: new URL(double.url).origin,
      }),
    );
    await queueOffline(["161.00"]);

    await double.control.down(true);
    await engine.start(companyId, companies);
    expect(engine.getState()).toMatchObject({ pending: 2, held: 0 });

    await double.control.down(false);
    await engine.syncNow();
    await engine.syncNow();
    const posts = await voucherPosts();
    expect(posts.map((p) => [clientIdOf(p), p.headers["x-company-id"], p.status])).toEqual([
      [clientId, otherCompany.id, 201],
      ["00000000-0000-4000-8000-000000000000", companyId, 201],
    ]);
    expect(engine.getState()).toMatchObject({ pending: 0, held: 0 });
  });

  it("keeps records of a company the server no longer offers, unsent and counted apart", async () => {
    await queueOffline(["170.00"], store, "company-gone");
    await engine.start(companyId, companies);
    expect(await voucherPosts()).toEqual([]);
    expect(engine.getState()).toMatchObject({ pending: 0, held: 1 });
    expect(await engine.listAllOutbox(["pending"])).toEqual([expect.objectContaining({ companyId: "company-gone" })]);
  });
});
