// The 20 MB import on the page's main thread, in Chromium and in the host's web view, against the
// API double: the import screen itself (the file dropped on it, read and encoded in its worker,
// then Preview pressed) beside the same encoding done in one go on the main thread, as the screen
// did it before (read the bytes, decode, Base64, the JSON body), in the same page and run.
//   longest   the longest stretch in which the main thread ran no timer: a heartbeat of
//             setTimeout(0) runs throughout and its largest gap is kept (WebKit has no long-task
//             entries; the same measure is used in both engines)
//   total     from the drop (or the call) to the file shown as chosen (or the body in hand);
//             Preview pressed to the counts drawn is given apart, with the double's share
// Median of RUNS (default 3) for times; the largest gap of all runs.
import { build } from "esbuild";
import { existsSync } from "node:fs";
import { startDouble } from "../../double/server";
import { Harness } from "../../e2e/support/harness";
import { startHost } from "../../e2e/host/hostDriver";
import { demoSession, openSignedIn } from "../../e2e/support/hostSignIn";
import { loadText, runBench } from "../support/mainThread";

const RUNS = Number(process.env.RUNS ?? 3);
const TARGET_BYTES = 20 * 1024 * 1024 - 4096;
const GOAL_MS = 50;

/** Today's one-go path as a script that sets `window.qvOneGo`. */
async function oneGoScript(): Promise<string> {
  const out = await build({
    stdin: {
      contents: `
        import { utf8ToBase64 } from "./web/admin/base64";
        import { decodeImportBytes } from "./web/admin/importEncoding";
        export async function oneGo(file) {
          const text = decodeImportBytes(new Uint8Array(await file.arrayBuffer()));
          return JSON.stringify({ dryRun: true, onUnbalanced: "skip", xmlBase64: utf8ToBase64(text) });
        }`,
      resolveDir: process.cwd(),
      loader: "ts",
    },
    bundle: true,
    write: false,
    format: "iife",
    globalName: "qvOneGo",
    target: "es2020",
  });
  return out.outputFiles[0].text;
}

/** Page helpers: the export file, the heartbeat and a wait; `now` is the engine's best clock. */
const helpers = (clock: "performance" | "host") => `
window.qvNow = ${clock === "host" ? "() => window.hostTestClock() / 1000" : "() => performance.now()"};
// The file is made of one block of export lines repeated, so that building it leaves the page
// almost no garbage whose collection would fall into the runs measured.
window.qvFile = () => {
  if (!window.qvExport) {
    const enc = new TextEncoder();
    const head = enc.encode('<?xml version="1.0" encoding="UTF-8"?>\\n<ENVELOPE><BODY><IMPORTDATA><REQUESTDATA>\\n');
    const foot = enc.encode("</REQUESTDATA></IMPORTDATA></BODY></ENVELOPE>\\n");
    let lines = "";
    for (let i = 0; i < 600; i++) {
      lines += '<TALLYMESSAGE><LEDGER NAME="शर्मा ट्रेडर्स ' + i + ' ₹"><PARENT>Sundry Debtors</PARENT><OPENINGBALANCE>-' + (i * 37 % 99999) + '.50</OPENINGBALANCE></LEDGER></TALLYMESSAGE>\\n';
    }
    const block = new Blob([enc.encode(lines)]);
    const count = Math.floor((${TARGET_BYTES} - head.length - foot.length) / block.size);
    window.qvExport = new File([head, ...Array(count).fill(block), foot], "large-export.xml", { type: "text/xml" });
  }
  return window.qvExport;
};
window.qvHeartbeat = () => {
  let last = qvNow(), longest = 0, on = true;
  const tick = () => {
    const t = qvNow();
    longest = Math.max(longest, t - last);
    last = t;
    if (on) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  return () => { on = false; return Math.max(longest, qvNow() - last); };
};
window.qvUntil = async (test, what) => {
  const end = Date.now() + 300000;
  while (!test()) {
    if (Date.now() > end) throw new Error("timed out: " + what);
    await new Promise((r) => setTimeout(r, 5));
  }
};
return true;
`;

