// The host survives whatever a page sends: arguments of every wrong type, deep
// nesting, undecodable requests; every keyed request settles with a text.
// Quit and a failing start end the process in a bounded time, and no call
// reaches WebKit from another thread.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startHost, type HostDriver } from "../../e2e/host/hostDriver";
import { invokeFromPage, until } from "./helpers";

const DB = "sqlite:quorvantix-cache.db";

// Every command a plugin defines and the window is granted, but those that
// would end the run (close) or wait for a person (the dialogs, tried below
// with arguments that never open one).
const COMMANDS = [
  ...["name", "version", "identifier"].map((c) => `plugin:app|${c}`),
  ...["listen", "unlisten", "emit", "emit_to"].map((c) => `plugin:event|${c}`),
  ...["basename", "dirname", "extname", "is_absolute", "join", "normalize"].map((c) => `plugin:path|${c}`),
  ...["title", "is_maximized", "is_minimized", "is_focused", "is_visible", "is_decorated", "is_resizable",
      "is_fullscreen", "inner_size", "outer_size", "outer_position", "scale_factor", "minimize", "maximize",
      "unmaximize", "toggle_maximize", "internal_toggle_maximize", "start_dragging"].map((c) => `plugin:window|${c}`),
  ...["open_url", "reveal_item_in_dir"].map((c) => `plugin:opener|${c}`),
  ...["read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "exists",
      "mkdir", "write_file", "open", "write"].map((c) => `plugin:fs|${c}`),
  ...["load", "execute", "select", "close"].map((c) => `plugin:sql|${c}`),
];
const ARGUMENTS = ["path", "ext", "paths", "event", "handler", "target", "eventId", "payload", "label", "message",
  "title", "kind", "buttons", "options", "url", "db", "query", "values"];

let host: HostDriver;

beforeAll(async () => {
  host = await startHost();
});

afterAll(async () => {
  await host?.stop();
});

