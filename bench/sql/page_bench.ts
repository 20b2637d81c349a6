// The SQL bridge from the page: the same upserts and name searches as
// sql_bench.cpp, sent by the page through hostBridge.invoke in the real
// window, each awaited before the next; then pulls of the same 10,000 rows
// through the local store (a chunk of rows per statement). Compared with the
// in-process floors measured just before in the same run (the JSON file
// written by sql_bench): one statement per row, and one transaction per pull.
//
//   npx tsx bench/sql/page_bench.ts <floor figures.json>
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startHost } from "../../e2e/host/hostDriver";
import { buildOfflineBundle } from "../../e2e/offline/buildBundle";

interface Stats {
  mean: number;
  p50: number;
  p95: number;
}
interface Figures {
  ledgers: number;
  searches: number;
  matches: number;
  floor: { upsert: Stats; search: Stats };
  plugin: { upsert: Stats; search: Stats };
  /** Each pull of the in-process floor: every row in one transaction (ms). */
  pull_ms: number[];
  /** The same rows in process a transaction per batch of the store's size (ms). */
  chunked_pull_ms: number[];
  /** The same rows in process through the SQL plugin's batch command, as the store sends them (ms). */
  batch_pull_ms: number[];
}

const floorFile = process.argv[2];
if (!floorFile) throw new Error("usage: page_bench.ts <floor figures.json>");
const inProcess = JSON.parse(readFileSync(floorFile, "utf8")) as Figures;

// Runs in the page. Times in microseconds, on the test executable's native clock.
const pageScript = `
const db = "sqlite:quorvantix-cache.db";
const invoke = (cmd, args) => window.hostBridge.invoke(cmd, args);
const upsert = "INSERT INTO cache_ledgers (id, company_id, name, group_id, opening_balance, opening_dr_cr, json, updated_at)"
  + " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"
  + " ON CONFLICT(id) DO UPDATE SET company_id = excluded.company_id, name = excluded.name,"
  + " group_id = excluded.group_id, opening_balance = excluded.opening_balance,"
  + " opening_dr_cr = excluded.opening_dr_cr, json = excluded.json, updated_at = excluded.updated_at";
const search = "SELECT json FROM cache_ledgers WHERE company_id = $1 AND name LIKE $2 ORDER BY name";
const words = ["Sharma", "Gupta", "Iyer", "Reddy", "Patel", "Nair", "Khan", "Das"];
const stats = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return { mean: v.reduce((a, b) => a + b, 0) / v.length, p50: s[Math.floor(0.5 * s.length)],
           p95: s[Math.min(s.length - 1, Math.floor(0.95 * s.length))] };
};
// The test executable's native clock, in milliseconds: the page's own ticks in whole milliseconds here.
const now = () => window.hostTestClock() / 1000;
await invoke("plugin:sql|load", { db });
const ledgers = ${inProcess.ledgers};
const times = [];
const started = now();
for (let i = 0; i < ledgers; i++) {
  const id = "ledger-" + i;
  const name = words[i % 8] + " Traders " + i;
  const balance = String(i * 37 % 100000) + ".50";
  const side = i % 2 ? "cr" : "dr";
  const record = { createdAt: "2026-04-01T10:00:00Z", gstin: "27AAPFU0939F1ZV", groupId: "group-sundry-debtors", id,
                   name, openingBalance: balance, openingDrCr: side, stateCode: "27" };
  const t = now();
  await invoke("plugin:sql|execute", { db, query: upsert, values: [id, "company-1", name, "group-sundry-debtors",
                                        balance, side, JSON.stringify(record), "2026-04-01T10:00:00Z"] });
  times.push((now() - t) * 1000);
}
const upsertTotal = (now() - started) * 1000;
const searchTimes = [];
let matches = 0;
for (let s = 0; s < ${inProcess.searches}; s++) {
  const t = now();
  const rows = await invoke("plugin:sql|select", { db, query: search, values: ["company-1", "%traders 12%"] });
  matches = rows.map((r) => JSON.parse(r.json)).length;
  searchTimes.push((now() - t) * 1000);
}
const upsertStats = stats(times);
upsertStats.mean = upsertTotal / ledgers;
return { upsert: upsertStats, search: stats(searchTimes), matches };
`;

