// The local store inside the desktop host: every row lives in the cache
// database, reached through the host's SQL commands.
import type { Database, SqlValue } from "@/host/sql";
import { outboxFromRow } from "./outboxRow";
import type {
  LocalStore,
  MirroredAccountGroup,
  MirroredLedger,
  MirroredVoucherType,
  OutboxPatch,
  OutboxRecord,
  OutboxStatus,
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
];

const orNull = (value: unknown): SqlValue => (value === undefined ? null : (value as SqlValue));

function decodeRows<T>(rows: Array<{ json: unknown }>): T[] {
  return rows.map((row) => JSON.parse(String(row.json)) as T);
}

export class SqliteStore implements LocalStore {
  private db: Database | null = null;
  private loading: Promise<void> | null = null;

  constructor(private readonly url: string = CACHE_DB_URL) {}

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
        "attempts, last_error, created_at, updated_at, origin) " +
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)",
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

  async adoptOutbox(origin: string): Promise<void> {
    const db = await this.handle();
    await db.execute("UPDATE outbox SET origin = $1 WHERE origin IS NULL", [origin]);
  }

  async upsertLedgers(companyId: string, ledgers: readonly MirroredLedger[]): Promise<void> {
    const db = await this.handle();
    for (const ledger of ledgers) {
      await db.execute(
        "INSERT INTO cache_ledgers (id, company_id, name, group_id, opening_balance, opening_dr_cr, json, updated_at) " +
          "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT(id) DO UPDATE SET " +
          "company_id = excluded.company_id, name = excluded.name, group_id = excluded.group_id, " +
          "opening_balance = excluded.opening_balance, opening_dr_cr = excluded.opening_dr_cr, " +
          "json = excluded.json, updated_at = excluded.updated_at",
        [
          ledger.id,
          companyId,
          orNull(ledger.name),
          orNull(ledger.groupId),
          orNull(ledger.openingBalance),
          orNull(ledger.openingDrCr),
          JSON.stringify(ledger),
          orNull(ledger.createdAt),
        ],
      );
    }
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
    const db = await this.handle();
    for (const group of groups) {
      await db.execute(
        "INSERT INTO cache_account_groups (id, company_id, name, parent_id, nature, json) " +
          "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT(id) DO UPDATE SET " +
          "company_id = excluded.company_id, name = excluded.name, parent_id = excluded.parent_id, " +
          "nature = excluded.nature, json = excluded.json",
        [group.id, companyId, orNull(group.name), orNull(group.parentId), orNull(group.nature), JSON.stringify(group)],
      );
    }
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
    const db = await this.handle();
    for (const type of types) {
      await db.execute(
        "INSERT INTO cache_voucher_types (id, company_id, name, base_type, json) " +
          "VALUES ($1, $2, $3, $4, $5) ON CONFLICT(id) DO UPDATE SET " +
          "company_id = excluded.company_id, name = excluded.name, base_type = excluded.base_type, " +
          "json = excluded.json",
        [type.id, companyId, orNull(type.name), orNull(type.baseType), JSON.stringify(type)],
      );
    }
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
}
