// @vitest-environment node
// The SQLite mirror inside the desktop host, through the real bridge and the
// real SQL plugin: a pull's 10,000 ledger upserts (one statement per record)
// against a bare loop of the same number of bridge commands (the floor), and
// getLedgers with a search text over the 10,000 mirrored ledgers.
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { it } from "vitest";
import { startHost } from "../../e2e/host/hostDriver";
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
