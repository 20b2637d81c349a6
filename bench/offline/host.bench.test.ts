// @vitest-environment node
// The SQLite mirror inside the desktop host, through the real bridge and the
// real SQL plugin: a pull's 10,000 ledger upserts (one statement per record)
// against a bare loop of the same number of bridge commands (the floor), and
// getLedgers with a search text over the 10,000 mirrored ledgers; then a drain
// of 1,000 queued vouchers to the API double against a bare loop of the same
// POSTs from the host's page (the floor).
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { it } from "vitest";
import { startDouble } from "../../double/server";
import { startHost } from "../../e2e/host/hostDriver";
import { paymentVoucherBody } from "../../e2e/support/seedOutbox";
import { buildOfflineBundle } from "../../e2e/offline/buildBundle";
import { ms, percentile, report } from "./figures";

const executable = process.env.QV_HOST_EXE ?? resolve(process.cwd(), "build", "quorvantix-test");

it.skipIf(!existsSync(executable))("mirrors and searches 10,000 ledgers inside the host", async () => {
  const outDir = mkdtempSync(join(tmpdir(), "qv-offline-hostbench-"));
  const bundle = await buildOfflineBundle(outDir, "http://127.0.0.1:1");
  const host = await startHost({ executable });
  try {
    await host.eval(`${bundle.script}\nreturn true;`);
    const figures = await host.send<{
      floor: number;
      pull: number;
      samples: number[];
      byWord: Record<string, { hits: number; samples: number[] }>;
      bare: Record<string, number[]>;
    }>(
      "eval",
      {
        script: `
          const N = 10000, SEARCHES = 500;
          const db = "sqlite:quorvantix-cache.db";
          const words = ["Traders", "Enterprises", "Agencies", "Stores", "Industries", "Exports", "Motors", "Textiles"];
          const make = (company) => Array.from({ length: N }, (_, i) => ({
            id: "bench-" + company + "-" + String(i).padStart(5, "0"),
            name: ["Shree", "Kaveri", "Narmada", "Ganga", "Sai"][i % 5] + " " + words[i % words.length] + " " + i,
            groupId: "grp-sundry-debtors", openingBalance: (i % 1000).toFixed(2),
            openingDrCr: i % 2 ? "dr" : "cr", createdAt: "2026-04-01T00:00:00.000Z",
          }));
          await window.hostBridge.invoke("plugin:sql|load", { db });
          const floorRows = make("floor");
          let t = performance.now();
          for (const l of floorRows) {
            await window.hostBridge.invoke("plugin:sql|execute", { db,
              query: "INSERT INTO cache_ledgers (id, company_id, name, group_id, opening_balance, opening_dr_cr, json, updated_at) " +
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT(id) DO UPDATE SET name = excluded.name",
              values: [l.id, "floor", l.name, l.groupId, l.openingBalance, l.openingDrCr, "{}", l.createdAt] });
          }
          const floor = performance.now() - t;
          const store = new window.qv.offline.SqliteStore();
          await store.ready();
          const ledgers = make("co-1");
          t = performance.now();
          await store.upsertLedgers("co-1", ledgers);
          const pull = performance.now() - t;
          const searches = ["kaveri", "traders", "motors 9", "sai", "99", "ganga exp", "nothing-matches"];
          const samples = [], byWord = {};
          for (let i = 0; i < SEARCHES; i++) {
            const word = searches[i % searches.length];
            t = performance.now();
            const hits = await store.getLedgers("co-1", word);
            const took = performance.now() - t;
            samples.push(took);
            (byWord[word] ??= { hits: hits.length, samples: [] }).samples.push(took);
          }
          const bare = {};
          for (const word of searches) {
            const runs = [];
            for (let i = 0; i < 30; i++) {
              t = performance.now();
              await window.hostBridge.invoke("plugin:sql|select", { db,
                query: "SELECT json FROM cache_ledgers WHERE company_id = $1 AND name LIKE $2 ORDER BY name ASC",
                values: ["co-1", "%" + word + "%"] });
              runs.push(performance.now() - t);
            }
            bare[word] = runs;
          }
          return { floor, pull, samples, byWord, bare };
        `,
      },
      600_000,
    );
    report("Offline mirror inside the desktop host (real bridge, real SQL plugin)", [
      ["bare bridge execute, per statement (floor)", ms(figures.floor / 10_000)],
      ["upsertLedgers of 10,000, per record", ms(figures.pull / 10_000)],
      ["ratio store / floor", `${(figures.pull / figures.floor).toFixed(2)}x`],
      ["getLedgers with a search, 500 runs: p50", ms(percentile(figures.samples, 50))],
      ["p95 (goal < 10 ms)", ms(percentile(figures.samples, 95))],
      ["max", ms(Math.max(...figures.samples))],
      ...Object.entries(figures.byWord).map(([word, e]): [string, string] => [
        `  "${word}" (${e.hits} hits): p95, and of the bare select`,
        `${ms(percentile(e.samples, 95))}  ${ms(percentile(figures.bare[word], 95))}`,
      ]),
    ]);
  } finally {
    await host.stop();
    rmSync(outDir, { recursive: true, force: true });
  }
});

