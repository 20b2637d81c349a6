// Start-up time (exec to the start page's scripts having run) and resident
// memory once loaded: our executable against the floor, a bare WebKitGTK
// window loading the same page from a file. Both run on one Xvfb display with
// openbox, alternating, with fresh per-user folders each run; medians.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { startDisplay } from "../../e2e/host/hostDriver";

// The same probe as the floor's (floor.c): waits until the start page has
// rendered, then answers when the page's scripts had run (epoch ms).
const PROBE = [
  "for (let i = 0; i < 1000 && !(document.getElementById('root') || {}).childElementCount; i++)",
  "  await new Promise((r) => setTimeout(r, 10));",
  "return (performance.timeOrigin + performance.getEntriesByType('navigation')[0].domContentLoadedEventStart)",
  "  * ((document.getElementById('root') || {}).childElementCount > 0 ? 1 : -1);",
].join("\n");
const runs = Number(process.argv[2] ?? 7);
const hostExe = process.env.QV_HOST_EXE!;
const floorExe = process.env.QV_FLOOR_EXE!;
const floorPage = "file://" + process.env.QV_FLOOR_PAGE!;

interface Sample {
  ms: number;
  rssKiB: number;
}

function now(): number {
  return performance.timeOrigin + performance.now();
}

function sleep(ms: number): Promise<void> {
  return new Promise((r) => setTimeout(r, ms));
}

/** Resident memory of a process and all its descendants, in KiB. */
function treeRss(root: number): number {
  const parents = new Map<number, number>();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      parents.set(Number(entry), ppid);
    } catch {
      // ended meanwhile
    }
  }
  const inTree = (pid: number): boolean => {
    for (let p: number | undefined = pid; p !== undefined && p > 1; p = parents.get(p)) if (p === root) return true;
    return false;
  };
  let total = 0;
  for (const pid of parents.keys()) {
    if (!inTree(pid)) continue;
    try {
      const match = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
      if (match) total += Number(match[1]);
    } catch {
      // ended meanwhile
    }
  }
  return total;
}

async function stop(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null) return;
  const exited = new Promise((r) => child.on("exit", r));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), 5000);
  await exited;
  clearTimeout(timer);
}

async function measure(kind: "ours" | "floor", display: string): Promise<Sample> {
  const root = mkdtempSync(join(tmpdir(), "qv-bench-"));
  const env = {
    ...process.env,
    DISPLAY: display,
    GSETTINGS_BACKEND: "memory",
    NO_AT_BRIDGE: "1",
    XDG_CONFIG_HOME: join(root, "config"),
    XDG_DATA_HOME: join(root, "data"),
    XDG_CACHE_HOME: join(root, "cache"),
  };
  const start = now();
  const child =
    kind === "ours"
      ? spawn(hostExe, [], { env, stdio: ["pipe", "pipe", "ignore"] })
      : spawn(floorExe, [floorPage], { env, stdio: ["ignore", "pipe", "ignore"] });
  const lines = createInterface({ input: child.stdout! });
  const next = () => new Promise<string>((r) => lines.once("line", r));
  let scriptsRan: number;
  if (kind === "ours") {
    child.stdin!.write(JSON.stringify({ id: 1, op: "wait_load" }) + "\n");
    await next();
    child.stdin!.write(JSON.stringify({ id: 2, op: "eval", script: PROBE }) + "\n");
    scriptsRan = Number(JSON.parse(await next()).value);
  } else {
    scriptsRan = Number(await next());
  }
  // A negative time: the page's scripts did not render the start page.
  if (!(scriptsRan > 0)) throw new Error(`${kind}: the start page did not render`);
  await sleep(1500);
  const rssKiB = treeRss(child.pid!);
  await stop(child);
  await sleep(200);
  try {
    rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  } catch {
    // a helper process may still be writing its cache; left to the system
  }
  return { ms: scriptsRan - start, rssKiB };
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

const display = await startDisplay();
try {
  const samples: Record<"ours" | "floor", Sample[]> = { ours: [], floor: [] };
  // One warm-up of each (shared libraries into the page cache), not counted.
  await measure("floor", display.display);
  await measure("ours", display.display);
  for (let i = 0; i < runs; i++) {
    const order: ("ours" | "floor")[] = i % 2 ? ["ours", "floor"] : ["floor", "ours"];
    for (const kind of order) samples[kind].push(await measure(kind, display.display));
  }
  const row = (kind: "ours" | "floor") => ({
    ms: median(samples[kind].map((s) => s.ms)),
    mib: median(samples[kind].map((s) => s.rssKiB)) / 1024,
  });
  const ours = row("ours");
  const floor = row("floor");
  const list = (kind: "ours" | "floor") => samples[kind].map((s) => s.ms.toFixed(0)).join(" ");
  console.log(`start-up, ${runs} runs each (median)     exec -> page scripts ran      RSS once loaded`);
  console.log(`  quorvantix (test executable)   ${ours.ms.toFixed(0).padStart(8)} ms   ${ours.mib.toFixed(1).padStart(10)} MiB   [${list("ours")}]`);
  console.log(`  floor (bare WebKitGTK, file)   ${floor.ms.toFixed(0).padStart(8)} ms   ${floor.mib.toFixed(1).padStart(10)} MiB   [${list("floor")}]`);
  console.log(`  ratio                          ${(ours.ms / floor.ms).toFixed(2).padStart(8)} x    ${(ours.mib / floor.mib).toFixed(2).padStart(10)} x     (goals: 1.15 x time, 1.10 x memory)`);
} finally {
  display.stop();
}
