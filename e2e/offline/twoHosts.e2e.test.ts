// Two desktop host processes on one cache database (nothing stops a second
// window), and a host killed mid-drain: every queued voucher reaches the
// server exactly once, none is lost.
import Database from "better-sqlite3";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import type { LogEntry } from "../../double/control";
import { removeHostDirs, startHost, type HostDirs, type HostDriver } from "../host/hostDriver";
import { buildOfflineBundle, type OfflineBundle } from "./buildBundle";

let double: RunningDouble;
let bundle: OfflineBundle;
let outDir: string;
let demo: { email: string; password: string };
const started: HostDriver[] = [];
const dirsToRemove: string[] = [];

beforeAll(async () => {
  double = await startDouble({ port: 0 });
  outDir = mkdtempSync(join(tmpdir(), "qv-two-hosts-"));
  bundle = await buildOfflineBundle(outDir, double.url);
  demo = (await double.control.seed()).demo;
});

afterAll(async () => {
  for (const host of started) await host.stop().catch(() => undefined);
  for (const root of dirsToRemove) removeHostDirs(root);
  await double.close();
  rmSync(outDir, { recursive: true, force: true });
});

beforeEach(async () => {
  await double.control.reset();
});

/** A host with the offline bundle loaded and the demo user signed in; its company id. */
async function openHost(dirs?: HostDirs): Promise<{ host: HostDriver; companyId: string }> {
  const host = await startHost({ keepDirs: true, ...(dirs ? { dirs } : {}) });
  started.push(host);
  if (!dirs) dirsToRemove.push(host.dirs.root);
  // A blank page of the app origin in place of the application: the senders are the tests' own.
  await host.send("load_html", { html: "<!doctype html><title>Outbox test page</title>" });
  await host.eval(`${bundle.script}\nreturn true;`);
  const companyId = await host.eval<string>(`
    const { companyId } = await window.qv.testing.signInThroughClient(${JSON.stringify(double.url)},
      ${JSON.stringify(demo.email)}, ${JSON.stringify(demo.password)});
    return companyId;
  `);
  return { host, companyId };
}

/** Queues `count` payment vouchers in the host's cache database without sending any. */
function queue(host: HostDriver, count: number, prefix: string): Promise<string[]> {
  return host.eval<string[]>(`
    const { offline, testing } = window.qv;
    const store = offline.localStore();
    const body = await testing.paymentBodies();
    const companyId = window.qv.api.localSettings.getCompanyId();
    const origin = offline.serverOrigin(window.qv.api.localSettings.getApiUrl());
    const ids = [];
    for (let i = 0; i < ${count}; i++) {
      const clientId = offline.newClientId();
      const at = new Date(Date.UTC(2026, 5, 15, 9, 0, 0, i)).toISOString();
      await store.enqueue(testing.outboxRecord({ clientId, companyId, origin, label: "${prefix} " + i,
        payload: JSON.stringify({ ...body("10.00", "${prefix} " + i), clientId }), createdAt: at, updatedAt: at }));
      ids.push(clientId);
    }
    return ids;
  `);
}

/** Starts the page's engine for its company and waits for its first drain. */
const drain = (host: HostDriver, companyId: string) =>
  host.eval<number>(`
    const engine = window.qv.offline.syncEngine;
    await engine.start(${JSON.stringify(companyId)});
    return engine.getState().pending;
  `);

/** Drains with an engine of its own that counts the records it sent itself. */
const countedDrain = (host: HostDriver, companyId: string) =>
  host.eval<number>(`
    const { api, offline } = window.qv;
    let sent = 0;
    const engine = new offline.SyncEngine({
      events: () => null,
      createVoucher: (body, company, signal) => {
        sent += 1;
        return api.vouchersApi.create(body, company, signal);
      },
    });
    await engine.start(${JSON.stringify(companyId)});
    engine.stop();
    return sent;
  `);

const posted = async (): Promise<LogEntry[]> =>
  (await double.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");

function counts(posts: LogEntry[]): Map<string, number> {
  const seen = new Map<string, number>();
  for (const post of posts) {
    const id = String(JSON.parse(post.body).clientId);
    seen.set(id, (seen.get(id) ?? 0) + 1);
  }
  return seen;
}

describe("two host processes on one cache database", () => {
  it("post each of 100 queued records exactly once between them", async () => {
    // Off: a record sent twice would become a second voucher and show here.
    await double.control.dedupe(false);
    const first = await openHost();
    const second = await openHost(first.host.dirs);
    const ids = await queue(first.host, 100, "Shared");
    await double.control.clearLog();

    // Answers take a little while, so that both windows are surely sending at the same time.
    await double.control.fault("POST /v1/vouchers", { afterCommit: true, delayMs: 15 });
    const sent = await Promise.all([countedDrain(first.host, first.companyId), countedDrain(second.host, second.companyId)]);
    expect(sent[0] + sent[1]).toBe(100);
    expect(Math.min(...sent)).toBeGreaterThan(0);

    const seen = counts(await posted());
    expect([...seen.keys()].sort()).toEqual([...ids].sort());
    expect([...seen.values()].filter((n) => n !== 1)).toEqual([]);
    expect(await first.host.eval<number>(`return window.qv.offline.localStore().pendingCount(${JSON.stringify(first.companyId)});`)).toBe(0);
    await first.host.stop();
    await second.host.stop();
  });
});

describe("a host killed mid-drain", () => {
  it("leaves every record on the server exactly once after a restart, none lost", async () => {
    // On: a send whose answer the dead host never stored can only be settled by the server's clientId check.
    await double.control.dedupe(true);
    const { host, companyId } = await openHost();
    const ids = await queue(host, 100, "Killed");
    await double.control.clearLog();
    // Slow answers, so that the kill lands while records are on their way.
    await double.control.fault("POST /v1/vouchers", { afterCommit: true, delayMs: 40 });
    void host.eval(`await window.qv.offline.syncEngine.start(${JSON.stringify(companyId)}); return true;`).catch(
      () => undefined,
    );
    for (let i = 0; i < 200 && (await posted()).length < 30; i++) await new Promise((r) => setTimeout(r, 50));
    process.kill(host.pid!, "SIGKILL");
    await host.exited;
    const beforeRestart = (await posted()).length;
    expect(beforeRestart).toBeGreaterThanOrEqual(30);
    expect(beforeRestart).toBeLessThan(100);
    await double.control.clearFaults();

    // A minute later, as far as the left "syncing" mark is concerned: it has outlived any live sender.
    const file = join(host.dirs.config, "com.quorvantix.desktop", "quorvantix-cache.db");
    const db = new Database(file);
    try {
      const unsent = db.prepare("SELECT COUNT(*) AS n FROM outbox WHERE status != 'synced'").get() as { n: number };
      expect(unsent.n).toBeGreaterThan(0);
      db.prepare("UPDATE outbox SET updated_at = ? WHERE status = 'syncing'").run("2026-01-01T00:00:00.000Z");
    } finally {
      db.close();
    }

    const again = await openHost(host.dirs);
    expect(await drain(again.host, again.companyId)).toBe(0);

    const book = [...double.server.state.books.values()].find((b) => b.company.id === companyId)!;
    const onServer = ids.filter((id) => book.clientIds.has(id));
    expect(onServer).toEqual(ids);
    const voucherIds = new Set(ids.map((id) => book.clientIds.get(id)));
    expect(voucherIds.size).toBe(100);
    const narrations = [...book.vouchers.values()].filter((v) => String(v.narration).startsWith("Killed "));
    expect(narrations.length).toBe(100);
    await again.host.stop();
  });
});
