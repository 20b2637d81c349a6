// The real window and web view with the embedded application: geometry, page
// scripts, refusals, dialogs, events, drag regions, links and the menu.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { existsSync, statSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { startHost, type HostDriver } from "../../e2e/host/hostDriver";
import { invokeFromPage, sleep, until, type Geometry } from "./helpers";

let host: HostDriver;
const geometry = () => host.send<Geometry>("geometry");
/** How long the window manager may take to carry out a move, maximise or restore on a busy machine. */
const WINDOW_MANAGER_MS = 30_000;

beforeAll(async () => {
  host = await startHost();
});

afterAll(async () => {
  await host?.stop();
});

describe("the window main", () => {
  it("opens at 1280 x 800, centred, with no native frame and the title Quorvantix", async () => {
    const g = await geometry();
    expect([g.width, g.height]).toEqual([1280, 800]);
    expect(g.decorated).toBe(false);
    expect([g.frame.width, g.frame.height]).toEqual([1280, 800]);
    expect(g.title).toBe("Quorvantix");
    expect(g.x).toBe(g.monitor.x + (g.monitor.width - 1280) / 2);
    expect(g.y).toBe(g.monitor.y + (g.monitor.height - 800) / 2);
    // The menu bar takes no room: the page fills the window.
    expect(g.webView).toEqual({ x: 0, y: 0, width: 1280, height: 800 });
  });

  it("cannot be made smaller than 1100 x 700 and has no upper limit", async () => {
    await host.send("resize", { width: 800, height: 500 });
    // Proves nothing happened: the window manager has had its chance to shrink the window below its minimum.
    await sleep(300);
    let g = await geometry();
    expect(g.width).toBeGreaterThanOrEqual(1100);
    expect(g.height).toBeGreaterThanOrEqual(700);
    await host.send("resize", { width: 1700, height: 1000 });
    g = await until(geometry, (v) => v.width === 1700);
    expect(g.height).toBe(1000);
    await host.send("resize", { width: 1280, height: 800 });
    await until(geometry, (v) => v.width === 1280);
  });

  it("keeps its data in private per-user folders and creates no cache database at start-up", () => {
    const data = join(host.dirs.data, "com.quorvantix.desktop");
    expect(statSync(data).mode & 0o777).toBe(0o700);
    expect(statSync(join(host.dirs.cache, "com.quorvantix.desktop")).mode & 0o777).toBe(0o700);
    expect(existsSync(join(host.dirs.config, "com.quorvantix.desktop", "quorvantix-cache.db"))).toBe(false);
  });

  it("shows the start page", async () => {
    const path = join(host.dirs.root, "start.png");
    await host.screenshot(path);
    expect(statSync(path).size).toBeGreaterThan(2000);
    expect(await host.send("uri")).toMatch(/^quorvantix:\/\/localhost\/index\.html/);
  });
});