it.skipIf(!existsSync(executable))("drains 1,000 queued vouchers from the host's page", async () => {
  const outDir = mkdtempSync(join(tmpdir(), "qv-offline-hostdrain-"));
  const double = await startDouble({ port: 0 });
  const host = await startHost({ executable });
  try {
    const bundle = await buildOfflineBundle(outDir, double.url);
    await host.eval(`${bundle.script}\nreturn true;`);
    const demo = (await double.control.seed()).demo;
    const { body } = await paymentVoucherBody(double.url, demo.email, demo.password, "10.00");
    const args = JSON.stringify({ apiUrl: double.url, email: demo.email, password: demo.password, body });
    const figures = await host.send<{ floorBefore: number; floorAfter: number; drain: number; left: number }>(
      "eval",
      {
        script: `
          const { apiUrl, email, password, body } = ${args};
          const COUNT = 1000;
          const { api, offline } = window.qv;
          api.localSettings.setApiUrl(apiUrl);
          const tokens = await api.authApi.login(email, password);
          api.localSettings.setTokens(tokens.accessToken, tokens.refreshToken);
          const companyId = (await api.authApi.me()).companies[0].id;
          const post = () => fetch(apiUrl + "/v1/vouchers", {
            method: "POST",
            headers: { "Content-Type": "application/json", Authorization: "Bearer " + tokens.accessToken, "X-Company-Id": companyId },
            body: JSON.stringify({ ...body, clientId: crypto.randomUUID() }),
          }).then((answer) => answer.json());
          const floorLoop = async () => {
            const t = performance.now();
            for (let i = 0; i < COUNT; i++) await post();
            return performance.now() - t;
          };
          for (let i = 0; i < 200; i++) await post();
          const floorBefore = await floorLoop();
          let reachable = false;
          const engine = new offline.SyncEngine({ events: () => null, networkAvailable: () => reachable });
          await engine.start(companyId);
          for (let i = 0; i < COUNT; i++) await engine.enqueueVoucher(companyId, body, "Drain " + i);
          reachable = true;
          const t = performance.now();
          await engine.push();
          const drain = performance.now() - t;
          engine.stop();
          const left = await offline.localStore().pendingCount(companyId);
          const floorAfter = await floorLoop();
          return { floorBefore, floorAfter, drain, left };
        `,
      },
      900_000,
    );
    if (figures.left !== 0) throw new Error(`${figures.left} records were not sent`);
    const rate = (took: number) => (1000 / took) * 1000;
    const floor = (figures.floorBefore + figures.floorAfter) / 2;
    report("Draining 1,000 queued vouchers from the host's page (SQLite store, real bridge) to the API double", [
      ["bare loop of POSTs from the page (floor, mean of before and after)", `${rate(floor).toFixed(0)} vouchers/s`],
      ["  before / after", `${rate(figures.floorBefore).toFixed(0)} / ${rate(figures.floorAfter).toFixed(0)} vouchers/s`],
      ["push, SQLite store", `${rate(figures.drain).toFixed(0)} vouchers/s`],
      ["  ratio to the floor (goal >= 0.7)", `${(floor / figures.drain).toFixed(2)}x`],
    ]);
  } finally {
    await host.stop();
    await double.close();
    rmSync(outDir, { recursive: true, force: true });
  }
});
