// utf8ToBase64 against the engine's native Base64 (FileReader.readAsDataURL of the same text as a
// Blob), side by side in one page and one run, in Chromium and in the host's web view.
//   time  from the call to the Base64 text in hand, median of RUNS, on the page's main thread
//   peak  growth of the page process's peak resident memory over its resident memory just
//         before the call (the kernel's peak is reset first: /proc/<pid>/clear_refs)
// Then choose-to-preview of a 20 MB export on the import screen in Chromium against the double:
// the file chosen to the name shown (read and decode), and Preview pressed to the counts drawn,
// of which the double's share is its own handling time from its request log.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build } from "esbuild";
import { chromium } from "playwright-core";
import { CHROMIUM_PATH } from "../../e2e/support/browser";
import { Harness } from "../../e2e/support/harness";
import { startHost } from "../../e2e/host/hostDriver";

const RUNS = Number(process.env.RUNS ?? 5);
const TARGET_BYTES = 20 * 1024 * 1024 - 4096;
const GOAL_RATIO = 3;

/** The module as a script that sets `window.qvBase64`. */
async function moduleScript(): Promise<string> {
  const out = await build({ entryPoints: ["web/admin/base64.ts"], bundle: true, write: false, format: "iife", globalName: "qvBase64", target: "es2020" });
  return out.outputFiles[0].text;
}

/**
 * Runs in the page: builds the export text (ledgers with rupee signs and Devanagari names, about
 * 20 MB of UTF-8), then times one method; answers {ms, ok}.
 */
const pageRun = (target: number, method: "ours" | "native", clock: "performance" | "host") => `
const now = ${clock === "host" ? "() => window.hostTestClock() / 1000" : "() => performance.now()"};
if (!window.qvText) {
  const parts = ['<?xml version="1.0" encoding="UTF-8"?>\\n<ENVELOPE><BODY><IMPORTDATA><REQUESTDATA>\\n'];
  let bytes = 0;
  for (let i = 0; bytes < ${target}; i++) {
    const p = '<TALLYMESSAGE><LEDGER NAME="शर्मा ट्रेडर्स ' + i + ' ₹"><PARENT>Sundry Debtors</PARENT><OPENINGBALANCE>-' + (i * 37 % 99999) + '.50</OPENINGBALANCE><NARRATION>बकाया ₹ ' + i + '</NARRATION></LEDGER></TALLYMESSAGE>\\n';
    parts.push(p);
    bytes += new TextEncoder().encode(p).length;
  }
  parts.push("</REQUESTDATA></IMPORTDATA></BODY></ENVELOPE>\\n");
  window.qvText = parts.join("");
  window.qvBytes = new TextEncoder().encode(window.qvText).length;
}
const text = window.qvText;
if (typeof gc === "function") gc();
await new Promise((r) => setTimeout(r, 50));
await window.qvMark?.();
const t = now();
let b64;
if (${JSON.stringify(method)} === "ours") {
  b64 = window.qvBase64.utf8ToBase64(text);
} else {
  const url = await new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(new Blob([text], { type: "application/octet-stream" }));
  });
  b64 = url.slice(url.indexOf(",") + 1);
}
const ms = now() - t;
if (!window.qvReference) window.qvReference = b64;
const ok = b64 === window.qvReference && b64.length > 0;
b64 = null;
return { ms, ok, bytes: window.qvBytes };
`;

function status(pid: number, field: "VmRSS" | "VmHWM"): number {
  const m = new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(readFileSync(`/proc/${pid}/status`, "utf8"));
  return m ? Number(m[1]) * 1024 : NaN;
}

function resetPeak(pid: number): number {
  writeFileSync(`/proc/${pid}/clear_refs`, "5");
  return status(pid, "VmRSS");
}

const median = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const mb = (n: number) => `${(n / 1048576).toFixed(0).padStart(4)} MB`;

interface EngineFigures {
  engine: string;
  bytes: number;
  ours: { ms: number; peak: number };
  native: { ms: number; peak: number };
}