describe("page scripts", () => {
  it("places hostBridge and hostFlag before the page's first script, read-only", async () => {
    await host.send("load_html", {
      html: `<!doctype html><script>
        window.__seen = {
          bridge: typeof window.hostBridge, flag: window.hostFlag,
          members: window.hostBridge && Object.keys(window.hostBridge).sort(),
          label: window.hostBridge && window.hostBridge.metadata.currentWindow.label,
          webview: window.hostBridge && window.hostBridge.metadata.currentWebview.label,
          path: window.hostBridge && window.hostBridge.plugins.path,
          unregister: typeof (window.hostEventInternals || {}).unregisterListener,
          confirm: String(window.confirm).includes("plugin:dialog|message"),
        };
        window.hostFlag = false; window.hostBridge = null;
      </script>`,
    });
    const seen = await host.eval<Record<string, unknown>>(
      "return Object.assign({}, window.__seen, { flagAfter: window.hostFlag, bridgeAfter: typeof window.hostBridge })",
    );
    expect(seen).toEqual({
      bridge: "object",
      flag: true,
      members: ["invoke", "metadata", "plugins", "transformCallback", "unregisterCallback"],
      label: "main",
      webview: "main",
      path: { sep: "/", delimiter: ":" },
      unregister: "function",
      confirm: true,
      flagAfter: true,
      bridgeAfter: "object",
    });
    await host.send("load", { uri: "quorvantix://localhost/index.html" });
  });

  it("answers commands and brings refusal texts to the page's promise", async () => {
    const cases: [string, unknown, { ok: boolean; value?: unknown; error?: unknown }][] = [
      ["plugin:app|name", undefined, { ok: true, value: "Quorvantix" }],
      ["plugin:app|version", undefined, { ok: true, value: "0.1.0" }],
      ["plugin:window|is_maximized", { label: "main" }, { ok: true, value: false }],
      ["plugin:dialog|confirm", { message: "x" }, { ok: false, error: "Command plugin:dialog|confirm not allowed by ACL" }],
      ["plugin:fs|remove", { path: "/tmp/x" }, { ok: false, error: "Command plugin:fs|remove not allowed by ACL" }],
      ["plugin:nothing|at_all", undefined, { ok: false, error: "Command plugin:nothing|at_all not allowed by ACL" }],
      ["plugin:fs|scope-app-index", undefined, { ok: false, error: "Command plugin:fs|scope-app-index not found" }],
      ["plugin:window|set_title", { title: "x" }, { ok: false, error: "Command plugin:window|set_title not allowed by ACL" }],
      ["plugin:fs|read_file", { path: "/etc/passwd" }, { ok: false, error: "forbidden path: /etc/passwd" }],
      ["plugin:opener|open_url", { url: "file:///etc/passwd" }, { ok: false, error: "Not allowed to open url file:///etc/passwd" }],
      ["plugin:window|is_maximized", { label: "other" }, { ok: false, error: "window not found: other" }],
    ];
    for (const [command, args, expected] of cases) {
      expect(await invokeFromPage(host, command, args), command).toEqual(expected);
    }
  });

  it("drops requests without the invoke key and survives malformed messages", async () => {
    const outcome = await host.eval<string[]>(`
      const handler = window.webkit.messageHandlers.hostBridge;
      const settle = (p) => Promise.race([
        p.then((v) => "answered " + v, (e) => "rejected " + e),
        // Proves nothing happened: an answer has had its chance to come.
        new Promise((r) => setTimeout(() => r("no answer"), 400)),
      ]);
      const messages = [
        JSON.stringify({ key: "guess", cmd: "plugin:app|name" }),
        JSON.stringify({ cmd: "plugin:app|name" }),
        "not json", "", "[1,2,3]", JSON.stringify({ key: 1, cmd: 2 }),
        "{\\"key\\":\\"" + "x".repeat(1 << 20) + "\\"}",
      ];
      const results = [];
      for (const m of messages) results.push(await settle(handler.postMessage(m)));
      results.push(await settle(handler.postMessage(42)));
      return results;
    `);
    expect(outcome.every((r) => r === "no answer")).toBe(true);
    expect(await invokeFromPage(host, "plugin:app|name")).toEqual({ ok: true, value: "Quorvantix" });
  });

  it("drops byte commands without the invoke key", async () => {
    const status = await host.eval<string>(`
      try {
        const r = await fetch("quorvantix://localhost/.host-ipc/plugin%3Aapp%7Cname", { method: "POST", body: new Uint8Array([1]) });
        return "answered " + r.status;
      } catch (e) { return "failed"; }
    `);
    expect(status).toBe("failed");
  });

  it("serves a deep address with the start page and cuts query and fragment", async () => {
    const answers = await host.eval<[number, string, boolean][]>(`
      const out = [];
      for (const path of ["/", "/app/vouchers", "/index.html?x=1#y", "/assets/", "/%2e%2e/%2e%2e/etc/passwd"]) {
        const r = await fetch(path);
        const text = await r.text();
        out.push([r.status, r.headers.get("content-type"), text.includes('<div id="root">')]);
      }
      return out;
    `);
    for (const a of answers) expect(a).toEqual([200, "text/html", true]);
  });
});

