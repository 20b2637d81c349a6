// The SQLite mirror over a bridge stand-in (better-sqlite3 on a WAL file,
// arguments and answers through JSON as over the real bridge):
//   - pulls of 10,000 ledgers through the store (a chunk of rows per
//     statement), beside a bare loop of one single-row statement per record;
//   - the offline search over those 10,000 ledgers, every word of the bench's
//     list against the selective words, beside a bare count of the matches.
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
    reportMirror("Offline mirror over the bridge stand-in (better-sqlite3, WAL file)", await measureMirror(10_000));
  } finally {
    delete window.hostBridge;
    standIn.close();
  }
});
