// Driver of the host's test executable (build/quorvantix-test): starts it on
// a private X display with a window manager, sends control requests, stops it.
//
//   const host = await startHost();            // Xvfb + openbox + the host, page loaded
//   await host.eval("return document.title");  // a function body; may await; returns JSON
//   await host.send("answer_next_save", { path: "/tmp/x.pdf" });
//   await host.stop();
//
// Control requests (`send(op, params)`; each answers a JSON value or throws the error text):
//   wait_load                         the page has loaded
//   eval {script}                     runs an async function body in the page; answers its JSON result
//   geometry                          {x, y, width, height, decorated, maximized, minimized, title,
//                                     frame, origin, monitor, webView}
//   resize {width, height}, move {x, y}
//   window {action}                   maximize | unmaximize | minimize | present | close
//   screenshot {path, region?}        PNG of the page ("page", default) or the whole screen ("screen")
//   dialogs                           the open dialogs, oldest first: message boxes {kind:"message", message,
//                                     buttons}, save dialogs {kind:"save", currentName, folder, filters,
//                                     overwriteConfirmation}, file choosers {kind:"open", folder, filters,
//                                     multiple} (filters: {name, patterns, mimeTypes}) and {kind:"print"}
//   respond_message {button}          "Ok" | "Cancel" | "close", for the last open message box
//   respond_save {path|null, filter?} chooses a path (or cancels) in the open save dialog
//   respond_file {path|null}          chooses a file on disk (or cancels) in the page's open file chooser
//   respond_print {path|null}         prints to this PDF file (file printer, A4), or cancels the print dialog
//   answer_next_message {button}      answers the next message box when it appears
//   answer_next_save {path|null}      answers the next save dialog when it appears
//   answer_next_file {path|null}      answers the next file chooser of the page (<input type="file">)
//   answer_next_print {path|null}     answers the next print dialog (window.print()): a PDF file, A4
//   thread_faults                     calls into WebKit made off the main thread (always 0)
//   commands / clear_commands         the bridge commands that passed the invoke-key check
//   log_commands {on}                 whether `commands` records each command (off for the host benchmarks)
//   command_marks {on?}               each bridge command's timestamps along its way through the host
//   time_statement {query, rows, gap_us}  one statement's time per row in process, on a connection of its own
//   opened_urls / clear_opened_urls   addresses handed to the system browser (recorded, not opened)
//   menu, menu_activate {item|text}, menu_events
//   listeners                         the number of event subscriptions
//   load_html {html}                  loads a page of your own on the app origin (host scripts included)
//   load {uri}                        loads an app-origin address, e.g. "quorvantix://localhost/index.html"
//   uri                               the web view's current address
//   quit
//
// Every page of the test executable has `window.hostTestClock()`: a monotonic clock in microseconds for
// host benchmarks (the page's own performance.now() ticks in whole milliseconds there).
// Test-only environment switches (`startHost({ env })`): QV_TEST_FAIL_SETUP=<text> makes the setup hook
// fail; QV_TEST_SQL_LIMIT_MS=<ms> shortens the 30 s limit of one SQL statement.
//
// The executable: QV_HOST_EXE, else <repository>/build/quorvantix-test. Its XDG folders are a fresh
// temporary folder per start (`host.dirs`), removed by stop() unless `keepDirs` is set.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { createInterface } from "node:readline";

const repositoryRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

export interface HostOptions {
  /** Path of the test executable. */
  executable?: string;
  /** Use this X display instead of starting Xvfb and openbox. */
  display?: string;
  /** Extra environment for the host. */
  env?: Record<string, string>;
  /** Wait for the start page to load (default true). */
  waitForLoad?: boolean;
  /** Keep the temporary XDG folders after stop(). */
  keepDirs?: boolean;
  /** Reuse these folders (for a second start on the same data). */
  dirs?: HostDirs;
}

export interface HostDirs {
  root: string;
  config: string;
  data: string;
  cache: string;
}

export interface HostExit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

interface Pending {
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
}

export class HostDriver {
  /** Standard error of the host, for failing tests' messages. */
  stderr = "";
  /** Resolves when the host process has ended. */
  readonly exited: Promise<HostExit>;

  private nextId = 1;
  private readonly pending = new Map<number, Pending>();
  private exitInfo: HostExit | null = null;

  constructor(
    private readonly child: ChildProcess,
    readonly dirs: HostDirs,
    readonly display: string,
    private readonly display_: DisplayHandle | null,
    private readonly keepDirs: boolean,
  ) {
    this.exited = new Promise((resolveExit) => {
      child.on("exit", (code, signal) => {
        this.exitInfo = { code, signal };
        for (const p of this.pending.values()) p.reject(new Error(`host exited (${code ?? signal})`));
        this.pending.clear();
        resolveExit({ code, signal });
      });
    });
    child.stderr?.on("data", (chunk: Buffer) => {
      this.stderr += chunk.toString();
    });
    const lines = createInterface({ input: child.stdout! });
    lines.on("line", (line) => {
      let message: { id?: number; ok?: boolean; value?: unknown; error?: string };
      try {
        message = JSON.parse(line);
      } catch {
        return;
      }
      const p = message.id === undefined ? undefined : this.pending.get(message.id);
      if (!p) return;
      this.pending.delete(message.id!);
      if (message.ok) p.resolve(message.value);
      else p.reject(new Error(message.error ?? "failed"));
    });
  }

  get pid(): number | undefined {
    return this.child.pid;
  }

  get running(): boolean {
    return this.exitInfo === null;
  }