const outDir = mkdtempSync(join(tmpdir(), "qv-sql-pagebench-"));
const host = await startHost({ executable: process.env.QV_HOST_EXE });
let page: { upsert: Stats; search: Stats; matches: number };
let pulls: { clock: string; ms: number[]; carry: number[] };
try {
  page = await host.send("eval", { script: pageScript }, 600_000);
  const bundle = await buildOfflineBundle(outDir, "http://127.0.0.1:1");
  await host.eval(`${bundle.script}\nreturn true;`);
  pulls = await host.send(
    "eval",
    {
      script:
        "const t = window.qv.testing;" +
        ` const ledgers = t.sqlBenchLedgers(${inProcess.ledgers}); const reps = ${inProcess.pull_ms.length};` +
        ' const ms = await t.measurePulls("company-1", ledgers, reps);' +
        ' const carry = await t.measurePullCarry("plugin:app|version", "company-1", ledgers, reps);' +
        " return { clock: t.clockSource(), ms, carry };",
    },
    600_000,
  );
} finally {
  await host.stop();
  rmSync(outDir, { recursive: true, force: true });
}
if (page.matches !== inProcess.matches) {
  throw new Error(`the page found ${page.matches} rows, the floor ${inProcess.matches}`);
}

const f = (n: number) => n.toFixed(1).padStart(10);
const r = (n: number) => `${n.toFixed(2)}x`.padStart(8);
console.log(`\nSQL bridge, from the page (real window, ${inProcess.ledgers} upserts, ${inProcess.searches} searches)`);
console.log("times in microseconds per statement");
console.log(`${"".padEnd(22)} ${"floor avg".padStart(10)} ${"page avg".padStart(10)} ${"page p50".padStart(10)} ${"page p95".padStart(10)} ${"avg".padStart(8)} ${"p95".padStart(8)}`);
for (const kind of ["upsert", "search"] as const) {
  const floor = inProcess.floor[kind];
  const p = page[kind];
  console.log(`${(kind === "upsert" ? "upsert (awaited each)" : "name search").padEnd(22)} ${f(floor.mean)} ${f(p.mean)} ${f(p.p50)} ${f(p.p95)} ${r(p.mean / floor.mean)} ${r(p.p95 / floor.p95)}`);
}
console.log(`goals: upsert avg at most 3.00x the floor (${(page.upsert.mean / inProcess.floor.upsert.mean).toFixed(2)}x); ` +
  `name search p95 under 10 ms (${(page.search.p95 / 1000).toFixed(2)} ms)`);

const median = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const floorPull = median(inProcess.pull_ms);
const pagePull = median(pulls.ms);
console.log(`\nPull of ${inProcess.ledgers} ledgers: in process in one transaction, against the page through the store`);
console.log(`in process, one transaction: ${inProcess.pull_ms.map((m) => m.toFixed(1)).join(" / ")} ms, median ${floorPull.toFixed(1)} ms (${((floorPull * 1000) / inProcess.ledgers).toFixed(2)} us a row)`);
console.log(`page, through the store (clock: ${pulls.clock}): ${pulls.ms.map((m) => m.toFixed(1)).join(" / ")} ms, median ${pagePull.toFixed(1)} ms (${((pagePull * 1000) / inProcess.ledgers).toFixed(2)} us a row)`);
const chunked = median(inProcess.chunked_pull_ms);
const batched = median(inProcess.batch_pull_ms);
console.log(`in process, a transaction per batch of the store: median ${chunked.toFixed(1)} ms (${(chunked / floorPull).toFixed(2)}x the floor)`);
console.log(`in process, through the plugin's batch command: median ${batched.toFixed(1)} ms (${(batched / floorPull).toFixed(2)}x the floor)`);
const carry = median(pulls.carry);
console.log(`the same chunks carried to a command that does nothing: ${pulls.carry.map((m) => m.toFixed(1)).join(" / ")} ms, median ${carry.toFixed(1)} ms (${(carry / floorPull).toFixed(2)}x the in-process floor)`);
console.log(`goal: the page's pull at most 1.50x the in-process floor per record (${(pagePull / floorPull).toFixed(2)}x)`);
