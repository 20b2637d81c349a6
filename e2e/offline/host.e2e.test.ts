// The local store inside the desktop host: the SQLite back end opens the real
// cache database through the real bridge, writes and reads back, and the rows
// are in the file the host created.
import Database from "better-sqlite3";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { removeHostDirs, startHost, type HostDriver } from "../host/hostDriver";
import { buildOfflineBundle } from "./buildBundle";

let host: HostDriver;
let outDir: string;

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), "qv-offline-host-"));
  const bundle = await buildOfflineBundle(outDir, "http://127.0.0.1:1");
  host = await startHost({ keepDirs: true });
  await host.eval(`${bundle.script}\nreturn typeof window.qv;`);
});

afterAll(async () => {
  await host?.stop();
  if (host) removeHostDirs(host.dirs.root);
  rmSync(outDir, { recursive: true, force: true });
});

describe("the local store in the desktop host", () => {
  it("chooses the SQLite back end and round-trips every kind of row through the cache database", async () => {
    const seen = await host.eval<Record<string, unknown>>(`
      const { offline } = window.qv;
      const store = offline.localStore();
      const at = (m) => new Date(Date.UTC(2026, 3, 1, 9, m)).toISOString();
      const record = (clientId, m, over = {}) => window.qv.testing.outboxRecord({
        clientId, companyId: "co-host", label: "Payment · ₹1,000.00",
        payload: JSON.stringify({ clientId, entries: [] }), createdAt: at(m), updatedAt: at(m), ...over,
      });
      await Promise.all([store.ready(), store.pendingCount("co-host")]);
      await store.enqueue(record("late", 30));
      await store.enqueue(record("early", 10));
      await store.updateOutbox("early", { status: "conflict", attempts: 1, lastError: "CONFLICT: dup" });
      await store.upsertLedgers("co-host", [
        { id: "l1", name: "HDFC Bank", groupId: "g", openingBalance: "10.00", openingDrCr: "dr", createdAt: at(0) },
        { id: "l2", name: "cash", groupId: "g", openingBalance: "0.00", openingDrCr: "dr", createdAt: at(0) },
      ]);
      await store.upsertVoucherTypes("co-host", [{ id: "t1", name: "Payment", baseType: "payment", isSystem: true }]);
      await store.upsertAccountGroups("co-host", [{ id: "g", name: "Bank Accounts", parentId: null, nature: "asset" }]);
      await store.setCursor("co-host", "ledgers", "cursor-1");
      return {
        desktop: offline.isDesktopHost(),
        sqlite: store instanceof offline.SqliteStore,
        outbox: (await store.listOutbox("co-host")).map((r) => [r.clientId, r.status, r.attempts, r.lastError]),
        waiting: (await store.listOutbox("co-host", ["pending", "syncing"])).map((r) => r.clientId),
        pending: await store.pendingCount("co-host"),
        bank: (await store.getLedgers("co-host", "  bank ")).map((l) => l.name),
        order: (await store.getLedgers("co-host")).map((l) => l.name),
        percent: (await store.getLedgers("co-host", "%")).length,
        types: await store.getVoucherTypes("co-host"),
        groups: (await store.getAccountGroups("co-host")).map((g) => g.name),
        cursor: await store.getCursor("co-host", "ledgers"),
        noCursor: await store.getCursor("co-host", "voucherTypes"),
      };
    `);
    expect(seen).toEqual({
      desktop: true,
      sqlite: true,
      outbox: [
        ["early", "conflict", 1, "CONFLICT: dup"],
        ["late", "pending", 0, null],
      ],
      waiting: ["late"],
      pending: 1,
      bank: ["HDFC Bank"],
      order: ["HDFC Bank", "cash"],
      percent: 2,
      types: [{ id: "t1", name: "Payment", baseType: "payment", isSystem: true }],
      groups: ["Bank Accounts"],
      cursor: "cursor-1",
      noCursor: null,
    });

    const file = join(host.dirs.config, "com.quorvantix.desktop", "quorvantix-cache.db");
    const db = new Database(file, { readonly: true });
    try {
      expect(db.prepare("SELECT client_id, status, attempts FROM outbox ORDER BY created_at").all()).toEqual([
        { client_id: "early", status: "conflict", attempts: 1 },
        { client_id: "late", status: "pending", attempts: 0 },
      ]);
      expect(db.prepare("SELECT id, company_id, opening_balance FROM cache_ledgers ORDER BY id").all()).toEqual([
        { id: "l1", company_id: "co-host", opening_balance: "10.00" },
        { id: "l2", company_id: "co-host", opening_balance: "0.00" },
      ]);
    } finally {
      db.close();
    }
  });

  it("passes the host's error text on for a statement the database refuses", async () => {
    const failure = await host.eval<string>(`
      const store = window.qv.offline.localStore();
      const r = window.qv.testing.outboxRecord({ clientId: "dup", companyId: "co-host", label: null, payload: "{}",
        createdAt: "2026-04-01T00:00:00.000Z", updatedAt: "2026-04-01T00:00:00.000Z" });
      await store.enqueue(r);
      try { await store.enqueue(r); return "accepted twice"; } catch (e) { return String(e instanceof Error ? e.message : e); }
    `);
    expect(failure).toMatch(/^error returned from database: \(code: \d+\) UNIQUE constraint failed: outbox\.client_id/);
  });

  it("upserts a pull a chunk per batch through the real plugin, all or nothing per batch, and searches ranked", async () => {
    const seen = await host.eval<Record<string, unknown>>(`
      const { offline } = window.qv;
      const store = offline.localStore();
      const chunk = offline.UPSERT_CHUNK_ROWS;
      const bridge = window.hostBridge;
      const db = "sqlite:quorvantix-cache.db";
      const ledger = (id, name) => ({ id, name, groupId: "g", openingBalance: "0.00", openingDrCr: "dr", createdAt: "t" });
      const names = ["Torrent Power", "Office Rent", "Rent Deposit", "Rent", "Prepaid/Rent", "Parent Co"];
      const odd = { id: "odd", name: 'Ravi "RK" \\\\ Stores\\n₹ 😀', groupId: null, createdAt: "t", tags: [1.5, true] };
      const many = [...Array.from({ length: 2 * chunk }, (_, i) => ledger("bulk-" + i, names[i] ?? "Party " + i)), odd];
      await store.applyPull("co-bulk", { ledgers: many, accountGroups: [], voucherTypes: [], cursor: "c1" });
      const select = (query, values) => bridge.invoke("plugin:sql|select", { db, query, values });
      const count = async () => (await select("SELECT COUNT(*) AS n FROM cache_ledgers WHERE company_id = $1", ["co-bulk"]))[0].n;
      const afterPull = await count();
      const oddRow = (await select("SELECT json, name, group_id, opening_balance FROM cache_ledgers WHERE id = $1", ["odd"]))[0];

      await bridge.invoke("plugin:sql|execute", { db, values: [], query:
        "CREATE TRIGGER refuse_bad BEFORE INSERT ON cache_ledgers WHEN NEW.name = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END" });
      const next = Array.from({ length: 2 * chunk }, (_, i) => ledger("new-" + i, i === chunk + chunk / 2 ? "bad" : "New " + i));
      let refusal = null;
      try { await store.applyPull("co-bulk", { ledgers: next, accountGroups: [], voucherTypes: [], cursor: "c2" }); }
      catch (e) { refusal = String(e); }
      await bridge.invoke("plugin:sql|execute", { db, values: [], query: "DROP TRIGGER refuse_bad" });

      const { ledgers, total } = await store.searchLedgers("co-bulk", "rent", { limit: 4, offset: 0 });
      return {
        added: afterPull - 2 * chunk,
        odd: { ...oddRow, same: oddRow.json === JSON.stringify(odd), nameSame: oddRow.name === odd.name },
        refusal,
        afterRefusal: (await count()) - afterPull - chunk, // the first batch of the second pull, nothing of the one with the failing row
        cursor: await store.getCursor("co-bulk", "ledgers"),
        ranked: ledgers.map((l) => l.name),
        total,
      };
    `);
    expect(seen).toEqual({
      added: 1,
      odd: expect.objectContaining({ same: true, nameSame: true, group_id: null, opening_balance: null }),
      refusal: expect.stringMatching(/^error returned from database: \(code: \d+\) refused/),
      afterRefusal: 0,
      cursor: "c1",
      ranked: ["Rent", "Rent Deposit", "Office Rent", "Prepaid/Rent"],
      total: 6,
    });
  });
});
