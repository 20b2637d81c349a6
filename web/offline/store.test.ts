import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { BrowserStore, LOCAL_STORE_KEY } from "./browserStore";
import { SqliteStore, UPSERT_CHUNK_ROWS } from "./sqliteStore";
import { createSqliteBridge, type SqliteBridgeStandIn } from "./testing/sqliteBridge";
import { ledger, outboxRecord } from "./testing/records";
import type { LocalStore, MirroredVoucherType, OutboxRecord } from "./types";

interface Backend {
  name: string;
  make(): LocalStore;
  /** `getLedgers` names for the search "%" over the ordering fixture. */
  percentHits: string[];
  /** `getLedgers` order over the ordering fixture. */
  order: string[];
}

let sqlite: SqliteBridgeStandIn | null = null;

const backends: Backend[] = [
  {
    name: "BrowserStore",
    make: () => new BrowserStore(window.localStorage),
    percentHits: ["50% Advance"],
    order: ["50% Advance", "apple traders", "Bank", "Cash", "Zeta"],
  },
  {
    name: "SqliteStore",
    make: () => {
      sqlite = createSqliteBridge();
      window.hostBridge = sqlite.bridge;
      return new SqliteStore();
    },
    percentHits: ["50% Advance", "Bank", "Cash", "Zeta", "apple traders"],
    order: ["50% Advance", "Bank", "Cash", "Zeta", "apple traders"],
  },
];

afterEach(() => {
  window.localStorage.clear();
  delete window.hostBridge;
  sqlite?.close();
  sqlite = null;
});