describe("a page sending anything", () => {
  it("gets every call settled with a value or a text, and the process goes on", async () => {
    const summary = await host.send<{ calls: number; unsettled: string[]; badAnswers: string[] }>("eval", { script: `
      const commands = ${JSON.stringify(COMMANDS)};
      const names = ${JSON.stringify(ARGUMENTS)};
      let deep = [];
      for (let i = 0; i < 400; i++) deep = [deep];
      const values = [5, -1, 1.5, null, true, "", "x", [], [1, "a"], {}, { label: 5 }, { label: [] }, { label: "x" },
                      "y".repeat(1 << 16), deep, "half an emoji \\ud83d", { nested: { "\\udc00": 1 } }];
      const calls = [];
      for (const command of commands) {
        calls.push({ command, args: undefined });
        for (const name of names) for (const value of values) calls.push({ command, args: { [name]: value } });
      }
      calls.push({ command: "plugin:dialog|message", args: { message: 5 } });
      calls.push({ command: "plugin:dialog|message", args: { message: [] } });
      calls.push({ command: "plugin:dialog|save", args: { options: 5 } });
      calls.push({ command: "plugin:dialog|save", args: { options: { filters: [{ name: 5 }] } } });
      calls.push({ command: "plugin:dialog|save", args: { options: { defaultPath: [] } } });
      const unsettled = [];
      const badAnswers = [];
      const settle = (call) => Promise.race([
        window.hostBridge.invoke(call.command, call.args).then(
          () => "ok",
          (e) => (typeof e === "string" && e.length > 0 ? "error" : "bad " + String(e))),
        new Promise((r) => setTimeout(() => r("unsettled"), 20000)),
      ]);
      for (let i = 0; i < calls.length; i += 200) {
        const batch = calls.slice(i, i + 200);
        const outcomes = await Promise.all(batch.map(settle));
        outcomes.forEach((o, j) => {
          const what = batch[j].command + " " + JSON.stringify(batch[j].args)?.slice(0, 80);
          if (o === "unsettled") unsettled.push(what);
          else if (o.startsWith("bad")) badAnswers.push(what + " -> " + o);
        });
      }
      return { calls: calls.length, unsettled, badAnswers };
    ` }, 600_000);
    expect(summary.calls).toBeGreaterThan(10_000);
    expect(summary.unsettled).toEqual([]);
    expect(summary.badAnswers).toEqual([]);
    expect(await host.send("ping")).toBe("pong");
    expect(await invokeFromPage(host, "plugin:app|name")).toEqual({ ok: true, value: "Quorvantix" });
    expect(await host.send("thread_faults")).toBe(0);
  }, 600_000);

  it("answers the probes that used to end the process with their reasons", async () => {
    const cases: [string, unknown, string][] = [
      ["plugin:path|basename", { path: "a", ext: 5 }, "invalid args `ext`"],
      ["plugin:event|listen", { event: "e", handler: 1, target: { label: 5 } }, "invalid args `target` for command `listen`"],
      ["plugin:event|emit_to", { event: "e", target: { label: [] } }, "invalid args `target` for command `emit_to`"],
    ];
    for (const [command, args, error] of cases) {
      expect(await invokeFromPage(host, command, args), command).toEqual({ ok: false, error });
    }
    // About 200,000 levels of nesting: refused in the page or at decoding, never a crash.
    const deep = await host.eval<string>(`
      let v = [];
      for (let i = 0; i < 200000; i++) v = [v];
      try { await window.hostBridge.invoke("plugin:path|join", { paths: v }); return "answered"; }
      catch (e) { return String(e); }`);
    expect(deep).toMatch(/nested deeper than 512 levels|call stack|recursion/i);
    expect(await host.send("ping")).toBe("pong");
  });

  it("rejects a keyed request it cannot decode with its reason, so the caller never waits for ever", async () => {
    const outcome = await host.send<string[]>("eval", { script: `
      const out = [];
      const tryIt = async (cmd, args) => {
        try { await window.hostBridge.invoke(cmd, args); return "answered"; } catch (e) { return String(e); }
      };
      await window.hostBridge.invoke("plugin:sql|load", { db: "${DB}" });
      out.push(await tryIt("plugin:sql|select", { db: "${DB}", query: "SELECT $1", values: ["Cash \\ud83d"] }));
      out.push(await tryIt("plugin:app|name", { text: "z".repeat(65 * 1024 * 1024) }));
      return out;
    ` }, 120_000);
    expect(outcome[0]).toMatch(/^invalid request: .*surrogate/);
    expect(outcome[1]).toBe("invalid request: message too large");
  });

  it("never settles a dropped request later, however many there are", async () => {
    const outcome = await host.eval<string[]>(`
      const handler = window.webkit.messageHandlers.hostBridge;
      const results = new Array(300).fill("no answer");
      const sent = [];
      for (let i = 0; i < 300; i++) {
        sent.push(handler.postMessage(JSON.stringify({ key: "guess" + i, cmd: "plugin:app|name" }))
          .then((v) => { results[i] = "answered " + v; }, (e) => { results[i] = "rejected " + e; }));
      }
      // Our own calls go on meanwhile.
      await window.hostBridge.invoke("plugin:app|name");
      // Proves nothing happened: a guessed key's call has had its chance to be answered.
      await new Promise((r) => setTimeout(r, 500));
      return results;
    `);
    expect(new Set(outcome)).toEqual(new Set(["no answer"]));
  });

  it("refuses every form of ATTACH through the real bridge", async () => {
    expect(await invokeFromPage(host, "plugin:sql|load", { db: DB })).toEqual({ ok: true, value: DB });
    for (const [query, values] of [
      ["ATTACH $1 AS v", ["/etc/passwd"]],
      ["ATTACH '/tm' || 'p/x.db' AS v", []],
      ["ATTACH (SELECT '/tmp/x.db') AS v", []],
    ] as const) {
      const answer = await invokeFromPage(host, "plugin:sql|execute", { db: DB, query, values });
      expect(answer.ok, query).toBe(false);
      expect(String(answer.error)).toMatch(/not authorized|authorization denied/);
    }
  });

  it("cuts a long alert or confirm text with an ellipsis, and the window stays responsive", async () => {
    const started = Date.now();
    await host.eval(`window.alert("x".repeat(1 << 20)); return null;`);
    const dialogs = await host.send<{ kind: string; message: string }[]>("dialogs");
    expect(dialogs).toHaveLength(1);
    expect(dialogs[0].message).toBe("x".repeat(4000) + "\u2026");
    await host.send("respond_message", { button: "Ok" });
    expect(Date.now() - started).toBeLessThan(5000);
  });
});

