// Start-up and shut-down: the cache database through the real page, Quit and
// window close ending the process after the database is closed.
import { describe, expect, it } from "vitest";
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { removeHostDirs, startDisplay, startHost } from "../../e2e/host/hostDriver";
import { invokeFromPage } from "./helpers";

const DB = "sqlite:quorvantix-cache.db";

describe("the cache database through the page", () => {
  it("is created on the first load only, answers statements and refusals, and is closed by Quit", async () => {
    const host = await startHost({ keepDirs: true });
    const folder = join(host.dirs.config, "com.quorvantix.desktop");
    try {
      expect(existsSync(join(folder, "quorvantix-cache.db"))).toBe(false);
      expect(await invokeFromPage(host, "plugin:sql|load", { db: DB })).toEqual({ ok: true, value: DB });
      expect(existsSync(join(folder, "quorvantix-cache.db"))).toBe(true);

      const insert = await invokeFromPage(host, "plugin:sql|execute", {
        db: DB,
        query: "INSERT INTO cache_ledgers (company_id, id, name, json, updated_at) VALUES ($1, $2, $3, $4, $5)",
        values: ["c1", "l1", "Cash", "{}", "2025-04-01T00:00:00Z"],
      });
      expect(insert.ok, JSON.stringify(insert)).toBe(true);
      const rows = await invokeFromPage(host, "plugin:sql|select", {
        db: DB,
        query: "SELECT name FROM cache_ledgers WHERE company_id = $1",
        values: ["c1"],
      });
      expect(rows).toEqual({ ok: true, value: [{ name: "Cash" }] });

      const bad = await invokeFromPage(host, "plugin:sql|execute", { db: DB, query: "INSERT INTO nowhere VALUES (1)", values: [] });
      expect(bad.ok).toBe(false);
      expect(String(bad.error)).toContain("no such table");
      expect(await invokeFromPage(host, "plugin:sql|load", { db: "mysql://x" })).toEqual({
        ok: false,
        error: "invalid connection url: mysql://x",
      });

      // Rows keep the statement's column order, and an object bound as JSON text keeps its key order.
      const order = await host.eval<{ keys: string[]; stored: string; text: string }>(`
        const db = ${JSON.stringify(DB)};
        const rows = await window.hostBridge.invoke("plugin:sql|select", { db, query: "SELECT 2 AS b, 1 AS a, 'x' AS \\"Z z\\"", values: [] });
        const bound = await window.hostBridge.invoke("plugin:sql|select", { db, query: "SELECT $1 AS v", values: [{ z: 1, a: [2, { y: 3, b: 4 }] }] });
        const text = await window.hostBridge.invoke("plugin:sql|select", { db, query: "SELECT $1 AS t", values: ["₹ 1,00,000 — 😀 \\u0000 \\n"] });
        return { keys: Object.keys(rows[0]), stored: bound[0].v, text: text[0].t };`);
      expect(order).toEqual({ keys: ["b", "a", "Z z"], stored: '{"z":1,"a":[2,{"y":3,"b":4}]}', text: "₹ 1,00,000 — 😀 \u0000 \n" });

      // 200 commands in flight at once all answer.
      const answers = await host.eval<number>(`
        const all = [];
        for (let i = 0; i < 200; i++) all.push(window.hostBridge.invoke("plugin:sql|select", { db: ${JSON.stringify(DB)}, query: "SELECT $1 AS n", values: [i] }));
        const rows = await Promise.all(all);
        return rows.filter((r, i) => r[0].n === i).length;`);
      expect(answers).toBe(200);

      await host.send("menu_activate", { text: "Quit Quorvantix" });
      expect(await host.exited).toEqual({ code: 0, signal: null });
      // Closed cleanly: SQLite removes the write-ahead log with the last connection.
      expect(readdirSync(folder).filter((f) => f.endsWith("-wal"))).toEqual([]);
    } finally {
      await host.stop();
    }
    // A second start on the same folders finds the committed row.
    const again = await startHost({ dirs: host.dirs });
    try {
      await invokeFromPage(again, "plugin:sql|load", { db: DB });
      const kept = await invokeFromPage(again, "plugin:sql|select", { db: DB, query: "SELECT name FROM cache_ledgers", values: [] });
      expect(kept).toEqual({ ok: true, value: [{ name: "Cash" }] });
    } finally {
      await again.stop();
    }
  });
});