describe.each(backends)("$name", (backend) => {
  let store: LocalStore;
  beforeEach(() => {
    store = backend.make();
  });

  it("lists a company's outbox oldest first, filtered by status, with nulls and counts intact", async () => {
    await store.ready();
    await store.enqueue(outboxRecord({ clientId: "late", createdAt: "2026-04-01T12:00:00.000Z" }));
    await store.enqueue(outboxRecord({ clientId: "early", createdAt: "2026-04-01T08:00:00.000Z", status: "syncing" }));
    await store.enqueue(outboxRecord({ clientId: "done", status: "synced", serverId: "v-9", serverNumber: "PAY/9" }));
    await store.enqueue(outboxRecord({ clientId: "refused", status: "conflict", attempts: 2, lastError: "X: y", label: null }));
    await store.enqueue(outboxRecord({ clientId: "other", companyId: "co-2" }));

    const waiting = await store.listOutbox("co-1", ["pending", "syncing"]);
    expect(waiting.map((r) => r.clientId)).toEqual(["early", "late"]);

    const all = await store.listOutbox("co-1");
    expect(all.map((r) => r.clientId).sort()).toEqual(["done", "early", "late", "refused"]);
    expect(all.find((r) => r.clientId === "refused")).toEqual(
      outboxRecord({ clientId: "refused", status: "conflict", attempts: 2, lastError: "X: y", label: null }),
    );
    expect(all.find((r) => r.clientId === "done")).toMatchObject({ serverId: "v-9", serverNumber: "PAY/9" });

    expect(await store.pendingCount("co-1")).toBe(2);
    expect(await store.pendingCount("co-2")).toBe(1);
    expect(await store.pendingCount("co-none")).toBe(0);
    expect(await store.listOutbox("co-none")).toEqual([]);
  });

  it("lets one caller claim a waiting record, a crash-left mark only once stale, and keeps each record's server", async () => {
    await store.ready();
    const at = "2026-04-01T10:00:00.000Z";
    const before = "2026-04-01T09:59:00.000Z";
    const after = "2026-04-01T10:01:00.000Z";
    await store.enqueue(outboxRecord({ clientId: "waiting" }));
    await store.enqueue(outboxRecord({ clientId: "sending", status: "syncing", updatedAt: at }));
    await store.enqueue(outboxRecord({ clientId: "refused", status: "conflict" }));
    await store.enqueue(outboxRecord({ clientId: "done", status: "synced", origin: "http://b.test" }));
    const claims = await Promise.all([
      store.claimOutbox("waiting", before, after),
      store.claimOutbox("waiting", before, after),
    ]);
    expect(claims.sort()).toEqual([false, true]);
    expect((await store.listAllOutbox(["syncing"])).find((r) => r.clientId === "waiting")?.updatedAt).toBe(after);
    const cases: Array<[string, string, boolean]> = [
      ["sending", before, false],
      ["sending", after, true],
      ["refused", after, false],
      ["done", after, false],
      ["missing", after, false],
    ];
    for (const [clientId, staleBefore, won] of cases) {
      expect([clientId, staleBefore, await store.claimOutbox(clientId, staleBefore, after)]).toEqual([clientId, staleBefore, won]);
    }

    await store.enqueue(outboxRecord({ clientId: "elsewhere", companyId: "co-2", origin: "http://c.test" }));
    await store.adoptOutbox("http://a.test");
    const origins = Object.fromEntries((await store.listAllOutbox()).map((r) => [r.clientId, r.origin]));
    expect(origins).toEqual({
      waiting: "http://a.test",
      sending: "http://a.test",
      refused: "http://a.test",
      done: "http://b.test",
      elsewhere: "http://c.test",
    });
  });

  it("gives a server's records from before users were recorded to the first user to sign in, and no one else's", async () => {
    const here = "http://a.test";
    await store.enqueue(outboxRecord({ clientId: "old", origin: here }));
    await store.enqueue(outboxRecord({ clientId: "old-sent", origin: here, status: "synced" }));
    await store.enqueue(outboxRecord({ clientId: "old-elsewhere", origin: "http://b.test" }));
    await store.enqueue(outboxRecord({ clientId: "b's", origin: here, userId: "u-b", userEmail: "b@firm.in" }));
    await store.enqueue(outboxRecord({ clientId: "a's", origin: here, userId: "u-a", userEmail: "old-a@firm.in" }));

    await store.adoptOutboxUser(here, { id: "u-a", email: "a@firm.in" });
    // A second user signing in afterwards takes nothing: every record of the server has its user.
    await store.adoptOutboxUser(here, { id: "u-c", email: "c@firm.in" });

    const owners = Object.fromEntries((await store.listAllOutbox()).map((r) => [r.clientId, [r.userId, r.userEmail]]));
    expect(owners).toEqual({
      old: ["u-a", "a@firm.in"],
      "old-sent": ["u-a", "a@firm.in"],
      "old-elsewhere": [null, null],
      "b's": ["u-b", "b@firm.in"],
      // The user's own records follow a changed e-mail.
      "a's": ["u-a", "a@firm.in"],
    });
  });

  it("updates only the members a patch holds, a null included, and deletes by client id", async () => {
    await store.enqueue(outboxRecord({ clientId: "a", attempts: 3, lastError: "old" }));
    await store.enqueue(outboxRecord({ clientId: "b" }));

    await store.updateOutbox("a", { status: "syncing", updatedAt: "2026-04-02T00:00:00.000Z" });
    expect((await store.listOutbox("co-1")).find((r) => r.clientId === "a")).toEqual(
      outboxRecord({ clientId: "a", attempts: 3, lastError: "old", status: "syncing", updatedAt: "2026-04-02T00:00:00.000Z" }),
    );

    await store.updateOutbox("a", { status: "synced", serverId: "v-1", serverNumber: "1", lastError: null, attempts: 4 });
    const a = (await store.listOutbox("co-1", ["synced"]))[0];
    expect(a).toMatchObject({ clientId: "a", serverId: "v-1", serverNumber: "1", lastError: null, attempts: 4 });
    expect(await store.pendingCount("co-1")).toBe(1);

    // A draft saved again: its one record takes the new body and label.
    await store.updateOutbox("b", { payload: '{"amount":"2.00"}', label: null });
    expect((await store.listOutbox("co-1")).find((r) => r.clientId === "b")).toMatchObject({ payload: '{"amount":"2.00"}', label: null });

    await store.deleteOutbox("b");
    expect((await store.listOutbox("co-1")).map((r) => r.clientId)).toEqual(["a"]);
    await store.deleteOutbox("nobody");
    expect(await store.listOutbox("co-1")).toHaveLength(1);
  });

  it("finds ledgers by a padded lower-case word and replaces a mirrored ledger on upsert", async () => {
    await store.upsertLedgers("co-1", [ledger("l1", "Cash"), ledger("l2", "HDFC Bank Current"), ledger("l3", "Sales")]);
    await store.upsertLedgers("co-2", [ledger("x1", "Bank of co-2", "co-2")]);

    const hits = await store.getLedgers("co-1", "  bank  ");
    expect(hits.map((l) => l.name)).toEqual(["HDFC Bank Current"]);
    expect(hits[0]).toEqual(ledger("l2", "HDFC Bank Current"));

    await store.upsertLedgers("co-1", [{ ...ledger("l1", "Cash in Hand"), openingBalance: "500.00" }]);
    const all = await store.getLedgers("co-1", "   ");
    expect(all.map((l) => l.name)).toEqual(["Cash in Hand", "HDFC Bank Current", "Sales"]);
    expect(all[0]).toMatchObject({ id: "l1", openingBalance: "500.00" });
    expect(await store.getLedgers("co-3")).toEqual([]);
  });

  it("orders ledger names and treats a percent sign as its back end does", async () => {
    const names = ["Zeta", "apple traders", "Cash", "50% Advance", "Bank"];
    await store.upsertLedgers("co-1", names.map((name, i) => ledger(`o${i}`, name)));
    expect((await store.getLedgers("co-1")).map((l) => l.name)).toEqual(backend.order);
    expect((await store.getLedgers("co-1", "%")).map((l) => l.name)).toEqual(backend.percentHits);
  });

  it("searches best hits first, a page at a time, with the count of every match", async () => {
    const names = [
      "Torrent Power", "Office Rent", "Cash", "Rent Deposit", "HDFC Bank Current A/c", "Rent",
      "Prepaid/Rent", "Parent Rent A/c", "Rental Income", "Parent Co",
    ];
    await store.upsertLedgers("co-1", names.map((name, i) => ledger(`r${i}`, name)));
    const ranked = [
      "Rent", // the name itself
      "Rent Deposit", "Rental Income", // start with it
      "Office Rent", "Parent Rent A/c", "Prepaid/Rent", // a word starts with it
      "HDFC Bank Current A/c", "Parent Co", "Torrent Power", // anywhere
    ];
    const search = async (text: string | undefined, limit: number, offset: number) => {
      const { ledgers, total } = await store.searchLedgers("co-1", text, { limit, offset });
      return { names: ledgers.map((l) => l.name), total };
    };
    expect(await search(" RENT ", 20, 0)).toEqual({ names: ranked, total: 9 });
    expect(await search("rent", 4, 4)).toEqual({ names: ranked.slice(4, 8), total: 9 });
    expect(await search("rent", 4, 40)).toEqual({ names: [], total: 9 });
    expect(await search("nobody", 20, 0)).toEqual({ names: [], total: 0 });
    expect(await search("  ", 3, 0)).toEqual({ names: ["Cash", "HDFC Bank Current A/c", "Office Rent"], total: 10 });
    expect((await search(undefined, 20, 9)).names).toEqual(["Torrent Power"]);
    expect(await store.searchLedgers("co-2", "rent", { limit: 20, offset: 0 })).toEqual({ ledgers: [], total: 0 });
  });

  it("mirrors account groups and voucher types and keeps cursors per company and entity", async () => {
    const groups = [
      { id: "g1", name: "Sundry Debtors", parentId: "g0", nature: "assets" },
      { id: "g0", name: "Current Assets", parentId: null, nature: "assets" },
    ];
    await store.upsertAccountGroups("co-1", groups);
    await store.upsertAccountGroups("co-1", [{ ...groups[0], name: "Debtors" }]);
    const readGroups = await store.getAccountGroups("co-1");
    expect(readGroups).toHaveLength(2);
    expect(readGroups).toContainEqual({ ...groups[0], name: "Debtors" });

    const types: Array<MirroredVoucherType & Record<string, unknown>> = [
      { id: "t1", name: "Sales", baseType: "sales", isSystem: true, numbering: { method: "auto" } },
      { id: "t2", name: "Payment", baseType: "payment", isSystem: true },
    ];
    await store.upsertVoucherTypes("co-1", types);
    const renumbered: MirroredVoucherType & Record<string, unknown> = { ...types[0], numbering: { method: "manual" } };
    await store.upsertVoucherTypes("co-1", [renumbered]);
    const readTypes = await store.getVoucherTypes("co-1");
    expect(readTypes).toHaveLength(2);
    expect(readTypes).toContainEqual(renumbered);
    expect(await store.getVoucherTypes("co-2")).toEqual([]);

    expect(await store.getCursor("co-1", "ledgers")).toBeNull();
    await store.setCursor("co-1", "ledgers", "cur-1");
    await store.setCursor("co-1", "ledgers", "cur-2");
    await store.setCursor("co-2", "ledgers", "other");
    expect(await store.getCursor("co-1", "ledgers")).toBe("cur-2");
    expect(await store.getCursor("co-1", "voucherTypes")).toBeNull();
  });
});

