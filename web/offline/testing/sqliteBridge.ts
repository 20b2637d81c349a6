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
    // As the host does: exactly one value per distinct parameter, or no statement at all.
    const parameters = new Set(query.match(/\$\d+/g)).size;
    const given = (args.values as unknown[]).length;
    if (parameters !== given) {
      throw `the statement takes ${parameters} ${parameters === 1 ? "value" : "values"} but ${given} ${given === 1 ? "was" : "were"} given`;
    }
    // $1, $2, ... bind by position: the n-th value to the parameter named n.
    const named: Record<string, unknown> = {};
    (args.values as unknown[]).forEach((value, i) => {
      named[String(i + 1)] = bindValue(value);
    });
    try {
      // Kept prepared per text, as the host keeps its statements.
      let statement = prepared.get(query);
      if (!statement) prepared.set(query, (statement = db.prepare(query)));
      const values = Object.keys(named).length > 0 ? [named] : [];
      if (command === "plugin:sql|execute") {
        const info = statement.run(...values);
        return [info.changes, Number(info.lastInsertRowid)];
      }
      if (command === "plugin:sql|select") return statement.all(...values);
    } catch (error) {
      const e = error as { code?: string; message?: string };
      throw `error returned from database: (code: ${e.code ?? "?"}) ${e.message ?? String(error)}`;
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
