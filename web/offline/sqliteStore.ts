// The local store inside the desktop host: every row lives in the cache
// database, reached through the host's SQL commands.
import type { Database, SqlValue } from "@/host/sql";
import { likeLiteral, wordStartGlob } from "./ledgerSearch";
import { outboxFromRow } from "./outboxRow";
import type {
  LedgerPage,
  LedgerSearchResult,
  LocalStore,
  MirroredAccountGroup,
  MirroredLedger,
  MirroredVoucherType,
  OutboxClaim,
  OutboxPatch,
  OutboxRecord,
  OutboxStatus,
  OutboxUser,
  PullAnswer,
  SyncedPatch,
} from "./types";

export const CACHE_DB_URL = "sqlite:quorvantix-cache.db";

/** Patch members in the order their columns are set, with their column names. */
const PATCH_COLUMNS: ReadonlyArray<readonly [keyof OutboxPatch, string]> = [
  ["status", "status"],
  ["serverId", "server_id"],
  ["serverNumber", "server_number"],
  ["attempts", "attempts"],
  ["lastError", "last_error"],
  ["updatedAt", "updated_at"],
  ["payload", "payload"],
  ["label", "label"],
];

const orNull = (value: unknown): SqlValue => (value === undefined ? null : (value as SqlValue));

function decodeRows<T>(rows: Array<{ json: unknown }>): T[] {
  return rows.map((row) => JSON.parse(String(row.json)) as T);
}

/**
 * Records per batch: each goes to the host as one statement and a list of
 * value rows, run in one transaction on one connection (all or nothing), the
 * statement prepared once and bound again per row. Large enough that the
 * round trip is a small share of a chunk, small enough that a chunk holds the
 * write lock only briefly and its message stays well under a megabyte.
 */
export const UPSERT_CHUNK_ROWS = 1_000;

/** A mirror table: its columns after the company id, each with the record member it holds; `json` is the record. */
interface MirrorTable {
  table: string;
  /** `id`, the conflict target, first. */
  members: ReadonlyArray<readonly [column: string, member: string]>;
}

const LEDGER_TABLE: MirrorTable = {
  table: "cache_ledgers",
  members: [
    ["id", "id"],
    ["name", "name"],
    ["group_id", "groupId"],
    ["opening_balance", "openingBalance"],
    ["opening_dr_cr", "openingDrCr"],
    ["updated_at", "createdAt"],
  ],
};

const GROUP_TABLE: MirrorTable = {
  table: "cache_account_groups",
  members: [
    ["id", "id"],
    ["name", "name"],
    ["parent_id", "parentId"],
    ["nature", "nature"],
  ],
};

const VOUCHER_TYPE_TABLE: MirrorTable = {
  table: "cache_voucher_types",
  members: [
    ["id", "id"],
    ["name", "name"],
    ["base_type", "baseType"],
  ],
};

/**
 * Upserts one record, $2 the JSON text of the record, for company $1: the text
 * goes to `json` as it was sent, its members to their columns (`->>` reads a
 * member as json_extract does: a member that is absent or null gives NULL); a
 * row whose id is there already takes the new values. The record travels
 * once, as its text: sending its members as values of their own as well would
 * carry half as much again over the bridge, which costs more there than
 * SQLite takes to read them out of the text. For the same reason the
 * statement is written without blanks: it travels with every lone record.
 */
function upsertStatement({ table, members }: MirrorTable): string {
  const columns = ["company_id", ...members.map(([column]) => column), "json"];
  const values = ["$1", ...members.map(([, member]) => `$2->>'${member}'`), "$2"];
  const updates = columns.filter((column) => column !== "id").map((column) => `${column}=excluded.${column}`);
  return (
    `INSERT INTO ${table}(${columns.join(",")})VALUES(${values.join(",")})` +
    `ON CONFLICT(id)DO UPDATE SET ${updates.join(",")}`
  );
}

const TABLES = [LEDGER_TABLE, GROUP_TABLE, VOUCHER_TYPE_TABLE];
const UPSERT = new Map(TABLES.map((t) => [t, upsertStatement(t)]));
/** The statement of a ledger's upsert (the benchmarks time it alone). */
export const LEDGER_UPSERT = UPSERT.get(LEDGER_TABLE)!;

/** The three cursors of a pull, in one statement so they are always stored together. */
const PULL_CURSORS =
  "INSERT INTO cache_meta (company_id, entity, last_pulled_at, server_cursor) VALUES " +
  "($1, 'ledgers', $2, $3), ($1, 'accountGroups', $2, $3), ($1, 'voucherTypes', $2, $3) " +
  "ON CONFLICT(company_id, entity) DO UPDATE SET last_pulled_at = excluded.last_pulled_at, " +
  "server_cursor = excluded.server_cursor";