  /** Sends one control request and waits for its answer. */
  send<T = unknown>(op: string, params: Record<string, unknown> = {}, timeoutMs = 30_000): Promise<T> {
    if (!this.running) return Promise.reject(new Error("host is not running"));
    const id = this.nextId++;
    return new Promise<T>((resolveSend, rejectSend) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        rejectSend(new Error(`control request ${op} timed out`));
      }, timeoutMs);
      this.pending.set(id, {
        resolve: (v) => {
          clearTimeout(timer);
          resolveSend(v as T);
        },
        reject: (e) => {
          clearTimeout(timer);
          rejectSend(e);
        },
      });
      this.child.stdin!.write(JSON.stringify({ ...params, id, op }) + "\n");
    });
  }

  /** Runs `script` as the body of an async function in the page; answers its JSON result. */
  eval<T = unknown>(script: string): Promise<T> {
    return this.send<T>("eval", { script });
  }

  screenshot(path: string, region: "page" | "screen" = "page"): Promise<string> {
    return this.send<string>("screenshot", { path, region });
  }

  /** Asks the host to quit (if it still runs), waits for it, and frees the display and folders. */
  async stop(): Promise<HostExit> {
    if (this.running) {
      this.send("quit").catch(() => undefined);
      const timer = setTimeout(() => this.child.kill("SIGKILL"), 10_000);
      await this.exited;
      clearTimeout(timer);
    }
    const exit = await this.exited;
    this.display_?.stop();
    if (!this.keepDirs) removeHostDirs(this.dirs.root);
    return exit;
  }
}

/**
 * Removes a host's folders after it has ended. The web view's helper processes
 * may still be writing their caches for a moment, so a folder that will not go
 * is left for the system's temporary-file cleaning rather than failing a test.
 */
export function removeHostDirs(root: string): void {
  try {
    rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  } catch {
    // left behind
  }
}

interface DisplayHandle {
  display: string;
  stop(): void;
}

function wait(ms: number): Promise<void> {
  return new Promise((r) => setTimeout(r, ms));
}

function run(command: string, args: string[], env: NodeJS.ProcessEnv): Promise<number | null> {
  return new Promise((resolveRun) => {
    const p = spawn(command, args, { env, stdio: "ignore" });
    p.on("error", () => resolveRun(-1));
    p.on("exit", (code) => resolveRun(code));
  });
}

/** Starts Xvfb on a free display with openbox as window manager. */
export async function startDisplay(): Promise<DisplayHandle> {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const number = await new Promise<string>((resolveNumber, rejectNumber) => {
    let text = "";
    const timer = setTimeout(() => rejectNumber(new Error("Xvfb did not start")), 15_000);
    xvfb.stdio[3]!.on("data", (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes("\n")) {
        clearTimeout(timer);
        resolveNumber(text.trim());
      }
    });
    xvfb.on("exit", () => rejectNumber(new Error("Xvfb ended")));
  });
  const display = `:${number}`;
  const env = { ...process.env, DISPLAY: display };
  const wm = spawn("openbox", ["--sm-disable"], { env, stdio: "ignore" });
  // The window manager is ready once it has claimed the screen. The wait is measured in time, not
  // in tries, so a busy machine (where every probe is slow to start) gets as long as a quiet one;
  // past it the window is shown anyway and the window manager takes it over when it comes.
  const end = Date.now() + 30_000;
  while (Date.now() < end) {
    if ((await run("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], env)) === 0) {
      const probe = spawn("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { env });
      let out = "";
      probe.stdout.on("data", (c: Buffer) => (out += c.toString()));
      await new Promise((r) => probe.on("exit", r));
      if (out.includes("window id")) break;
    }
    await wait(100);
  }
  return {
    display,
    stop() {
      wm.kill("SIGTERM");
      xvfb.kill("SIGTERM");
    },
  };
}

/** Starts the host's test executable, by default on its own display, and waits for the start page. */
export async function startHost(options: HostOptions = {}): Promise<HostDriver> {
  const executable =
    options.executable ?? process.env.QV_HOST_EXE ?? join(repositoryRoot, "build", "quorvantix-test");
  const handle = options.display ? null : await startDisplay();
  const display = options.display ?? handle!.display;

  let dirs = options.dirs;
  if (!dirs) {
    const root = mkdtempSync(join(tmpdir(), "qv-host-"));
    dirs = { root, config: join(root, "config"), data: join(root, "data"), cache: join(root, "cache") };
    for (const d of [dirs.config, dirs.data, dirs.cache]) mkdirSync(d, { recursive: true });
  }

  const child = spawn(executable, [], {
    env: {
      ...process.env,
      DISPLAY: display,
      GSETTINGS_BACKEND: "memory",
      NO_AT_BRIDGE: "1",
      XDG_CONFIG_HOME: dirs.config,
      XDG_DATA_HOME: dirs.data,
      XDG_CACHE_HOME: dirs.cache,
      ...options.env,
    },
    stdio: ["pipe", "pipe", "pipe"],
  });
  const driver = new HostDriver(child, dirs, display, handle, options.keepDirs ?? false);
  await new Promise<void>((resolveSpawn, rejectSpawn) => {
    child.once("spawn", () => resolveSpawn());
    child.once("error", (e) => {
      handle?.stop();
      rejectSpawn(e);
    });
  });
  if (options.waitForLoad ?? true) {
    try {
      await driver.send("wait_load", {}, 60_000);
    } catch (e) {
      await driver.stop();
      throw new Error(`the host did not load its start page: ${(e as Error).message}\n${driver.stderr}`, { cause: e });
    }
  }
  return driver;
}

/** Polls a page expression (JavaScript text) until it is true; throws after `timeoutMs`. */
export async function untilInPage(host: HostDriver, expression: string, timeoutMs = 20000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await host.eval<boolean>(`return Boolean(${expression});`)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${expression}`);
}