async function measure(engine: string, pid: () => number, run: (script: string) => Promise<{ ms: number; ok: boolean; bytes: number }>, clock: "performance" | "host"): Promise<EngineFigures> {
  const times = { ours: [] as number[], native: [] as number[] };
  const peaks = { ours: [] as number[], native: [] as number[] };
  let bytes = 0;
  await run(pageRun(TARGET_BYTES, "native", clock)); // builds the text and the reference; warms up
  await run(pageRun(TARGET_BYTES, "ours", clock));
  for (let i = 0; i < RUNS; i++) {
    for (const method of i % 2 ? (["native", "ours"] as const) : (["ours", "native"] as const)) {
      const p = pid();
      const before = resetPeak(p);
      const r = await run(pageRun(TARGET_BYTES, method, clock));
      if (!r.ok) throw new Error(`${engine}: ${method} gave a different Base64`);
      peaks[method].push(status(p, "VmHWM") - before);
      times[method].push(r.ms);
      bytes = r.bytes;
    }
  }
  return {
    engine,
    bytes,
    ours: { ms: median(times.ours), peak: median(peaks.ours) },
    native: { ms: median(times.native), peak: median(peaks.native) },
  };
}

function report(f: EngineFigures): void {
  const ratio = f.ours.ms / f.native.ms;
  console.log(`${f.engine}: ${(f.bytes / 1048576).toFixed(1)} MB of UTF-8, median of ${RUNS}`);
  console.log(`  utf8ToBase64          ${f.ours.ms.toFixed(1).padStart(8)} ms   peak +${mb(f.ours.peak)}`);
  console.log(`  FileReader (native)   ${f.native.ms.toFixed(1).padStart(8)} ms   peak +${mb(f.native.peak)}`);
  console.log(`  ratio ${ratio.toFixed(2)}× native (goal ≤ ${GOAL_RATIO}×): ${ratio <= GOAL_RATIO ? "met" : "MISSED"}; peak ratio ${(f.ours.peak / f.native.peak).toFixed(2)}×`);
}

/** The page's renderer: the newest renderer started with this benchmark's own engine flag. */
function chromiumRenderer(): number {
  const renderers = readdirSync("/proc")
    .filter((d) => /^\d+$/.test(d))
    .map(Number)
    .filter((p) => {
      try {
        const cmd = readFileSync(`/proc/${p}/cmdline`, "utf8");
        return cmd.includes("--type=renderer") && cmd.includes("--expose-gc");
      } catch {
        return false;
      }
    });
  return Math.max(...renderers);
}

function webProcess(hostPid: number): number {
  const out = execFileSync("ps", ["-eo", "pid=,ppid=,comm="], { encoding: "utf8" });
  const rows = out.trim().split("\n").map((l) => l.trim().split(/\s+/));
  const kids = rows.filter(([, ppid, comm]) => Number(ppid) === hostPid && /WebKitWebProces/.test(comm));
  return Math.max(...kids.map(([pid]) => Number(pid)));
}

async function chromiumFigures(script: string): Promise<EngineFigures> {
  const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: ["--no-sandbox", "--disable-gpu", "--js-flags=--expose-gc"] });
  try {
    const page = await browser.newPage();
    await page.setContent("<!doctype html><title>bench</title>");
    await page.addScriptTag({ content: script });
    return await measure("Chromium", () => chromiumRenderer(), (s) => page.evaluate(`(async () => { ${s} })()`), "performance");
  } finally {
    await browser.close();
  }
}

async function hostFigures(script: string): Promise<EngineFigures | null> {
  const exe = process.env.QV_HOST_EXE ?? "build/quorvantix-test";
  if (!existsSync(exe)) {
    console.log(`(no ${exe}: the host's web view is skipped)`);
    return null;
  }
  const host = await startHost({ executable: exe });
  try {
    await host.eval(`${script}; window.qvBase64 = qvBase64; return true;`);
    return await measure("Host web view (WebKitGTK)", () => webProcess(host.pid!), (s) => host.send("eval", { script: s }, 600000), "host");
  } finally {
    await host.stop();
  }
}