describe("SqliteStore on a cache database from before users were recorded", () => {
  it("migrates it with every record intact and no user, and the first user to sign in adopts them", async () => {
    const { mkdtempSync, rmSync, readFileSync } = await import("node:fs");
    const { join } = await import("node:path");
    const { tmpdir } = await import("node:os");
    const { default: Database } = await import("better-sqlite3");
    const { migrationFiles } = await import("./testing/sqliteBridge");
    const dir = mkdtempSync(join(tmpdir(), "qv-owner-"));
    try {
      const file = join(dir, "quorvantix-cache.db");
      // The database as the release before this one left it: two migrations, two queued vouchers.
      const old = new Database(file);
      const [first, second, ...later] = migrationFiles();
      expect(later.length).toBeGreaterThan(0);
      old.exec(readFileSync(first, "utf8"));
      old.exec(readFileSync(second, "utf8"));
      old.pragma("user_version = 2");
      const insert = old.prepare(
        "INSERT INTO outbox (client_id, company_id, op, label, payload, status, attempts, last_error, created_at, updated_at, origin) " +
          "VALUES (?, 'co-1', 'create_voucher', ?, '{}', ?, ?, ?, '2026-04-01T10:00:00.000Z', '2026-04-01T10:00:00.000Z', ?)",
      );
      insert.run("waiting", "Payment · ₹100.00", "pending", 0, null, "http://a.test");
      insert.run("refused", null, "conflict", 2, "CONFLICT: dup", null);
      old.close();

      sqlite = createSqliteBridge(file);
      window.hostBridge = sqlite.bridge;
      const store = new SqliteStore();
      const before = await store.listAllOutbox();
      expect(before.map((r) => [r.clientId, r.label, r.status, r.attempts, r.lastError, r.origin, r.userId, r.userEmail])).toEqual([
        ["waiting", "Payment · ₹100.00", "pending", 0, null, "http://a.test", null, null],
        ["refused", null, "conflict", 2, "CONFLICT: dup", null, null, null],
      ]);

      // As the engine starts for the first user: the origin first, then the user.
      await store.adoptOutbox("http://a.test");
      await store.adoptOutboxUser("http://a.test", { id: "u-a", email: "a@firm.in" });
      await store.adoptOutboxUser("http://a.test", { id: "u-b", email: "b@firm.in" });
      expect((await store.listAllOutbox()).map((r) => [r.clientId, r.userId, r.userEmail])).toEqual([
        ["waiting", "u-a", "a@firm.in"],
        ["refused", "u-a", "a@firm.in"],
      ]);
    } finally {
      sqlite?.close();
      sqlite = null;
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe("SqliteStore over the bridge", () => {
  let standIn: SqliteBridgeStandIn;
  beforeEach(() => {
    standIn = createSqliteBridge();
    sqlite = standIn;
    window.hostBridge = standIn.bridge;
  });
  const commands = () => standIn.calls.map((c) => c.command);

  it("opens the cache database once for operations that start together", async () => {
    const store = new SqliteStore();
    const [count, list] = await Promise.all([store.pendingCount("co-1"), store.listOutbox("co-1")]);
    expect(count).toBe(0);
    expect(list).toEqual([]);
    expect(commands().filter((c) => c === "plugin:sql|load")).toHaveLength(1);
    expect(standIn.calls[0].args).toEqual({ db: "sqlite:quorvantix-cache.db" });
  });

  it("keeps a refused opening: every operation fails with the host's text and no second load is sent", async () => {
    standIn.refuseLoad("migration 1 was previously applied but has been modified");
    const store = new SqliteStore();
    const failures = await Promise.allSettled([store.ready(), store.pendingCount("co-1")]);
    standIn.refuseLoad(null);
    const later = await Promise.allSettled([store.getLedgers("co-1"), store.setCursor("co-1", "ledgers", "x")]);
    for (const outcome of [...failures, ...later]) {
      expect(outcome).toEqual({ status: "rejected", reason: "migration 1 was previously applied but has been modified" });
    }
    expect(commands()).toEqual(["plugin:sql|load"]);
  });

  it("sends exactly the changed columns, and no statement for a patch without known members", async () => {
    const store = new SqliteStore();
    await store.enqueue(outboxRecord({ clientId: "a" }));
    standIn.calls.length = 0;
    await store.updateOutbox("a", { status: "conflict", updatedAt: "t", lastError: null });
    await store.updateOutbox("a", { bogus: 1 } as never);
    expect(standIn.calls).toEqual([
      {
        command: "plugin:sql|execute",
        args: {
          db: "sqlite:quorvantix-cache.db",
          query: "UPDATE outbox SET status = $1, last_error = $2, updated_at = $3 WHERE client_id = $4",
          values: ["conflict", null, "t", "a"],
        },
      },
    ]);
  });

  it("stores the ledger columns and whole record, and moves a ledger id that arrives for another company", async () => {
    const store = new SqliteStore();
    await store.upsertLedgers("co-1", [{ ...ledger("l1", "Cash"), closingBalance: "10.00" } as never]);
    expect(standIn.db.prepare("SELECT * FROM cache_ledgers").all()).toEqual([
      {
        id: "l1",
        company_id: "co-1",
        name: "Cash",
        group_id: "grp-co-1",
        opening_balance: "0.00",
        opening_dr_cr: "dr",
        json: JSON.stringify({ ...ledger("l1", "Cash"), closingBalance: "10.00" }),
        updated_at: "2026-04-01T00:00:00.000Z",
      },
    ]);
    await store.upsertLedgers("co-2", [ledger("l1", "Cash")]);
    expect(await store.getLedgers("co-1")).toEqual([]);
    expect(await store.getLedgers("co-2")).toHaveLength(1);

    // Signs that JSON escapes, text beyond ASCII, absent and null members: alone, and in a list.
    const odd = { id: "l2", name: 'Ravi "RK" \\ Stores\n₹ 😀', groupId: null, createdAt: "2026-04-02T00:00:00.000Z", tags: [1.5, true] };
    for (const list of [[odd], [odd, { ...odd, id: "l3" }]]) {
      await store.upsertLedgers("co-1", list as never[]);
      expect(standIn.db.prepare("SELECT * FROM cache_ledgers WHERE id = 'l2'").get()).toEqual({
        id: "l2",
        company_id: "co-1",
        name: odd.name,
        group_id: null,
        opening_balance: null,
        opening_dr_cr: null,
        json: JSON.stringify(odd),
        updated_at: "2026-04-02T00:00:00.000Z",
      });
    }
    expect(await store.getLedgers("co-1")).toEqual([odd, { ...odd, id: "l3" }]);
  });

  it("passes a constraint failure on", async () => {
    const store = new SqliteStore();
    await store.enqueue(outboxRecord({ clientId: "dup" }));
    await expect(store.enqueue(outboxRecord({ clientId: "dup" }))).rejects.toMatch(/^error returned from database: /);
  });

  it("upserts a chunk of records per batch, and a lone record in a statement of its own", async () => {
    const store = new SqliteStore();
    await store.ready();
    standIn.calls.length = 0;
    const many = Array.from({ length: 2 * UPSERT_CHUNK_ROWS + 2 }, (_, i) => ledger(`l${i}`, `Party ${i}`));
    await store.upsertLedgers("co-1", many);
    await store.upsertLedgers("co-1", [ledger("one", "Lone")]);
    await store.upsertAccountGroups("co-1", [{ id: "g1", name: "Debtors", parentId: null, nature: "assets" }]);
    await store.upsertVoucherTypes("co-1", [
      { id: "t1", name: "Sales", baseType: "sales" },
      { id: "t2", name: "Payment", baseType: "payment" },
    ]);

    // A chunk goes as one batch of value rows; a lone record as one execute. The stand-in, like
    // the host, refuses a row whose values do not match the statement's parameters one for one.
    const sent = standIn.calls.map(({ command, args }) => {
      const table = /^INSERT INTO (\w+)/.exec(String(args.query))?.[1];
      if (command === "plugin:sql|execute_batch") {
        const rows = args.rows as unknown[][];
        rows.forEach((row) => expect(row[0]).toBe("co-1"));
        return [table, "batch", rows.length, rows[0].length];
      }
      expect((args.values as unknown[])[0]).toBe("co-1");
      return [table, "execute", (args.values as unknown[]).length];
    });
    // Every record travels once, as its JSON text beside the company id.
    expect(sent).toEqual([
      ["cache_ledgers", "batch", UPSERT_CHUNK_ROWS, 2],
      ["cache_ledgers", "batch", UPSERT_CHUNK_ROWS, 2],
      ["cache_ledgers", "batch", 2, 2],
      ["cache_ledgers", "execute", 2],
      ["cache_account_groups", "execute", 2],
      ["cache_voucher_types", "batch", 2, 2],
    ]);
    expect(new Set(standIn.calls.map(({ args }) => args.query)).size).toBe(3);
    expect(standIn.db.prepare("SELECT COUNT(*) AS n FROM cache_ledgers").get()).toEqual({ n: many.length + 1 });
    expect(await store.getAccountGroups("co-1")).toEqual([{ id: "g1", name: "Debtors", parentId: null, nature: "assets" }]);
    expect(await store.getVoucherTypes("co-1")).toEqual([
      { id: "t2", name: "Payment", baseType: "payment" },
      { id: "t1", name: "Sales", baseType: "sales" },
    ]);
  });

  it("keeps nothing of a batch with a failing row, and the batches before it", async () => {
    const store = new SqliteStore();
    const before = Array.from({ length: 2 * UPSERT_CHUNK_ROWS }, (_, i) => ledger(`l${i}`, `Old ${i}`));
    await store.upsertLedgers("co-1", before);
    standIn.db.exec("CREATE TRIGGER no_bad BEFORE UPDATE ON cache_ledgers WHEN NEW.name = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const renamed = before.map((l, i) => ({ ...l, name: i === UPSERT_CHUNK_ROWS + 7 ? "bad" : `New ${i}` }));
    const added = [ledger("extra", "Extra")];
    await expect(store.upsertLedgers("co-1", [...renamed, ...added])).rejects.toMatch(/^error returned from database: .*refused/);

    const names = new Map((await store.getLedgers("co-1")).map((l) => [l.id, l.name]));
    expect(names.size).toBe(before.length);
    before.forEach((l, i) => expect(names.get(l.id)).toBe(i < UPSERT_CHUNK_ROWS ? `New ${i}` : `Old ${i}`));
  });

  it("records the pull time with the cursor", async () => {
    const store = new SqliteStore();
    await store.setCursor("co-1", "ledgers", "c1");
    const row = standIn.db.prepare("SELECT * FROM cache_meta").get() as Record<string, string>;
    expect(row.server_cursor).toBe("c1");
    expect(Number.isNaN(Date.parse(row.last_pulled_at))).toBe(false);
  });
});

describe("BrowserStore document", () => {
  it("reads unreadable or misshapen storage as empty and replaces it on the next write", async () => {
    const store = new BrowserStore(window.localStorage);
    for (const text of ["{not json", "null", "[1,2]", '{"outbox":5}']) {
      window.localStorage.setItem(LOCAL_STORE_KEY, text);
      expect(await store.listOutbox("co-1")).toEqual([]);
      expect(await store.getCursor("co-1", "ledgers")).toBeNull();
    }
    await store.enqueue(outboxRecord());
    expect(JSON.parse(window.localStorage.getItem(LOCAL_STORE_KEY)!)).toEqual({
      outbox: [outboxRecord()],
      ledgers: {},
      groups: {},
      vtypes: {},
      cursor: {},
    });
  });

  it("keeps an upserted ledger in its place and records with equal times in the order added", async () => {
    const store = new BrowserStore(window.localStorage);
    await store.upsertLedgers("co-1", [ledger("a", "A"), ledger("b", "B")]);
    await store.upsertLedgers("co-1", [ledger("a", "Z"), ledger("c", "C")]);
    const doc = JSON.parse(window.localStorage.getItem(LOCAL_STORE_KEY)!);
    expect(doc.ledgers["co-1"].map((l: { id: string }) => l.id)).toEqual(["a", "b", "c"]);

    for (const id of ["x", "y", "z"]) await store.enqueue(outboxRecord({ clientId: id }));
    expect((await store.listOutbox("co-1")).map((r) => r.clientId)).toEqual(["x", "y", "z"]);
    expect(doc.cursor).toEqual({});
  });

  it("passes on a write that the storage refuses", async () => {
    const full = { getItem: () => null, setItem: () => { throw new DOMException("full", "QuotaExceededError"); } };
    const store = new BrowserStore(full);
    await expect(store.enqueue(outboxRecord())).rejects.toThrow("full");
  });

  it("fails on a read that the storage refuses, and writes nothing over what it holds", async () => {
    await new BrowserStore(window.localStorage).enqueue(outboxRecord());
    const held = window.localStorage.getItem(LOCAL_STORE_KEY);
    const locked = {
      getItem: () => { throw new DOMException("denied", "SecurityError"); },
      setItem: (key: string, value: string) => window.localStorage.setItem(key, value),
    };
    await expect(new BrowserStore(locked).upsertLedgers("co-1", [ledger("l1", "Cash")])).rejects.toThrow("denied");
    expect(window.localStorage.getItem(LOCAL_STORE_KEY)).toBe(held);
  });
});

describe("SqliteStore's mark of a sent record with the claim of the next", () => {
  const before = "2026-04-01T09:00:00.000Z";
  const at = "2026-04-01T10:00:00.000Z";
  const after = "2026-04-01T11:00:00.000Z";
  const synced = { serverId: "v-1", serverNumber: "PAY/1", updatedAt: after };

  it("marks the sent record whatever the next one is, and claims the next only where claimOutbox would", async () => {
    const cases: Array<[next: Partial<OutboxRecord> | null, staleBefore: string, claimed: boolean]> = [
      [{ status: "pending" }, before, true],
      [{ status: "syncing", updatedAt: at }, before, false],
      [{ status: "syncing", updatedAt: at }, after, true],
      [{ status: "conflict" }, after, false],
      [{ status: "synced", serverId: "v-0" }, after, false],
      [null, after, false],
    ];
    for (const [next, staleBefore, claimed] of cases) {
      sqlite = createSqliteBridge();
      window.hostBridge = sqlite.bridge;
      const store = new SqliteStore();
      await store.enqueue(outboxRecord({ clientId: "sent", status: "syncing", attempts: 1, lastError: "earlier" }));
      if (next) await store.enqueue(outboxRecord({ clientId: "next", ...next }));
      const claim = { clientId: "next", staleBefore, now: after };
      expect([next, staleBefore, await store.markSyncedAndClaim("sent", synced, claim)]).toEqual([next, staleBefore, claimed]);

      const rows = Object.fromEntries((await store.listAllOutbox()).map((r) => [r.clientId, r]));
      expect(rows.sent).toEqual(
        outboxRecord({ clientId: "sent", status: "synced", attempts: 1, lastError: null, serverId: "v-1", serverNumber: "PAY/1", updatedAt: after }),
      );
      if (next) {
        const untouched = outboxRecord({ clientId: "next", ...next });
        expect(rows.next).toEqual(claimed ? { ...untouched, status: "syncing", updatedAt: after } : untouched);
      }
      sqlite.close();
      sqlite = null;
    }
  });

  it("lets only one of two writers claim the next record", async () => {
    sqlite = createSqliteBridge();
    window.hostBridge = sqlite.bridge;
    const store = new SqliteStore();
    for (const clientId of ["a", "b", "next"]) await store.enqueue(outboxRecord({ clientId, status: clientId === "next" ? "pending" : "syncing" }));
    const claim = { clientId: "next", staleBefore: before, now: after };
    const won = await Promise.all([
      store.markSyncedAndClaim("a", { ...synced, serverId: "v-a" }, claim),
      store.markSyncedAndClaim("b", { ...synced, serverId: "v-b" }, claim),
    ]);
    expect(won.sort()).toEqual([false, true]);
    expect((await store.listAllOutbox(["synced"])).map((r) => r.serverId).sort()).toEqual(["v-a", "v-b"]);
  });
});