/** Nothing at all for a second: the gaps the machine's own load makes. */
const idleRun = `
const stop = qvHeartbeat();
await new Promise((r) => setTimeout(r, 1000));
return { longest: stop() };
`;

/** Today's path: the whole read, decode, Base64 and body in one go on the main thread. */
const oneGoRun = `
const file = qvFile();
await new Promise((r) => setTimeout(r, 100));
const stop = qvHeartbeat();
const t = qvNow();
const body = await qvOneGo.oneGo(file);
const total = qvNow() - t;
await new Promise((r) => setTimeout(r, 0));
return { total, longest: stop(), bytes: body.length };
`;

/** The screen: drop the file, wait until it is shown as chosen, press Preview, wait for the counts. */
const screenRun = `
const file = qvFile();
const main = () => document.querySelector("main")?.innerText ?? "";
const button = (text) => [...document.querySelectorAll("main button")].find((b) => b.textContent.trim().startsWith(text));
if (button("Back")) button("Back").click();
await qvUntil(() => button("Choose a different file") || button("Browse files"), "the first step");
if (button("Choose a different file")) button("Choose a different file").click();
await qvUntil(() => button("Browse files"), "nothing chosen");
await new Promise((r) => setTimeout(r, 100));
const stop = qvHeartbeat();
const t0 = qvNow();
const zone = document.querySelector('[data-testid="import-drop-zone"]');
const data = new DataTransfer();
data.items.add(file);
for (const kind of ["dragenter", "dragover", "drop"]) zone.dispatchEvent(new DragEvent(kind, { bubbles: true, cancelable: true, dataTransfer: data }));
await qvUntil(() => button("Choose a different file"), "the file chosen");
const read = qvNow() - t0;
const readLongest = stop();
await qvUntil(() => !button("Preview import").disabled, "Preview enabled");
const stop2 = qvHeartbeat();
const t1 = qvNow();
button("Preview import").click();
await qvUntil(() => main().includes("This is a preview"), "the preview");
const preview = qvNow() - t1;
return { read, preview, readLongest, previewLongest: stop2() };
`;

interface Figures {
  engine: string;
  oneGo: { total: number; longest: number };
  screen: { read: number; preview: number; readLongest: number; previewLongest: number };
  doubleMs: number;
  idle: number;
}

const median = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function measure(
  engine: string,
  run: <T>(script: string) => Promise<T>,
  doubleTime: (since: number) => Promise<{ ms: number; last: number }>,
): Promise<Figures> {
  const one = { total: [] as number[], longest: [] as number[] };
  const scr = { read: [] as number[], preview: [] as number[], readLongest: [] as number[], previewLongest: [] as number[] };
  const doubleMs: number[] = [];
  const idle: number[] = [];
  // The screen's runs come first: the one-go runs leave tens of megabytes of strings whose
  // collection would fall into whatever runs next.
  await run(screenRun); // builds the file, starts the worker once
  let since = (await doubleTime(0)).last;
  for (let i = 0; i < RUNS; i++) {
    idle.push((await run<{ longest: number }>(idleRun)).longest);
    const b = await run<{ read: number; preview: number; readLongest: number; previewLongest: number }>(screenRun);
    scr.read.push(b.read);
    scr.preview.push(b.preview);
    scr.readLongest.push(b.readLongest);
    scr.previewLongest.push(b.previewLongest);
    const d = await doubleTime(since);
    doubleMs.push(d.ms);
    since = d.last;
  }
  for (let i = 0; i < RUNS; i++) {
    const a = await run<{ total: number; longest: number }>(oneGoRun);
    one.total.push(a.total);
    one.longest.push(a.longest);
  }
  return {
    engine,
    oneGo: { total: median(one.total), longest: Math.max(...one.longest) },
    screen: {
      read: median(scr.read),
      preview: median(scr.preview),
      readLongest: Math.max(...scr.readLongest),
      previewLongest: Math.max(...scr.previewLongest),
    },
    doubleMs: median(doubleMs),
    idle: Math.max(...idle),
  };
}