describe("a batch of rows through the page", () => {
  it("writes every row or, when one fails or the list is malformed, none", async () => {
    const host = await startHost();
    try {
      await invokeFromPage(host, "plugin:sql|load", { db: DB });
      const query = "INSERT INTO cache_ledgers (company_id, id, name, json) VALUES ($1, $2, $3, $4)";
      const row = (id: string, name: unknown) => ["c1", id, name, { id, name }];
      const batch = (rows: unknown) => invokeFromPage(host, "plugin:sql|execute_batch", { db: DB, query, rows });
      const names = async () =>
        (await invokeFromPage(host, "plugin:sql|select", { db: DB, query: "SELECT id, name, json FROM cache_ledgers ORDER BY id", values: [] })).value;

      expect(await batch([row("l1", "Cash"), row("l2", true)])).toEqual({ ok: true, value: [2, 2] });
      // The second row repeats the first's id: nothing of this batch stays.
      const failed = await batch([row("l3", "Bank"), row("l1", "Again")]);
      expect(failed.error).toBe("error returned from database: (code: 1555) UNIQUE constraint failed: cache_ledgers.id");
      expect(await batch([row("l4", "Sales"), ["c1", "l5"]])).toEqual({
        ok: false,
        error: "the statement takes 4 values but 2 were given (row 2)",
      });
      expect(await batch({ rows: [] })).toEqual({ ok: false, error: "invalid argument rows: expected an array of arrays" });
      // Values bind as execute binds them: true and objects as their JSON text.
      expect(await names()).toEqual([
        { id: "l1", name: "Cash", json: '{"id":"l1","name":"Cash"}' },
        { id: "l2", name: "true", json: '{"id":"l2","name":true}' },
      ]);
    } finally {
      await host.stop();
    }
  });
});

describe("ending the process", () => {
  it("ends when the page's title bar closes the window", async () => {
    const host = await startHost();
    try {
      // The process may end before the eval's answer arrives.
      host.eval(`window.hostBridge.invoke("plugin:window|close", { label: "main" }); return null`).catch(() => null);
      expect(await host.exited).toEqual({ code: 0, signal: null });
    } finally {
      await host.stop();
    }
  });

  it("ends when the window manager closes the window", async () => {
    const host = await startHost();
    try {
      await host.send("window", { action: "close" });
      expect(await host.exited).toEqual({ code: 0, signal: null });
    } finally {
      await host.stop();
    }
  });
});

describe("the release executable", () => {
  it("opens its window with no arguments and creates no database", async () => {
    const exe = join(dirname(process.env.QV_HOST_EXE ?? "build/quorvantix-test"), "quorvantix");
    const display = await startDisplay();
    const root = mkdtempSync(join(tmpdir(), "qv-release-"));
    const env = { ...process.env, DISPLAY: display.display, GSETTINGS_BACKEND: "memory", XDG_CONFIG_HOME: join(root, "c"), XDG_DATA_HOME: join(root, "d"), XDG_CACHE_HOME: join(root, "k") };
    const child = spawn(exe, [], { env, stdio: "ignore" });
    try {
      let found = "";
      for (let i = 0; i < 100 && !found; i++) {
        await new Promise((r) => setTimeout(r, 100));
        found = spawnSync("xdotool", ["search", "--name", "^Quorvantix$"], { env }).stdout?.toString().trim() ?? "";
      }
      expect(found).not.toBe("");
      expect(existsSync(join(root, "c", "com.quorvantix.desktop", "quorvantix-cache.db"))).toBe(false);
    } finally {
      child.kill("SIGTERM");
      await new Promise((r) => child.on("exit", r));
      display.stop();
      removeHostDirs(root);
    }
  });
});