/** Choose-to-preview of a 20 MB export in the import screen, split between client and double. */
async function chooseToPreview(): Promise<void> {
  const work = mkdtempSync(join(tmpdir(), "qv-bench-import-"));
  const h = await Harness.start();
  try {
    const parts = ['<?xml version="1.0" encoding="UTF-8"?>\n<ENVELOPE><BODY><IMPORTDATA><REQUESTDATA>\n'];
    let bytes = 0;
    for (let i = 0; bytes < TARGET_BYTES; i++) {
      const p = `<TALLYMESSAGE><LEDGER NAME="शर्मा ट्रेडर्स ${i} ₹"><PARENT>Sundry Debtors</PARENT><OPENINGBALANCE>-${(i * 37) % 99999}.50</OPENINGBALANCE></LEDGER></TALLYMESSAGE>\n`;
      parts.push(p);
      bytes += Buffer.byteLength(p);
    }
    parts.push("</REQUESTDATA></IMPORTDATA></BODY></ENVELOPE>\n");
    const file = join(work, "large-export.xml");
    writeFileSync(file, parts.join(""));
    const size = readFileSync(file).length;

    const { page, login } = await h.openApp();
    await login.signIn("demo@quorvantix.in", "demo1234");
    await page.evaluate(() => (location.hash = "#/app/import"));
    await page.getByRole("button", { name: "Browse files" }).waitFor();
    await page.evaluate(() => {
      const w = window as unknown as { qvMarks: Record<string, number> };
      w.qvMarks = {};
      document.addEventListener("change", () => (w.qvMarks.chosen = performance.now()), true);
      document.addEventListener("click", (e) => {
        if ((e.target as HTMLElement).closest("button")?.textContent?.includes("Preview import")) w.qvMarks.preview = performance.now();
      }, true);
      new MutationObserver(() => {
        const main = document.querySelector("main")?.textContent ?? "";
        if (!w.qvMarks.shown && main.includes("large-export.xml")) w.qvMarks.shown = performance.now();
        if (!w.qvMarks.counted && main.includes("This is a preview")) w.qvMarks.counted = performance.now();
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    const chooser = page.waitForEvent("filechooser");
    await page.getByRole("button", { name: "Browse files" }).click();
    await (await chooser).setFiles(file);
    await page.getByRole("button", { name: "Choose a different file" }).waitFor({ timeout: 60000 });
    const since = (await h.double.control.log()).at(-1)?.id ?? 0;
    await page.getByRole("button", { name: "Preview import" }).click();
    await page.getByText("This is a preview — nothing has been saved yet.").waitFor({ timeout: 300000 });
    await page.waitForTimeout(200);
    const marks = await page.evaluate(() => (window as unknown as { qvMarks: Record<string, number> }).qvMarks);
    const entry = (await h.double.control.log(since)).find((e) => e.method === "POST" && e.path === "/v1/imports/tally")!;
    const doubleMs = Date.parse(entry.endedAt!) - Date.parse(entry.time);
    const read = marks.shown - marks.chosen;
    const previewMs = marks.counted - marks.preview;
    console.log(`Choose-to-preview, ${(size / 1048576).toFixed(1)} MB export, Chromium against the double`);
    console.log(`  file chosen → name shown (read, decode)           ${read.toFixed(0).padStart(7)} ms  client`);
    console.log(`  Preview pressed → counts drawn                    ${previewMs.toFixed(0).padStart(7)} ms`);
    console.log(`    of which the double (its request log)           ${doubleMs.toFixed(0).padStart(7)} ms  double`);
    console.log(`    of which the client (Base64, send, draw)        ${(previewMs - doubleMs).toFixed(0).padStart(7)} ms  client`);
    console.log(`  client share ${(((read + previewMs - doubleMs) / (read + previewMs)) * 100).toFixed(0)} % of ${(read + previewMs).toFixed(0)} ms`);
  } finally {
    await h.stop();
    rmSync(work, { recursive: true, force: true });
  }
}

async function main() {
  const script = await moduleScript();
  report(await chromiumFigures(script));
  const host = await hostFigures(script);
  if (host) report(host);
  await chooseToPreview();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