/**
 * A search's hits ranked in SQL and cut to the page asked for, so that a broad
 * word carries only the rows shown. The rank follows ledgerSearch.ts, A to Z
 * in either case as LIKE compares them; the filter stays a LIKE of the text as
 * typed, so "%" and "_" in it still match any run or any one character.
 *
 * One pass over the company's names (the name index holds them) finds the hits
 * with their rank; the count of all of them and the page are both taken from
 * that one list, and only the page's rows read their records. A word that
 * follows a blank is found by a plain LIKE before the costly GLOB of every
 * separator is tried. Parameters are numbered in the order they appear, as the
 * host binds them.
 */
const RANKED_SEARCH =
  "WITH hits AS MATERIALIZED (SELECT rowid AS r, name, " +
  "CASE WHEN name LIKE $1 ESCAPE '\\' THEN 0 WHEN name LIKE $2 ESCAPE '\\' THEN 1 " +
  "WHEN name LIKE $3 ESCAPE '\\' THEN 2 WHEN name GLOB $4 THEN 2 ELSE 3 END AS rank " +
  "FROM cache_ledgers WHERE company_id = $5 AND name LIKE $6) " +
  "SELECT (SELECT json FROM cache_ledgers WHERE rowid = hits.r) AS json, (SELECT COUNT(*) FROM hits) AS total " +
  "FROM hits ORDER BY rank, name LIMIT $7 OFFSET $8";

const NAME_ORDER_PAGE =
  "SELECT json, (SELECT COUNT(*) FROM cache_ledgers WHERE company_id = $1) AS total " +
  "FROM cache_ledgers WHERE company_id = $1 ORDER BY name LIMIT $2 OFFSET $3";

export class SqliteStore implements LocalStore {
  private db: Database | null = null;
  private loading: Promise<void> | null = null;

  constructor(
    private readonly url: string = CACHE_DB_URL,
    /** Records per upsert batch; tests make it small to see many batches. */
    private readonly chunkRows: number = UPSERT_CHUNK_ROWS,
  ) {}

  ready(): Promise<void> {
    if (this.db) return Promise.resolve();
    if (!this.loading) {
      // One shared opening for the page's life; a failed one stays failed.
      this.loading = import("@/host/sql")
        .then(({ Database }) => Database.load(this.url))
        .then((db) => {
          this.db = db;
        });
    }
    return this.loading;
  }

  private async handle(): Promise<Database> {
    await this.ready();
    if (!this.db) throw new Error("SQLite not available");
    return this.db;
  }