/** How many selects the host has received, from its command log. */
const selectsReceived = (h: HostDriver) => async () =>
  (await h.send<{ command: string }[]>("commands")).filter((c) => c.command === "plugin:sql|select").length;

describe("ending", () => {
  const endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";

  it("Quit ends the process within seconds with an endless statement and 400 queued selects", async () => {
    const h = await startHost();
    try {
      await invokeFromPage(h, "plugin:sql|load", { db: DB });
      await h.eval(`
        const db = "${DB}";
        for (let i = 0; i < 4; i++) window.hostBridge.invoke("plugin:sql|select", { db, query: "${endless}" }).catch(() => {});
        for (let i = 0; i < 400; i++) window.hostBridge.invoke("plugin:sql|select", { db, query: "SELECT $1", values: [i] }).catch(() => {});
        return null;`);
      // The page's own work keeps the web process busy too.
      h.eval(`const end = Date.now() + 3000; while (Date.now() < end) {} return null`).catch(() => null);
      // Quit comes once the host has all 404 statements in hand.
      await until(selectsReceived(h), (n) => n >= 404, 20000);
      expect(await h.send("thread_faults")).toBe(0);
      await h.send("menu_activate", { text: "Quit Quorvantix" });
      const started = Date.now();
      expect(await h.exited).toEqual({ code: 0, signal: null });
      expect(Date.now() - started).toBeLessThan(4000);
      expect(h.stderr).not.toMatch(/CRITICAL|WARNING|off the main thread/);
    } finally {
      await h.stop();
    }
  });

  it("closing the window ends it the same way while a statement runs", async () => {
    const h = await startHost();
    try {
      await invokeFromPage(h, "plugin:sql|load", { db: DB });
      await h.eval(`window.hostBridge.invoke("plugin:sql|select", { db: "${DB}", query: "${endless}" }).catch(() => {}); return null;`);
      // The window closes once the host has the statement in hand.
      await until(selectsReceived(h), (n) => n >= 1, 20000);
      await h.send("window", { action: "close" });
      const started = Date.now();
      expect(await h.exited).toEqual({ code: 0, signal: null });
      expect(Date.now() - started).toBeLessThan(4000);
    } finally {
      await h.stop();
    }
  });

  it("a statement running past the limit is answered \"interrupted\"", async () => {
    const h = await startHost({ env: { QV_TEST_SQL_LIMIT_MS: "500" } });
    try {
      await invokeFromPage(h, "plugin:sql|load", { db: DB });
      const answer = await invokeFromPage(h, "plugin:sql|select", { db: DB, query: endless });
      expect(answer).toEqual({ ok: false, error: "error returned from database: (code: 9) interrupted" });
      expect(await invokeFromPage(h, "plugin:sql|select", { db: DB, query: "SELECT 1 AS one" })).toEqual({ ok: true, value: [{ one: 1 }] });
    } finally {
      await h.stop();
    }
  });

  it("a failing setup hook ends the start with its reason and a non-zero status, before any window", async () => {
    const h = await startHost({ env: { QV_TEST_FAIL_SETUP: "the menu could not be built" }, waitForLoad: false });
    try {
      const started = Date.now();
      const exit = await h.exited;
      expect(exit.code).not.toBe(0);
      expect(Date.now() - started).toBeLessThan(5000);
      expect(h.stderr).toContain("Failed to setup app: the menu could not be built");
    } finally {
      await h.stop();
    }
  });
});
