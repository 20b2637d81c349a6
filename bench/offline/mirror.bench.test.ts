// The SQLite mirror over a bridge stand-in (better-sqlite3 on a WAL file,
// arguments and answers through JSON as over the real bridge):
//   - a pull of 10,000 ledgers, one statement per record, against a bare loop
//     of the same 10,000 bridge commands (the floor);
//   - getLedgers with a search text over those 10,000 ledgers: percentiles.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, it } from "vitest";
import { SqliteStore } from "@/offline/sqliteStore";
import { createSqliteBridge } from "@/offline/testing/sqliteBridge";
import { ms, percentile, report, syntheticLedgers, timed } from "./figures";

const COUNT = 10_000;
const SEARCHES = 500;
const dir = mkdtempSync(join(tmpdir(), "qv-offline-bench-"));

afterAll(() => rmSync(dir, { recursive: true, force: true }));

it("mirrors 10,000 ledgers and searches them", async () => {
  const standIn = createSqliteBridge(join(dir, "quorvantix-cache.db"));
  standIn.db.pragma("journal_mode = WAL");
  standIn.db.pragma("synchronous = NORMAL");
  window.hostBridge = standIn.bridge;
  const bridge = standIn.bridge;
  const db = "sqlite:quorvantix-cache.db";
  await bridge.invoke("plugin:sql|load", { db });

  const floorRows = syntheticLedgers(COUNT, "floor");
  const floor = await timed(async () => {
    for (const l of floorRows) {
      await bridge.invoke("plugin:sql|execute", {
        db,
        query:
          "INSERT INTO cache_ledgers (id, company_id, name, group_id, opening_balance, opening_dr_cr, json, updated_at) " +
          "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT(id) DO UPDATE SET name = excluded.name",
        values: [l.id, "floor", l.name, l.groupId, l.openingBalance, l.openingDrCr, "{}", l.createdAt],
      });
    }
  });

  const store = new SqliteStore();
  await store.ready();
  const ledgers = syntheticLedgers(COUNT, "co-1");
  const pull = await timed(() => store.upsertLedgers("co-1", ledgers));

  const words = ["kaveri", "traders", "motors 9", "sai", "99", "ganga exp", "nothing-matches"];
  const samples: number[] = [];
  const byWord = new Map<string, { samples: number[]; hits: number }>();
  for (let i = 0; i < SEARCHES; i++) {
    const word = words[i % words.length];
    const search = await timed(() => store.getLedgers("co-1", word));
    samples.push(search.ms);
    const entry = byWord.get(word) ?? { samples: [], hits: search.value.length };
    entry.samples.push(search.ms);
    byWord.set(word, entry);
  }

  report("Offline mirror over the bridge stand-in (better-sqlite3, WAL file)", [
    ["bare bridge execute, per statement (floor)", ms(floor.ms / COUNT)],
    ["upsertLedgers of 10,000, per record", ms(pull.ms / COUNT)],
    ["ratio store / floor", `${(pull.ms / floor.ms).toFixed(2)}x`],
    [`getLedgers with a search, ${SEARCHES} runs: p50`, ms(percentile(samples, 50))],
    ["p95 (goal < 10 ms)", ms(percentile(samples, 95))],
    ["max", ms(Math.max(...samples))],
    ...[...byWord].map(([word, e]): [string, string] => [
      `  "${word}" (${e.hits} hits): p95`,
      ms(percentile(e.samples, 95)),
    ]),
  ]);
  delete window.hostBridge;
  standIn.close();
});