  async enqueue(record: OutboxRecord): Promise<void> {
    const db = await this.handle();
    await db.execute(
      "INSERT INTO outbox (client_id, company_id, op, label, payload, status, server_id, server_number, " +
        "attempts, last_error, created_at, updated_at, origin, user_id, user_email) " +
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)",
      [
        record.clientId,
        record.companyId,
        record.op,
        orNull(record.label),
        record.payload,
        record.status,
        orNull(record.serverId),
        orNull(record.serverNumber),
        record.attempts,
        orNull(record.lastError),
        record.createdAt,
        record.updatedAt,
        orNull(record.origin),
        orNull(record.userId),
        orNull(record.userEmail),
      ],
    );
  }

  async listOutbox(companyId: string, statuses?: readonly OutboxStatus[]): Promise<OutboxRecord[]> {
    return this.selectOutbox(companyId, statuses);
  }

  async updateOutbox(clientId: string, patch: OutboxPatch): Promise<void> {
    const sets: string[] = [];
    const values: SqlValue[] = [];
    for (const [member, column] of PATCH_COLUMNS) {
      if (patch[member] === undefined) continue;
      values.push(patch[member] as SqlValue);
      sets.push(`${column} = $${values.length}`);
    }
    const db = await this.handle();
    if (sets.length === 0) return;
    values.push(clientId);
    await db.execute(`UPDATE outbox SET ${sets.join(", ")} WHERE client_id = $${values.length}`, values);
  }

  async deleteOutbox(clientId: string): Promise<void> {
    const db = await this.handle();
    await db.execute("DELETE FROM outbox WHERE client_id = $1", [clientId]);
  }

  async pendingCount(companyId: string): Promise<number> {
    const db = await this.handle();
    const rows = await db.select<{ n: unknown }>(
      "SELECT COUNT(*) AS n FROM outbox WHERE company_id = $1 AND status IN ('pending', 'syncing')",
      [companyId],
    );
    return rows.length === 0 ? 0 : Number(rows[0].n ?? 0);
  }

  async listAllOutbox(statuses?: readonly OutboxStatus[]): Promise<OutboxRecord[]> {
    return this.selectOutbox(null, statuses);
  }

  /** Outbox rows of one company (or of all), of the given statuses when some are given, oldest first. */
  private async selectOutbox(companyId: string | null, statuses?: readonly OutboxStatus[]): Promise<OutboxRecord[]> {
    const db = await this.handle();
    const values: SqlValue[] = [];
    const where: string[] = [];
    if (companyId !== null) {
      values.push(companyId);
      where.push("company_id = $1");
    }
    if (statuses) {
      const params = statuses.map((status) => {
        values.push(status);
        return `$${values.length}`;
      });
      where.push(`status IN (${params.join(", ")})`);
    }
    const filter = where.length > 0 ? ` WHERE ${where.join(" AND ")}` : "";
    const rows = await db.select<Record<string, unknown>>(`SELECT * FROM outbox${filter} ORDER BY created_at ASC`, values);
    return rows.map(outboxFromRow);
  }

  async claimOutbox(clientId: string, staleBefore: string, now: string): Promise<boolean> {
    const db = await this.handle();
    // One statement, so that of two windows on this database only one sees a changed row.
    const { rowsAffected } = await db.execute(
      "UPDATE outbox SET status = 'syncing', updated_at = $1 WHERE client_id = $2 AND " +
        "(status = 'pending' OR (status = 'syncing' AND updated_at < $3))",
      [now, clientId, staleBefore],
    );
    return rowsAffected === 1;
  }

  async markSyncedAndClaim(clientId: string, synced: SyncedPatch, next: OutboxClaim): Promise<boolean> {
    const db = await this.handle();
    // One statement, so the mark and the claim are one write: a failure leaves
    // the sent record unmarked (and reported) and the next one unclaimed. The
    // claim's condition is claimOutbox's; RETURNING tells which rows changed.
    const changed = await db.select<{ client_id: unknown }>(
      "UPDATE outbox SET " +
        "status = CASE WHEN client_id = $1 THEN 'synced' ELSE 'syncing' END, " +
        "server_id = CASE WHEN client_id = $1 THEN $2 ELSE server_id END, " +
        "server_number = CASE WHEN client_id = $1 THEN $3 ELSE server_number END, " +
        "last_error = CASE WHEN client_id = $1 THEN NULL ELSE last_error END, " +
        "updated_at = CASE WHEN client_id = $1 THEN $4 ELSE $5 END " +
        "WHERE client_id = $1 OR (client_id = $6 AND " +
        "(status = 'pending' OR (status = 'syncing' AND updated_at < $7))) RETURNING client_id",
      [clientId, synced.serverId, synced.serverNumber, synced.updatedAt, next.now, next.clientId, next.staleBefore],
    );
    return next.clientId !== clientId && changed.some((row) => row.client_id === next.clientId);
  }

  async adoptOutbox(origin: string): Promise<void> {
    const db = await this.handle();
    await db.execute("UPDATE outbox SET origin = $1 WHERE origin IS NULL", [origin]);
  }

  async adoptOutboxUser(origin: string, user: OutboxUser): Promise<void> {
    const db = await this.handle();
    await db.execute(
      "UPDATE outbox SET user_id = $1, user_email = $2 WHERE origin = $3 AND " +
        "(user_id IS NULL OR (user_id = $1 AND user_email IS NOT $2))",
      [user.id, user.email, origin],
    );
  }

  async upsertLedgers(companyId: string, ledgers: readonly MirroredLedger[]): Promise<void> {
    await this.upsertRows(LEDGER_TABLE, companyId, ledgers);
  }

  async getLedgers<T extends MirroredLedger = MirroredLedger>(companyId: string, search?: string): Promise<T[]> {
    const db = await this.handle();
    const text = search?.trim() ?? "";
    const rows = text
      ? await db.select<{ json: unknown }>(
          "SELECT json FROM cache_ledgers WHERE company_id = $1 AND name LIKE $2 ORDER BY name ASC",
          [companyId, `%${text}%`],
        )
      : await db.select<{ json: unknown }>(
          "SELECT json FROM cache_ledgers WHERE company_id = $1 ORDER BY name ASC",
          [companyId],
        );
    return decodeRows<T>(rows);
  }

  async upsertAccountGroups(companyId: string, groups: readonly MirroredAccountGroup[]): Promise<void> {
    await this.upsertRows(GROUP_TABLE, companyId, groups);
  }

  async getAccountGroups<T extends MirroredAccountGroup = MirroredAccountGroup>(companyId: string): Promise<T[]> {
    const db = await this.handle();
    const rows = await db.select<{ json: unknown }>(
      "SELECT json FROM cache_account_groups WHERE company_id = $1 ORDER BY name ASC",
      [companyId],
    );
    return decodeRows<T>(rows);
  }

  async upsertVoucherTypes(companyId: string, types: readonly MirroredVoucherType[]): Promise<void> {
    await this.upsertRows(VOUCHER_TYPE_TABLE, companyId, types);
  }

  async getVoucherTypes<T extends MirroredVoucherType = MirroredVoucherType>(companyId: string): Promise<T[]> {
    const db = await this.handle();
    const rows = await db.select<{ json: unknown }>(
      "SELECT json FROM cache_voucher_types WHERE company_id = $1 ORDER BY name ASC",
      [companyId],
    );
    return decodeRows<T>(rows);
  }

  async getCursor(companyId: string, entity: string): Promise<string | null> {
    const db = await this.handle();
    const rows = await db.select<{ server_cursor: unknown }>(
      "SELECT server_cursor FROM cache_meta WHERE company_id = $1 AND entity = $2",
      [companyId, entity],
    );
    const value = rows[0]?.server_cursor;
    return value == null ? null : String(value);
  }

  async setCursor(companyId: string, entity: string, cursor: string): Promise<void> {
    const db = await this.handle();
    await db.execute(
      "INSERT INTO cache_meta (company_id, entity, last_pulled_at, server_cursor) VALUES ($1, $2, $3, $4) " +
        "ON CONFLICT(company_id, entity) DO UPDATE SET last_pulled_at = excluded.last_pulled_at, " +
        "server_cursor = excluded.server_cursor",
      [companyId, entity, new Date().toISOString(), cursor],
    );
  }

  async searchLedgers<T extends MirroredLedger = MirroredLedger>(
    companyId: string,
    search: string | undefined,
    page: LedgerPage,
  ): Promise<LedgerSearchResult<T>> {
    const db = await this.handle();
    const text = search?.trim() ?? "";
    const limit = Math.max(0, Math.floor(page.limit));
    const offset = Math.max(0, Math.floor(page.offset));
    const rows = text
      ? await db.select<{ json: unknown; total: unknown }>(RANKED_SEARCH, [
          likeLiteral(text),
          `${likeLiteral(text)}%`,
          `% ${likeLiteral(text)}%`,
          wordStartGlob(text),
          companyId,
          `%${text}%`,
          limit,
          offset,
        ])
      : await db.select<{ json: unknown; total: unknown }>(NAME_ORDER_PAGE, [companyId, limit, offset]);
    if (rows.length > 0 || offset === 0) {
      return { ledgers: decodeRows<T>(rows), total: rows.length === 0 ? 0 : Number(rows[0].total) };
    }
    // A page past the last hit carries no count: ask for it alone.
    const counted = text
      ? await db.select<{ n: unknown }>(
          "SELECT COUNT(*) AS n FROM cache_ledgers WHERE company_id = $1 AND name LIKE $2",
          [companyId, `%${text}%`],
        )
      : await db.select<{ n: unknown }>("SELECT COUNT(*) AS n FROM cache_ledgers WHERE company_id = $1", [companyId]);
    return { ledgers: [], total: Number(counted[0]?.n ?? 0) };
  }

  /**
   * The masters go first, a chunk of rows per batch, and the cursor last, in
   * one statement for its three entities. The host runs each command on any
   * connection of its pool and rolls back a transaction that a command leaves
   * open, so no transaction can span these commands; instead every command is
   * all or nothing and repeatable. A failure part way leaves the cursor where
   * it was, each record at its old or its new version, and the next pull, asking
   * from that cursor again, brings the mirror wholly up to date.
   */
  async applyPull(companyId: string, pull: PullAnswer): Promise<void> {
    await this.upsertLedgers(companyId, pull.ledgers);
    await this.upsertAccountGroups(companyId, pull.accountGroups);
    await this.upsertVoucherTypes(companyId, pull.voucherTypes);
    if (!pull.cursor) return;
    const db = await this.handle();
    await db.execute(PULL_CURSORS, [companyId, new Date().toISOString(), pull.cursor]);
  }

  /**
   * Upserts `records` a chunk per batch, each awaited before the next. A single
   * record goes as a plain statement (no transaction to open and close), and
   * once the database is open it is sent at once, with no wait for the opening
   * first: a lone record is what the page saves while the user waits.
   */
  private async upsertRows(table: MirrorTable, companyId: string, records: readonly unknown[]): Promise<void> {
    const statement = UPSERT.get(table)!;
    const values = (record: unknown): SqlValue[] => [companyId, JSON.stringify(record)];
    if (records.length === 1) {
      await (this.db ?? (await this.handle())).execute(statement, values(records[0]));
      return;
    }
    const db = await this.handle();
    for (let from = 0; from < records.length; from += this.chunkRows) {
      await db.executeBatch(statement, records.slice(from, from + this.chunkRows).map(values));
    }
  }
}
