import type { OutboxRecord } from "../types";

/** An outbox record with plain defaults; `over` replaces members. */
export function outboxRecord(over: Partial<OutboxRecord> = {}): OutboxRecord {
  return {
    clientId: "c-1",
    companyId: "co-1",
    op: "create_voucher",
    label: "Payment · ₹100.00",
    payload: JSON.stringify({ type: "payment", clientId: over.clientId ?? "c-1" }),
    status: "pending",
    serverId: null,
    serverNumber: null,
    attempts: 0,
    lastError: null,
    createdAt: "2026-04-01T10:00:00.000Z",
    updatedAt: "2026-04-01T10:00:00.000Z",
    origin: null,
    userId: null,
    userEmail: null,
    ...over,
  };
}

export function ledger(id: string, name: string, companyId = "co-1") {
  return {
    id,
    name,
    groupId: `grp-${companyId}`,
    openingBalance: "0.00",
    openingDrCr: "dr",
    createdAt: "2026-04-01T00:00:00.000Z",
  };
}
