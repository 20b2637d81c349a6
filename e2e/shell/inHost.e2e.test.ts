// The shell inside the real desktop host, on its own X display with a window
// manager: signing in against the API double from the app origin, and the
// custom title bar (dragging moves the window, the middle button and a double
// click on the bar maximise and restore it, the close button ends the program).
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it } from "vitest";
import { startDouble } from "../../double/server";
import { startHost, type HostDriver } from "../host/hostDriver";
import { pointHostAt, signInToCardsScript } from "../support/hostSignIn";

const root = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const executable = process.env.QV_HOST_EXE ?? join(root, "build", "quorvantix-test");
const hostBuilt = existsSync(executable);
if (!hostBuilt) console.warn(`title bar tests skipped: ${executable} is not built`);

interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
  maximized: boolean;
  origin: { x: number; y: number };
  webView: { x: number; y: number };
}

let host: HostDriver | undefined;
afterEach(async () => {
  await host?.stop();
  host = undefined;
});

const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

function xdotool(display: string, ...args: string[]): Promise<void> {
  return new Promise((ok, fail) => {
    const p = spawn("xdotool", args, { env: { ...process.env, DISPLAY: display }, stdio: "ignore" });
    p.on("error", fail);
    p.on("exit", (code) => (code === 0 ? ok() : fail(new Error(`xdotool ${args.join(" ")}: ${code}`))));
  });
}

/**
 * Clicks like a hand does: each press held for a moment. (An instant press and
 * release can finish before the window manager has taken over a move started by
 * the press, which then swallows the next press.) The presses go out from one
 * xdotool run with its own pauses: started one by one, the runs' start-up on a
 * busy machine can stretch the gap between the clicks of a double click past
 * the double-click time, and the second press then counts as a first.
 */
function click(display: string, times = 1): Promise<void> {
  const steps: string[] = [];
  for (let i = 0; i < times; i++) {
    if (i > 0) steps.push("sleep", "0.09");
    steps.push("mousedown", "1", "sleep", "0.07", "mouseup", "1");
  }
  return xdotool(display, ...steps);
}

/**
 * A double click where the pointer is, until the window shows its effect. On a machine this busy
 * the web view can read the second press of a double click as a first one (it reaches the page
 * after the double-click time), and the page then asks nothing of the window; and the window
 * manager, asked in time, has been seen to let the request go unanswered. A user would
 * double-click again, and so does this, up to three times.
 */
async function doubleClickUntil(h: HostDriver, done: (g: Geometry) => boolean, what: string): Promise<Geometry> {
  for (let attempt = 1; ; attempt++) {
    const last = attempt >= 3;
    await h.send("clear_commands");
    await click(h.display, 2);
    const asked = async () => (await h.send<{ command: string }[]>("commands")).some((c) => c.command === "plugin:window|internal_toggle_maximize");
    try {
      await until(asked, (yes) => yes, "the page to ask for the window to be maximised", 10_000);
      return await until(() => h.send<Geometry>("geometry"), done, what, last ? WINDOW_MANAGER_MS : 15_000);
    } catch (error) {
      if (last) throw error;
    }
  }
}

// How long a change asked of the window manager may take: on a busy machine it answers late.
const WINDOW_MANAGER_MS = 30_000;

