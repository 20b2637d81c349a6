// The local store outside the desktop host: one JSON document in browser
// storage, read afresh and written back whole by every operation.
import type {
  LocalStore,
  MirroredAccountGroup,
  MirroredLedger,
  MirroredVoucherType,
  OutboxPatch,
  OutboxRecord,
  OutboxStatus,
} from "./types";

export const LOCAL_STORE_KEY = "qv.local.v1";

export interface BrowserStoreDocument {
  outbox: OutboxRecord[];
  ledgers: Record<string, MirroredLedger[]>;
  groups: Record<string, MirroredAccountGroup[]>;
  vtypes: Record<string, MirroredVoucherType[]>;
  cursor: Record<string, string>;
}

type KeyValueStorage = Pick<Storage, "getItem" | "setItem">;

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function emptyDocument(): BrowserStoreDocument {
  return { outbox: [], ledgers: {}, groups: {}, vtypes: {}, cursor: {} };
}

function upsertById<T extends { id: string }>(list: T[], records: readonly T[]): void {
  for (const record of records) {
    const at = list.findIndex((existing) => existing.id === record.id);
    if (at >= 0) list[at] = record;
    else list.push(record);
  }
}

export class BrowserStore implements LocalStore {
  constructor(private readonly storage: KeyValueStorage = window.localStorage) {}

  /** The stored document; anything absent or unreadable reads as empty. */
  read(): BrowserStoreDocument {
    const doc = emptyDocument();
    let parsed: unknown;
    try {
      const text = this.storage.getItem(LOCAL_STORE_KEY);
      if (text == null) return doc;
      parsed = JSON.parse(text);
    } catch {
      return doc;
    }
    if (!isObject(parsed)) return doc;
    if (Array.isArray(parsed.outbox)) doc.outbox = parsed.outbox as OutboxRecord[];
    for (const key of ["ledgers", "groups", "vtypes", "cursor"] as const) {
      if (isObject(parsed[key])) (doc as unknown as Record<string, unknown>)[key] = parsed[key];
    }
    return doc;
  }

  write(doc: BrowserStoreDocument): void {
    this.storage.setItem(LOCAL_STORE_KEY, JSON.stringify(doc));
  }

  async ready(): Promise<void> {}

  async enqueue(record: OutboxRecord): Promise<void> {
    const doc = this.read();
    doc.outbox.push(record);
    this.write(doc);
  }

  async listOutbox(companyId: string, statuses?: readonly OutboxStatus[]): Promise<OutboxRecord[]> {
    const records = this.read().outbox.filter(
      (record) => record.companyId === companyId && (!statuses || statuses.includes(record.status)),
    );
    // Array sort is stable: records with equal times keep the order they were added in.
    return records.sort((a, b) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0));
  }

  async updateOutbox(clientId: string, patch: OutboxPatch): Promise<void> {
    const doc = this.read();
    const record = doc.outbox.find((candidate) => candidate.clientId === clientId);
    if (record) {
      for (const key of ["status", "serverId", "serverNumber", "attempts", "lastError", "updatedAt"] as const) {
        if (patch[key] !== undefined) (record as unknown as Record<string, unknown>)[key] = patch[key];
      }
    }
    this.write(doc);
  }

  async deleteOutbox(clientId: string): Promise<void> {
    const doc = this.read();
    doc.outbox = doc.outbox.filter((record) => record.clientId !== clientId);
    this.write(doc);
  }

  async pendingCount(companyId: string): Promise<number> {
    return this.read().outbox.filter(
      (record) => record.companyId === companyId && (record.status === "pending" || record.status === "syncing"),
    ).length;
  }

  async listAllOutbox(statuses?: readonly OutboxStatus[]): Promise<OutboxRecord[]> {
    const records = this.read().outbox.filter((record) => !statuses || statuses.includes(record.status));
    return records.sort((a, b) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0));
  }

  async claimOutbox(clientId: string, staleBefore: string, now: string): Promise<boolean> {
    const doc = this.read();
    const record = doc.outbox.find((candidate) => candidate.clientId === clientId);
    const free = record?.status === "pending" || (record?.status === "syncing" && record.updatedAt < staleBefore);
    if (!record || !free) return false;
    record.status = "syncing";
    record.updatedAt = now;
    this.write(doc);
    return true;
  }

  async adoptOutbox(origin: string): Promise<void> {
    const doc = this.read();
    if (!doc.outbox.some((record) => record.origin == null)) return;
    for (const record of doc.outbox) record.origin ??= origin;
    this.write(doc);
  }

  async upsertLedgers(companyId: string, ledgers: readonly MirroredLedger[]): Promise<void> {
    const doc = this.read();
    upsertById((doc.ledgers[companyId] ??= []), ledgers);
    this.write(doc);
  }

  async getLedgers<T extends MirroredLedger = MirroredLedger>(companyId: string, search?: string): Promise<T[]> {
    const text = search?.trim().toLowerCase() ?? "";
    const ledgers = (this.read().ledgers[companyId] ?? []) as T[];
    const hits = text ? ledgers.filter((ledger) => String(ledger.name).toLowerCase().includes(text)) : ledgers;
    return hits.sort((a, b) => String(a.name).localeCompare(String(b.name)));
  }

  async upsertAccountGroups(companyId: string, groups: readonly MirroredAccountGroup[]): Promise<void> {
    const doc = this.read();
    upsertById((doc.groups[companyId] ??= []), groups);
    this.write(doc);
  }

  async getAccountGroups<T extends MirroredAccountGroup = MirroredAccountGroup>(companyId: string): Promise<T[]> {
    return (this.read().groups[companyId] ?? []) as T[];
  }

  async upsertVoucherTypes(companyId: string, types: readonly MirroredVoucherType[]): Promise<void> {
    const doc = this.read();
    upsertById((doc.vtypes[companyId] ??= []), types);
    this.write(doc);
  }

  async getVoucherTypes<T extends MirroredVoucherType = MirroredVoucherType>(companyId: string): Promise<T[]> {
    return (this.read().vtypes[companyId] ?? []) as T[];
  }

  async getCursor(companyId: string, entity: string): Promise<string | null> {
    return this.read().cursor[`${companyId}:${entity}`] ?? null;
  }

  async setCursor(companyId: string, entity: string, cursor: string): Promise<void> {
    const doc = this.read();
    doc.cursor[`${companyId}:${entity}`] = cursor;
    this.write(doc);
  }
}