describe("alert and confirm", () => {
  it("confirm resolves true on OK, false on Cancel and when the box is closed", async () => {
    for (const [button, expected] of [["Ok", true], ["Cancel", false], ["close", false]] as const) {
      await host.eval(`window.__answer = window.confirm("Delete this ledger?"); return null`);
      const dialogs = await until(
        () => host.send<{ kind: string; message: string; buttons: string }[]>("dialogs"),
        (d) => d.length === 1,
      );
      expect(dialogs[0]).toMatchObject({ kind: "message", message: "Delete this ledger?", buttons: "OkCancel" });
      await host.send("respond_message", { button });
      expect(await host.eval("return await window.__answer")).toBe(expected);
      expect(await host.send("dialogs")).toEqual([]);
    }
  });

  it("alert returns at once and shows a plain box", async () => {
    expect(await host.eval(`return String(window.alert("Saved"))`)).toBe("undefined");
    const dialogs = await until(() => host.send<{ buttons: string; message: string }[]>("dialogs"), (d) => d.length === 1);
    expect(dialogs[0]).toMatchObject({ message: "Saved", buttons: "Ok" });
    await host.send("respond_message", { button: "Ok" });
  });
});

describe("events", () => {
  it("delivers the resize event to a listener until it unlistens", async () => {
    const listenersBefore = await host.send<number>("listeners");
    const eventId = await host.eval<number>(`
      window.__sizes = [];
      window.__handler = window.hostBridge.transformCallback((m) => window.__sizes.push(m));
      return await window.hostBridge.invoke("plugin:event|listen", {
        event: "window:resized", target: { kind: "Window", label: "main" }, handler: window.__handler });
    `);
    await host.send("resize", { width: 1300, height: 820 });
    const sizes = await until(
      () => host.eval<{ event: string; id: number; payload: { width: number; height: number } }[]>("return window.__sizes"),
      (s) => s.some((m) => m.payload.width === 1300),
    );
    expect(sizes.at(-1)).toEqual({ event: "window:resized", id: eventId, payload: { width: 1300, height: 820 } });

    await host.eval(`
      window.hostEventInternals.unregisterListener("window:resized", ${eventId});
      window.hostBridge.unregisterCallback(window.__handler);
      await window.hostBridge.invoke("plugin:event|unlisten", { event: "window:resized", eventId: ${eventId} });
      window.__sizes = []; return null;
    `);
    expect(await host.send("listeners")).toBe(listenersBefore);
    await host.send("resize", { width: 1280, height: 800 });
    await until(geometry, (g) => g.width === 1280);
    // Proves nothing happened: an unlistened resize event has had its chance to reach the page.
    await sleep(200);
    expect(await host.eval("return window.__sizes.length")).toBe(0);
  });

  it("refuses bad event arguments", async () => {
    const r = await invokeFromPage(host, "plugin:event|listen", { event: "bad event!", handler: 1 });
    expect(r.ok).toBe(false);
    expect(String(r.error)).toContain("invalid args `event` for command `listen`");
  });
});

