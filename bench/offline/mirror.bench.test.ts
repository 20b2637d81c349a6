// The SQLite mirror over a bridge stand-in (better-sqlite3 on a WAL file,
// arguments and answers through JSON as over the real bridge):
//   - a pull of 10,000 ledgers, one statement per record, against a bare loop
//     of the same 10,000 bridge commands (the floor);
//   - getLedgers with a search text over those 10,000 ledgers: percentiles,
//     beside the bare select behind each search.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, it } from "vitest";
import { createSqliteBridge } from "@/offline/testing/sqliteBridge";
import { reportMirror } from "./figures";
import { measureMirror } from "../../testing/offline/measure";

const dir = mkdtempSync(join(tmpdir(), "qv-offline-bench-"));

afterAll(() => rmSync(dir, { recursive: true, force: true }));

it("mirrors 10,000 ledgers and searches them", async () => {
  const standIn = createSqliteBridge(join(dir, "quorvantix-cache.db"));
  standIn.db.pragma("journal_mode = WAL");
  standIn.db.pragma("synchronous = NORMAL");
  window.hostBridge = standIn.bridge;
  try {
    reportMirror("Offline mirror over the bridge stand-in (better-sqlite3, WAL file)", await measureMirror(10_000, 500));
  } finally {
    delete window.hostBridge;
    standIn.close();
  }
});
