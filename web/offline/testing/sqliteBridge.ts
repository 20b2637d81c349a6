// A stand-in for the host's SQL commands, backed by better-sqlite3 and the
// host's own migration file. Arguments and answers travel as JSON text, as
// they do over the real bridge.
import Database from "better-sqlite3";
import { readFileSync, readdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { HostBridge } from "@/host/bridge";

/** The host's migration file; tests and benchmarks run from the repository root. */
export const MIGRATION_PATH = resolve(process.cwd(), "src/migrations/001-cache-masters-outbox.sql");

/** Every migration file of the host, in version order. */
export function migrationFiles(): string[] {
  const folder = resolve(process.cwd(), "src/migrations");
  return readdirSync(folder)
    .filter((name) => /^\d+-.*\.sql$/.test(name))
    .sort()
    .map((name) => join(folder, name));
}

/** Brings a database up to the host's migrations, each once (the version kept as user_version). */
export function migrate(db: Database.Database): void {
  const done = Number(db.pragma("user_version", { simple: true }));
  migrationFiles().forEach((file, index) => {
    if (index < done) return;
    db.transaction(() => {
      db.exec(readFileSync(file, "utf8"));
      db.pragma(`user_version = ${index + 1}`);
    }).immediate();
  });
}

export interface BridgeCall {
  command: string;
  args: Record<string, unknown>;
}

export interface SqliteBridgeStandIn {
  bridge: HostBridge;
  db: Database.Database;
  calls: BridgeCall[];
  /** Makes every later load fail with this text. */
  refuseLoad(text: string | null): void;
  close(): void;
}

/** As the host does: exactly one value per distinct parameter, or no statement at all. */
function checkValueCount(query: string, values: unknown[], where = ""): void {
  const parameters = new Set(query.match(/\$\d+/g)).size;
  const given = values.length;
  if (parameters !== given) {
    throw `the statement takes ${parameters} ${parameters === 1 ? "value" : "values"} but ${given} ${given === 1 ? "was" : "were"} given${where}`;
  }
}

/** $1, $2, ... bind by position: the n-th value to the parameter named n. */
function bound(values: unknown[]): Array<Record<string, unknown>> {
  if (values.length === 0) return [];
  const named: Record<string, unknown> = {};
  values.forEach((value, i) => {
    named[String(i + 1)] = bindValue(value);
  });
  return [named];
}

function databaseError(error: unknown): string {
  const e = error as { code?: string; message?: string };
  return `error returned from database: (code: ${e.code ?? "?"}) ${e.message ?? String(error)}`;
}

/** Binds a JSON value as the host does: booleans, arrays and objects as their JSON text. */
function bindValue(value: unknown): unknown {
  if (value === null || typeof value === "string" || typeof value === "number") return value;
  return JSON.stringify(value);
}

export function createSqliteBridge(file = ":memory:"): SqliteBridgeStandIn {
  const db = new Database(file);
  db.pragma("foreign_keys = ON");
  db.pragma("busy_timeout = 5000");
  // As the host opens a cache database file: write-ahead log, synced at checkpoints.
  if (file !== ":memory:" && db.pragma("journal_mode = WAL", { simple: true }) === "wal") db.pragma("synchronous = NORMAL");
  migrate(db);
  const loaded = new Set<string>();
  const calls: BridgeCall[] = [];
  const prepared = new Map<string, Database.Statement>();
  let loadRefusal: string | null = null;

  // Kept prepared per text, as the host keeps its statements.
  const statementOf = (query: string): Database.Statement => {
    let statement = prepared.get(query);
    if (!statement) prepared.set(query, (statement = db.prepare(query)));
    return statement;
  };

  // As the host does one run of a statement per row, in one transaction: rows
  // of the wrong shape refuse the batch before anything runs, a failing row
  // leaves nothing of the batch.
  const runBatch = (query: string, rows: unknown): [number, number] => {
    if (!Array.isArray(rows)) throw "invalid argument rows: expected an array of arrays";
    let statement: Database.Statement;
    try {
      statement = statementOf(query);
    } catch (error) {
      throw databaseError(error);
    }
    if (statement.readonly) throw "only a statement that changes data may be run as a batch";
    rows.forEach((row: unknown, i) => {
      if (!Array.isArray(row)) throw `invalid argument rows: row ${i + 1} is not an array`;
      checkValueCount(query, row, ` (row ${i + 1})`);
    });
    let changes = 0;
    let last = Number((db.prepare("SELECT last_insert_rowid() AS id").get() as { id: number }).id);
    try {
      db.transaction(() => {
        for (const row of rows as unknown[][]) {
          const info = statement.run(...bound(row));
          changes += info.changes;
          last = Number(info.lastInsertRowid);
        }
      }).immediate();
    } catch (error) {
      throw databaseError(error);
    }
    return [changes, last];
  };

  const run = (command: string, args: Record<string, unknown>): unknown => {
    if (command === "plugin:sql|load") {
      const url = String(args.db);
      if (loadRefusal) throw loadRefusal;
      if (!/^sqlite:.+/.test(url)) throw `invalid connection url: ${url}`;
      loaded.add(url);
      return url;
    }
    const url = String(args.db);
    if (!loaded.has(url)) throw `database ${url} not loaded`;
    const query = String(args.query);
    if (command === "plugin:sql|execute_batch") return runBatch(query, args.rows);
    checkValueCount(query, args.values as unknown[]);
    try {
      const statement = statementOf(query);
      const values = bound(args.values as unknown[]);
      if (command === "plugin:sql|execute") {
        const info = statement.run(...values);
        return [info.changes, Number(info.lastInsertRowid)];
      }
      if (command === "plugin:sql|select") return statement.all(...values);
    } catch (error) {
      throw databaseError(error);
    }
    throw `command ${command} not found`;
  };

  const bridge = {
    invoke<T>(command: string, args?: unknown): Promise<T> {
      const wireArgs = JSON.parse(JSON.stringify(args ?? {})) as Record<string, unknown>;
      calls.push({ command, args: wireArgs });
      // Answers arrive later, as over the real bridge.
      return Promise.resolve().then(() => JSON.parse(JSON.stringify(run(command, wireArgs) ?? null)) as T);
    },
    transformCallback: () => 0,
    unregisterCallback: () => {},
    metadata: { currentWindow: { label: "main" }, currentWebview: { label: "main" } },
    plugins: {},
  } satisfies HostBridge;

  return {
    bridge,
    db,
    calls,
    refuseLoad(text) {
      loadRefusal = text;
    },
    close() {
      db.close();
    },
  };
}