describe("drag regions", () => {
  const fixture = `
    document.getElementById("qv-fixture")?.remove();
    const root = document.createElement("div");
    root.id = "qv-fixture";
    root.innerHTML = \`
      <div id="bar" data-drag-region style="position:fixed;top:0;left:0;width:600px;height:40px;z-index:99999;background:#eee">
        <span id="bar-text">Title</span>
        <button id="bar-button">Min</button>
      </div>
      <div id="deep" data-drag-region="deep"><span id="deep-child">x</span><button id="deep-button">b</button></div>
      <div id="trueval" data-drag-region="true"><span id="true-child">y</span></div>
      <div id="blocked" data-drag-region="deep"><div data-drag-region="false"><span id="blocked-child">z</span></div></div>
      <div id="plain"><span id="plain-child">p</span></div>
      <div id="tab" data-drag-region="deep"><div tabindex="0"><span id="tab-child">t</span></div></div>
      <div id="untab" data-drag-region="deep"><div tabindex="-1"><span id="untab-child">u</span></div></div>
      <div id="role" data-drag-region="deep"><div role="button"><span id="role-child">r</span></div></div>
      <div id="edit" data-drag-region="deep"><div contenteditable="true"><span id="edit-child">e</span></div></div>\`;
    document.body.appendChild(root);
    window.__pageSaw = [];
    document.addEventListener("mousedown", (e) => window.__pageSaw.push(e.target.id));
    return null;`;

  it("starts a drag or toggles maximise only for presses in a drag region", async () => {
    await host.eval(fixture);
    // [element, button, clicks, expected command or null]
    const table: [string, number, number, string | null][] = [
      ["bar", 0, 1, "plugin:window|start_dragging"],
      ["bar-text", 0, 1, null],
      ["bar-button", 0, 1, null],
      ["deep", 0, 1, "plugin:window|start_dragging"],
      ["deep-child", 0, 1, "plugin:window|start_dragging"],
      ["deep-button", 0, 1, null],
      ["trueval", 0, 1, "plugin:window|start_dragging"],
      ["true-child", 0, 1, null],
      ["blocked-child", 0, 1, null],
      ["plain-child", 0, 1, null],
      ["tab-child", 0, 1, null],
      ["untab-child", 0, 1, "plugin:window|start_dragging"],
      ["role-child", 0, 1, null],
      ["edit-child", 0, 1, null],
      ["bar", 2, 1, null],
      ["bar", 1, 1, null],
      ["bar", 0, 3, null],
      ["bar", 0, 2, "plugin:window|internal_toggle_maximize"],
    ];
    for (const [id, button, detail, expected] of table) {
      await host.send("clear_commands");
      const consumed = await host.eval<boolean>(`
        window.__pageSaw = [];
        const e = new MouseEvent("mousedown", { bubbles: true, cancelable: true, composed: true, button: ${button}, detail: ${detail} });
        document.getElementById(${JSON.stringify(id)}).dispatchEvent(e);
        // Proves nothing happened: the press has had its chance to reach the page's own handlers.
        await new Promise((r) => setTimeout(r, 60));
        return e.defaultPrevented && window.__pageSaw.length === 0;`);
      // Only the drag commands: the page's own title bar sends others.
      const commands = (await host.send<{ command: string }[]>("commands"))
        .map((c) => c.command)
        .filter((c) => c === "plugin:window|start_dragging" || c === "plugin:window|internal_toggle_maximize");
      expect({ id, button, detail, sent: commands }).toEqual({ id, button, detail, sent: expected ? [expected] : [] });
      expect(consumed, id).toBe(expected !== null);
      if (expected === "plugin:window|internal_toggle_maximize") {
        await until(geometry, (g) => g.maximized, WINDOW_MANAGER_MS);
        await host.eval(`document.getElementById("bar").dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0, detail: 2 })); return null`);
        await until(geometry, (g) => !g.maximized, WINDOW_MANAGER_MS);
      }
    }
  }, 120_000);

  /** The drag fixture on a window at rest (1280 wide, not maximised): a point on its bar in screen terms, and the X display. */
  async function onTheBar() {
    await host.eval(fixture);
    await until(geometry, (g) => g.width === 1280 && !g.maximized, WINDOW_MANAGER_MS);
    const before = await geometry();
    return { before, env: { ...process.env, DISPLAY: host.display }, x: before.origin.x + 300, y: before.origin.y + 20 };
  }

  it("moves the window when the user drags the bar", async () => {
    const { before, env, x, y } = await onTheBar();
    const steps = [
      ["mousemove", String(x), String(y)],
      ["mousedown", "1"],
      ["mousemove", String(x + 40), String(y + 30)],
      ["mousemove", String(x + 80), String(y + 60)],
      ["mouseup", "1"],
    ];
    for (const step of steps) {
      spawnSync("xdotool", step, { env });
      await sleep(150);
    }
    const after = await until(geometry, (g) => g.x !== before.x || g.y !== before.y, WINDOW_MANAGER_MS);
    expect(after.x - before.x).toBeGreaterThan(20);
    expect(after.y - before.y).toBeGreaterThan(20);
    await host.send("move", { x: before.x, y: before.y });
  }, 120_000);

  it("maximises and restores on a quick double click, and a quick click neither moves the window nor swallows the next", async () => {
    const { before, env, x, y } = await onTheBar();
    spawnSync("xdotool", ["mousemove", String(x), String(y)], { env });
    // Presses released at once, as a quick hand or a touchpad tap does.
    spawnSync("xdotool", ["click", "1"], { env });
    // Proves nothing happened: a single quick click has had its chance to move or maximise the window.
    await sleep(600);
    expect(await geometry()).toMatchObject({ x: before.x, y: before.y, maximized: false });
    spawnSync("xdotool", ["click", "--repeat", "2", "--delay", "60", "1"], { env });
    await until(geometry, (g) => g.maximized, WINDOW_MANAGER_MS);
    const bar = await geometry();
    await sleep(800); // past the double-click time: the next presses start a new count
    spawnSync("xdotool", ["mousemove", String(bar.origin.x + 300), String(bar.origin.y + 20)], { env });
    spawnSync("xdotool", ["click", "--repeat", "2", "--delay", "60", "1"], { env });
    await until(geometry, (g) => !g.maximized, WINDOW_MANAGER_MS);
    await host.send("move", { x: before.x, y: before.y });
  }, 120_000);
});

