// The sync engine against the API double over real HTTP on loopback.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { ledgersApi, vouchersApi } from "@/api";
import { startDouble, type RunningDouble } from "../../double/server";
import { BrowserStore } from "./browserStore";
import { SyncEngine } from "./syncEngine";
import { outboxRecord } from "./testing/records";
import { demoOnFreshDouble } from "./testing/demoOnDouble";

let double: RunningDouble;
let store: BrowserStore;
let engine: SyncEngine;
let companyId: string;
let voucherBody: (amount: string) => Record<string, unknown>;

beforeAll(async () => {
  double = await startDouble({ port: 0 });
});

afterAll(async () => {
  await double.close();
});

beforeEach(async () => {
  ({ companyId, voucherBody } = await demoOnFreshDouble(double));

  store = new BrowserStore(window.localStorage);
  engine = new SyncEngine({ store: () => store, events: () => null, networkAvailable: () => true });
  await double.control.clearLog();
});

afterEach(() => {
  engine.stop();
});

const voucherPosts = async () =>
  (await double.control.log()).filter((entry) => entry.method === "POST" && entry.path === "/v1/vouchers");

describe("the outbox against the double", () => {
  it("queues while the server is down and delivers every record exactly once, in order, when it is back", async () => {
    await double.control.down(true);
    await engine.start(companyId);
    expect(engine.getState().online).toBe(false);

    const saved = [];
    for (const amount of ["101.00", "102.00", "103.00"]) {
      saved.push(await engine.enqueueVoucher(companyId, voucherBody(amount), `Payment · ₹${amount}`));
    }
    expect(saved.map((s) => s.status)).toEqual(["queued", "queued", "queued"]);
    expect(await voucherPosts()).toEqual([]);
    expect(engine.getState().pending).toBe(3);

    await double.control.down(false);
    await engine.syncNow();

    const posts = await voucherPosts();
    expect(posts.map((p) => JSON.parse(p.body).clientId)).toEqual(saved.map((s) => s.clientId));
    expect(posts.map((p) => p.headers["x-company-id"])).toEqual([companyId, companyId, companyId]);
    expect(posts.every((p) => p.status >= 200 && p.status < 300)).toBe(true);

    const records = await store.listOutbox(companyId);
    expect(records.map((r) => r.status)).toEqual(["synced", "synced", "synced"]);
    expect(new Set(records.map((r) => r.serverId)).size).toBe(3);
    expect(engine.getState()).toMatchObject({ online: true, pending: 0 });

    for (const record of records) {
      const voucher = await vouchersApi.get<{ id: string; narration: string }>(record.serverId!);
      expect(voucher.id).toBe(record.serverId);
    }
  });

  it("resends a record left in sending without creating a second voucher", async () => {
    // The first send reached the server, but the page stopped before it stored the answer.
    const clientId = "5b1f2a8e-7c3d-4e9f-8a1b-2c3d4e5f6a7b";
    const first = await vouchersApi.create({ ...voucherBody("250.00"), clientId }, companyId);
    const before = await vouchersApi.list({ limit: 1 });
    await store.enqueue(
      outboxRecord({
        clientId,
        companyId,
        payload: JSON.stringify({ ...voucherBody("250.00"), clientId }),
        status: "syncing",
        createdAt: new Date().toISOString(),
      }),
    );

    await engine.start(companyId);

    const [record] = await store.listOutbox(companyId);
    expect(record).toMatchObject({ status: "synced", serverId: first.id, serverNumber: first.number ?? null });
    expect((await vouchersApi.list({ limit: 1 })).meta.total).toBe(before.meta.total);
    expect((await voucherPosts()).map((p) => JSON.parse(p.body).clientId)).toEqual([clientId, clientId]);
  });

  it("mirrors the company's masters and sends the stored cursor on the next pull", async () => {
    await engine.start(companyId);
    const mirrored = await store.getLedgers(companyId);
    expect(mirrored.length).toBe((await ledgersApi.list({ limit: 1 })).meta.total);
    expect((await store.getVoucherTypes(companyId)).length).toBeGreaterThan(0);
    const cursor = await store.getCursor(companyId, "ledgers");
    expect(cursor).toBeTruthy();

    await engine.pull();
    const pulls = (await double.control.log()).filter((entry) => entry.path === "/v1/sync/pull");
    expect(pulls.map((p) => p.query.since ?? null)).toEqual([null, cursor]);
    expect(pulls.every((p) => p.headers["x-company-id"] === companyId && "authorization" in p.headers)).toBe(true);
    const health = (await double.control.log()).filter((entry) => entry.path === "/health");
    expect(health.every((h) => !("authorization" in h.headers) && !("x-company-id" in h.headers))).toBe(true);
  });
});
