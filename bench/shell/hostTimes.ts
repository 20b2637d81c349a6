// Inside the desktop host, against the API double on loopback:
//  1. from the executable's start to the login screen drawn, beside the start-up
//     floor (a bare WebKitGTK window loading the same start page from a file,
//     from its start to the page's scripts having run), measured in the same run;
//  2. from "Sign in" to the Gateway's four cards filled.
// Each figure is the median of RUNS runs (default 5).
import { spawn } from "node:child_process";
import { pathToFileURL } from "node:url";
import { startDouble } from "../../double/server";
import { startDisplay, startHost, type HostDriver } from "../../e2e/host/hostDriver";
import { pointHostAt, signInToCardsScript } from "../../e2e/support/hostSignIn";

const runs = Number(process.argv[2] ?? process.env.RUNS ?? 5);
const executable = process.env.QV_HOST_EXE!;
const floorExe = process.env.QV_FLOOR_EXE!;
const startPage = process.env.QV_FLOOR_PAGE!;

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

const LOGIN_DRAWN = `return document.body && document.body.innerText.includes("Sign in to your books") ? Date.now() : null;`;

/** Start of the executable to the login text on screen, polled every few milliseconds. */
async function hostToLogin(display: string): Promise<number> {
  const started = Date.now();
  const host = await startHost({ executable, display, waitForLoad: false });
  try {
    for (;;) {
      const at = await host.eval<number | null>(LOGIN_DRAWN).catch(() => null);
      if (at !== null) return at - started;
      if (Date.now() - started > 30000) throw new Error("the login screen did not appear");
      await pause(3);
    }
  } finally {
    await host.stop();
  }
}

/** Start of the bare WebKitGTK window to its page's scripts having run. */
function floorToScripts(display: string): Promise<number> {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const child = spawn(floorExe, [pathToFileURL(startPage).href], {
      env: { ...process.env, DISPLAY: display, GSETTINGS_BACKEND: "memory", NO_AT_BRIDGE: "1" },
      stdio: ["ignore", "pipe", "ignore"],
    });
    let out = "";
    child.stdout.on("data", (chunk: Buffer) => {
      out += chunk.toString();
      const line = out.split("\n")[0];
      if (out.includes("\n")) {
        child.kill("SIGTERM");
        const at = Number(line);
        if (at > 0) resolve(at - started);
        else reject(new Error(`floor printed ${line}`));
      }
    });
    child.on("error", reject);
    setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error("the floor window did not load"));
    }, 30000);
  });
}

async function signInToCards(display: string, apiUrl: string): Promise<number> {
  const host: HostDriver = await startHost({ executable, display });
  try {
    await pointHostAt(host, apiUrl);
    return await host.eval<number>(signInToCardsScript("demo@quorvantix.in", "demo1234"));
  } finally {
    await host.stop();
  }
}

async function main() {
  const screen = await startDisplay();
  const double = await startDouble({ port: 0 });
  try {
    const login: number[] = [];
    const floor: number[] = [];
    const cards: number[] = [];
    for (let i = 0; i < runs; i++) {
      floor.push(await floorToScripts(screen.display));
      login.push(await hostToLogin(screen.display));
      await double.control.reset();
      cards.push(await signInToCards(screen.display, double.url));
    }
    const f = median(floor);
    const l = median(login);
    const c = median(cards);
    console.log(`Inside the host (${runs} runs, medians; all runs: login ${login.join(", ")} ms)`);
    console.log(`  start to login drawn:        ${l.toFixed(0)} ms`);
    console.log(`  start-up floor (bare view):  ${f.toFixed(0)} ms`);
    console.log(`  ratio login / floor:         ${(l / f).toFixed(2)}`);
    console.log(`  Sign in to Gateway cards:    ${c.toFixed(0)} ms (double on loopback)`);
  } finally {
    await double.close();
    screen.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