describe("links", () => {
  it("hands links opened outside the page to the system browser, by the click rule", async () => {
    await host.eval(`
      document.getElementById("qv-links")?.remove();
      const root = document.createElement("div");
      root.id = "qv-links";
      root.innerHTML = \`
        <a id="link-blank" href="https://example.com/a" target="_blank">a</a>
        <a id="link-plain" href="https://example.com/b">b</a>
        <a id="link-mail" href="mailto:gst@example.com" target="_blank">m</a>
        <a id="link-tel" href="tel:+911234" target="_blank">t</a>
        <a id="link-local" href="#/app" target="_blank">l</a>
        <a id="link-file" href="file:///etc/passwd" target="_blank">f</a>
        <a id="link-nohref" target="_blank"><span id="link-nohref-child">n</span></a>
        <a id="link-nested" href="http://example.com/n" target="_blank"><span id="link-nested-child">s</span></a>
        <a id="link-prevented" href="https://example.com/p" target="_blank">p</a>\`;
      document.body.appendChild(root);
      document.getElementById("link-prevented").addEventListener("click", (e) => e.preventDefault());
      return null;`);
    // [element, modifiers, button, expected URL or null]
    const table: [string, Record<string, boolean>, number, string | null][] = [
      ["link-blank", {}, 0, "https://example.com/a"],
      ["link-plain", {}, 0, null],
      ["link-plain", { ctrlKey: true }, 0, "https://example.com/b"],
      ["link-plain", { shiftKey: true }, 0, "https://example.com/b"],
      ["link-plain", { altKey: true, ctrlKey: true }, 0, null],
      ["link-blank", { metaKey: true }, 0, null],
      ["link-blank", { altKey: true }, 0, null],
      ["link-blank", {}, 1, null],
      ["link-mail", {}, 0, "mailto:gst@example.com"],
      ["link-tel", {}, 0, "tel:+911234"],
      ["link-local", {}, 0, null],
      ["link-file", { ctrlKey: true }, 0, null],
      ["link-nohref-child", {}, 0, null],
      ["link-nested-child", {}, 0, "http://example.com/n"],
      ["link-prevented", {}, 0, null],
    ];
    for (const [id, mods, button, expected] of table) {
      await host.send("clear_opened_urls");
      await host.eval(`
        const e = new MouseEvent("click", Object.assign({ bubbles: true, cancelable: true, composed: true, button: ${button} }, ${JSON.stringify(mods)}));
        document.getElementById(${JSON.stringify(id)}).dispatchEvent(e);
        // Proves nothing happened (where nothing is expected): the click has had its chance to open a link.
        await new Promise((r) => setTimeout(r, 60));
        return null;`);
      const opened = expected
        ? await until(() => host.send<string[]>("opened_urls"), (o) => o.length > 0).catch(() => [])
        : await host.send<string[]>("opened_urls");
      expect({ id, mods, button, opened }).toEqual({ id, mods, button, opened: expected ? [expected] : [] });
    }
  });

  it("never navigates away from the app origin", async () => {
    await host.eval(`location.href = "https://example.com/"; return null`);
    // Proves nothing happened: the navigation has had its chance to leave the app origin.
    await sleep(500);
    expect(await host.send("uri")).toMatch(/^quorvantix:\/\/localhost\//);
    expect(await host.eval(`return window.open("https://example.com/") === null`)).toBe(true);
    expect(await host.send("opened_urls")).toEqual([]);
  });
});

describe("the native menu", () => {
  it("has File, View and Help with 3, 3 and 1 enabled entries, no mnemonics and no accelerators", async () => {
    type Entry = { kind: string; id: string; text: string; mnemonic: boolean; accelerator: boolean; enabled: boolean };
    const menu = await host.send<(Entry & { entries: Entry[] })[]>("menu");
    expect(menu.map((m) => m.text)).toEqual(["File", "View", "Help"]);
    expect(menu.map((m) => m.entries.map((e) => [e.kind, e.id, e.text]))).toEqual([
      [["item", "settings", "Server settings\u2026"], ["separator", "", ""], ["quit", "", "Quit Quorvantix"]],
      [["item", "gateway", "Gateway"], ["item", "vouchers", "Vouchers"], ["item", "trial-balance", "Trial Balance"]],
      [["item", "about", "About Quorvantix"]],
    ]);
    for (const e of [...menu, ...menu.flatMap((m) => m.entries)]) {
      expect(e.enabled).toBe(true);
      expect(e.mnemonic).toBe(false);
      expect(e.accelerator).toBe(false);
    }
  });

  it("raises menu events for custom items and changes nothing in the window", async () => {
    const before = await host.eval<string>("return location.href + '|' + document.body.innerHTML.length");
    for (const item of ["settings", "gateway", "vouchers", "trial-balance", "about"]) {
      await host.send("menu_activate", { item });
    }
    expect(await host.send("menu_events")).toEqual(["settings", "gateway", "vouchers", "trial-balance", "about"]);
    expect(await host.eval<string>("return location.href + '|' + document.body.innerHTML.length")).toBe(before);
  });

  it("lets F10 and Alt or Ctrl combinations reach the page", async () => {
    await host.send("window", { action: "present" });
    await host.eval(`window.__keys = []; window.addEventListener("keydown", (e) => window.__keys.push((e.altKey ? "Alt+" : "") + (e.ctrlKey ? "Ctrl+" : "") + e.key), true); document.body.focus(); return null`);
    const env = { ...process.env, DISPLAY: host.display };
    const g = await geometry();
    spawnSync("xdotool", ["mousemove", String(g.origin.x + 640), String(g.origin.y + 700), "click", "1"], { env });
    // The keys go once the click has given the page the keyboard.
    await until(() => host.eval<boolean>("return document.hasFocus()"), (focused) => focused, WINDOW_MANAGER_MS);
    for (const key of ["F10", "F1", "F12", "alt+f", "alt+v", "ctrl+k"]) {
      spawnSync("xdotool", ["key", key], { env });
      await sleep(100);
    }
    const keys = await until(() => host.eval<string[]>("return window.__keys"), (k) => k.length >= 6, WINDOW_MANAGER_MS);
    expect(keys).toEqual(expect.arrayContaining(["F10", "F1", "F12", "Alt+f", "Alt+v", "Ctrl+k"]));
    expect(await host.send("dialogs")).toEqual([]);
  });
});