function report(f: Figures): void {
  const ms = (n: number) => `${n.toFixed(0).padStart(7)} ms`;
  console.log(`${f.engine}: 20 MB export, median of ${RUNS} (longest: the largest of all runs)`);
  console.log(`  idle page, one second (the machine's load)                     longest gap  ${ms(f.idle)}`);
  console.log(`  one go on the main thread (before)   total ${ms(f.oneGo.total)}   longest task ${ms(f.oneGo.longest)}`);
  console.log(`  the screen: drop → file chosen       total ${ms(f.screen.read)}   longest task ${ms(f.screen.readLongest)}`);
  console.log(`              Preview → counts drawn   total ${ms(f.screen.preview)}   longest task ${ms(f.screen.previewLongest)}   (the double ${ms(f.doubleMs).trim()})`);
  const longest = Math.max(f.screen.readLongest, f.screen.previewLongest);
  const met = longest <= GOAL_MS;
  console.log(
    `  longest task ${(longest / f.oneGo.longest).toFixed(3)}× of one go; goal ≤ ${GOAL_MS} ms: ${met ? "met" : "MISSED"}` +
      `; reading ${(f.screen.read / f.oneGo.total).toFixed(2)}× the one-go total`,
  );
}

async function doubleTimes(control: { log(since?: number): Promise<Array<{ id: number; method: string; path: string; time: string; endedAt?: string | null }>> }, since: number) {
  const log = await control.log(since);
  const imports = log.filter((e) => e.method === "POST" && e.path === "/v1/imports/tally" && e.endedAt);
  const ms = imports.reduce((sum, e) => sum + Date.parse(e.endedAt!) - Date.parse(e.time), 0);
  return { ms, last: log.at(-1)?.id ?? since };
}

async function chromiumFigures(oneGo: string): Promise<Figures> {
  const h = await Harness.start();
  try {
    const { page, login } = await h.openApp();
    await login.signIn("demo@quorvantix.in", "demo1234");
    await page.evaluate(() => (location.hash = "#/app/import"));
    await page.getByRole("button", { name: "Browse files" }).waitFor();
    await page.addScriptTag({ content: oneGo });
    await page.evaluate(`(async () => { ${helpers("performance")} })()`);
    return await measure("Chromium", (s) => page.evaluate(`(async () => { ${s} })()`), (since) => doubleTimes(h.double.control, since));
  } finally {
    await h.stop();
  }
}

async function hostFigures(oneGo: string): Promise<Figures | null> {
  const exe = process.env.QV_HOST_EXE ?? "build/quorvantix-test";
  if (!existsSync(exe)) {
    console.log(`(no ${exe}: the host's web view is skipped)`);
    return null;
  }
  const double = await startDouble();
  const host = await startHost({ executable: exe });
  try {
    await openSignedIn(host, await demoSession(double), "#/app/import");
    const end = Date.now() + 60000;
    while (!(await host.eval<boolean>(`return [...document.querySelectorAll("main button")].some((b) => b.textContent.trim() === "Browse files");`).catch(() => false))) {
      if (Date.now() > end) throw new Error("the import screen did not open in the host");
      await new Promise((r) => setTimeout(r, 100));
    }
    await host.eval(`${oneGo}; window.qvOneGo = qvOneGo; return true;`);
    await host.eval(helpers("host"));
    return await measure("Host web view (WebKitGTK)", (s) => host.send("eval", { script: s }, 600000), (since) => doubleTimes(double.control, since));
  } finally {
    await host.stop();
    await double.close();
  }
}

runBench(async () => {
  console.log(`load average ${loadText()}`);
  const oneGo = await oneGoScript();
  report(await chromiumFigures(oneGo));
  const host = await hostFigures(oneGo);
  if (host) report(host);
});