async function until<T>(read: () => Promise<T>, test: (value: T) => boolean, what: string, ms = WINDOW_MANAGER_MS): Promise<T> {
  const end = Date.now() + ms;
  let value = await read();
  while (!test(value)) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(value)}`);
    await pause(100);
    value = await read();
  }
  return value;
}

/** Screen position of the centre of the page element matched by `selector` (or a point inside the bar). */
async function screenPoint(h: HostDriver, selector: string, dx?: number): Promise<{ x: number; y: number }> {
  const g = await h.send<Geometry>("geometry");
  const rect = await h.eval<{ x: number; y: number; width: number; height: number }>(
    `const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
     return { x: r.x, y: r.y, width: r.width, height: r.height };`,
  );
  return {
    x: Math.round(g.origin.x + g.webView.x + rect.x + (dx ?? rect.width / 2)),
    y: Math.round(g.origin.y + g.webView.y + rect.y + rect.height / 2),
  };
}

const middleButtonName = (h: HostDriver) =>
  h.eval<string | null>(
    `const b = document.querySelector('[data-testid="title-bar"] button:nth-of-type(2)'); return b && b.getAttribute("aria-label");`,
  );

describe.skipIf(!hostBuilt)("sign-in inside the host", () => {
  it("signs in against the double and fills the Gateway, the engine's cache database in place", async () => {
    const double = await startDouble({ port: 0 });
    try {
      host = await startHost({ executable });
      await pointHostAt(host, double.url);
      await host.eval<number>(signInToCardsScript("demo@quorvantix.in", "demo1234"));
      const header = await host.eval<string>(`return document.querySelector("header").innerText;`);
      expect(header).toContain("Anita Deshpande · Kaveri Enterprises");
      expect(header).toMatch(/FY \d{4}-\d\d/);
      // The sync engine started for the company and reached the server.
      await until(
        () => host!.eval<string>(`return document.querySelector('[aria-label^="Sync status"]').getAttribute("aria-label");`),
        (v) => v === "Sync status: Online",
        "the sync status to read online",
      );
      expect(existsSync(join(host.dirs.config, "com.quorvantix.desktop", "quorvantix-cache.db"))).toBe(true);
    } finally {
      await host?.stop();
      host = undefined;
      await double.close();
    }
  });
});

describe.skipIf(!hostBuilt)("title bar inside the host", () => {
  it("is drawn with its three buttons and the product name", async () => {
    host = await startHost({ executable });
    const bar = await until(
      () => host!.eval<string[] | null>(
        `const bar = document.querySelector('[data-testid="title-bar"]');
         return bar && [bar.innerText.trim(), ...[...bar.querySelectorAll("button")].map((b) => b.getAttribute("aria-label"))];`,
      ),
      (v) => v !== null,
      "the title bar",
    );
    expect(bar).toEqual(["Quorvantix", "Minimize", "Maximize", "Close"]);
  });

  it("drags the window by the bar, maximises and restores by double click and by its button", async () => {
    host = await startHost({ executable });
    const h = host;
    await until(() => middleButtonName(h), (v) => v === "Maximize", "the title bar");
    await h.send("move", { x: 200, y: 150 });
    const before = await until(() => h.send<Geometry>("geometry"), (g) => g.x === 200 && g.y === 150, "the window at 200,150");

    // Drag from an empty spot of the bar.
    const grip = await screenPoint(h, '[data-testid="title-bar"] > div', 300);
    await xdotool(h.display, "mousemove", String(grip.x), String(grip.y));
    await xdotool(h.display, "mousedown", "1");
    for (let step = 1; step <= 10; step++) {
      await xdotool(h.display, "mousemove", String(grip.x + step * 12), String(grip.y + step * 8));
      await pause(30);
    }
    await xdotool(h.display, "mouseup", "1");
    // The window manager follows the pointer's path: the move is read once the window has come to rest.
    let last: Geometry | null = null;
    const moved = await until(
      async () => {
        const previous = last;
        await pause(250);
        last = await h.send<Geometry>("geometry");
        return { previous, now: last };
      },
      ({ previous, now }) => (now.x !== before.x || now.y !== before.y) && previous !== null && previous.x === now.x && previous.y === now.y,
      "the window to move and come to rest",
    ).then(({ now }) => now);
    expect(moved.x - before.x).toBeGreaterThan(60);
    expect(moved.y - before.y).toBeGreaterThan(40);
    expect(moved.maximized).toBe(false);

    // A press on a button does not drag: the window stays where it is.
    const minimizePoint = await screenPoint(h, '[aria-label="Minimize"]');
    await xdotool(h.display, "mousemove", String(minimizePoint.x), String(minimizePoint.y));
    await xdotool(h.display, "mousedown", "1");
    await xdotool(h.display, "mousemove", String(minimizePoint.x + 80), String(minimizePoint.y + 60));
    await xdotool(h.display, "mousemove", String(minimizePoint.x + 200), String(minimizePoint.y + 200));
    await xdotool(h.display, "mouseup", "1");
    // Proves nothing happened: a drag begun on a title-bar button has had its chance to move the window.
    await pause(300);
    const still = await h.send<Geometry>("geometry");
    expect([still.x, still.y]).toEqual([moved.x, moved.y]);

    // Double click on the bar: maximised, and the middle button turns into Restore.
    const bar = await screenPoint(h, '[data-testid="title-bar"] > div', 300);
    await xdotool(h.display, "mousemove", String(bar.x), String(bar.y));
    await doubleClickUntil(h, (g) => g.maximized, "the window to maximise");
    await until(() => middleButtonName(h), (v) => v === "Restore", "the Restore button");

    // The Restore button restores, the Maximize button maximises again.
    const restore = await screenPoint(h, '[aria-label="Restore"]');
    await xdotool(h.display, "mousemove", String(restore.x), String(restore.y));
    await click(h.display);
    await until(() => h.send<Geometry>("geometry"), (g) => !g.maximized, "the window to restore", WINDOW_MANAGER_MS);
    await until(() => middleButtonName(h), (v) => v === "Maximize", "the Maximize button");

    const maximize = await screenPoint(h, '[aria-label="Maximize"]');
    await xdotool(h.display, "mousemove", String(maximize.x), String(maximize.y));
    await click(h.display);
    await until(() => h.send<Geometry>("geometry"), (g) => g.maximized, "the window to maximise again", WINDOW_MANAGER_MS);
    await until(() => middleButtonName(h), (v) => v === "Restore", "the Restore button again");
  }, 240_000);

  it("minimises the window by its button", async () => {
    host = await startHost({ executable });
    const h = host;
    await until(() => middleButtonName(h), (v) => v === "Maximize", "the title bar");
    const minimize = await screenPoint(h, '[aria-label="Minimize"]');
    await xdotool(h.display, "mousemove", String(minimize.x), String(minimize.y));
    await click(h.display);
    await until(() => h.send<Geometry & { minimized: boolean }>("geometry"), (g) => g.minimized, "the window to minimise", WINDOW_MANAGER_MS);
  });

  it("closes the window, and with it the program, by the close button", async () => {
    host = await startHost({ executable });
    const h = host;
    await until(() => middleButtonName(h), (v) => v === "Maximize", "the title bar");
    const close = await screenPoint(h, '[aria-label="Close"]');
    await xdotool(h.display, "mousemove", String(close.x), String(close.y));
    await click(h.display);
    const exit = await Promise.race([h.exited, pause(15000).then(() => null)]);
    expect(exit).not.toBeNull();
    expect(exit!.code).toBe(0);
  });
});
