import type { OutboxRecord, OutboxStatus } from "./types";

const text = (value: unknown): string => (value == null ? "" : String(value));
const textOrNull = (value: unknown): string | null => (value == null ? null : String(value));

/** Turns a row of the `outbox` table into an outbox record. */
export function outboxFromRow(row: Record<string, unknown>): OutboxRecord {
  return {
    clientId: text(row.client_id),
    companyId: text(row.company_id),
    op: text(row.op),
    label: textOrNull(row.label),
    payload: text(row.payload),
    status: row.status as OutboxStatus,
    serverId: textOrNull(row.server_id),
    serverNumber: textOrNull(row.server_number),
    attempts: row.attempts == null ? 0 : Number(row.attempts),
    lastError: textOrNull(row.last_error),
    createdAt: text(row.created_at),
    updatedAt: text(row.updated_at),
    origin: textOrNull(row.origin),
    userId: textOrNull(row.user_id),
    userEmail: textOrNull(row.user_email),
  };
}
