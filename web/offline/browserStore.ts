// The local store outside the desktop host: one JSON document in browser
// storage, read afresh and written back whole by every operation.
import { matchRank } from "./ledgerSearch";
import type {
  LedgerPage,
  LedgerSearchResult,
  LocalStore,
  MirroredAccountGroup,
  MirroredLedger,
  MirroredVoucherType,
  OutboxPatch,
  OutboxRecord,
  OutboxStatus,
  OutboxUser,
  PullAnswer,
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
  if (records.length === 0) return;
  // Positions by id, so that a pull of thousands of records stays linear.
  const positions = new Map<string, number>();
  list.forEach((existing, at) => {
    if (!positions.has(existing.id)) positions.set(existing.id, at);
  });
  for (const record of records) {
    const at = positions.get(record.id);
    if (at !== undefined) list[at] = record;
    else {
      positions.set(record.id, list.length);
      list.push(record);
    }
  }
}

function nameHits<T extends MirroredLedger>(ledgers: T[], search: string | undefined): T[] {
  const text = search?.trim().toLowerCase() ?? "";
  return text ? ledgers.filter((ledger) => String(ledger.name).toLowerCase().includes(text)) : [...ledgers];
}

const byName = (a: MirroredLedger, b: MirroredLedger) => String(a.name).localeCompare(String(b.name));

export class BrowserStore implements LocalStore {
  constructor(private readonly storage: KeyValueStorage = window.localStorage) {}

  /**
   * The stored document; an absent or unreadable text reads as empty. A storage
   * that refuses the read fails the operation: counting it as empty would make
   * the next write throw away every record it holds.
   */
  read(): BrowserStoreDocument {
    const doc = emptyDocument();
    const text = this.storage.getItem(LOCAL_STORE_KEY);
    if (text == null) return doc;
    let parsed: unknown;
    try {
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
      for (const key of ["status", "serverId", "serverNumber", "attempts", "lastError", "updatedAt", "payload", "label"] as const) {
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

  async adoptOutboxUser(origin: string, user: OutboxUser): Promise<void> {
    const doc = this.read();
    const changing = doc.outbox.filter(
      (record) =>
        record.origin === origin &&
        (record.userId == null || (record.userId === user.id && (record.userEmail ?? null) !== user.email)),
    );
    if (changing.length === 0) return;
    for (const record of changing) {
      record.userId = user.id;
      record.userEmail = user.email;
    }
    this.write(doc);
  }

  async upsertLedgers(companyId: string, ledgers: readonly MirroredLedger[]): Promise<void> {
    const doc = this.read();
    upsertById((doc.ledgers[companyId] ??= []), ledgers);
    this.write(doc);
  }

  async getLedgers<T extends MirroredLedger = MirroredLedger>(companyId: string, search?: string): Promise<T[]> {
    return nameHits((this.read().ledgers[companyId] ?? []) as T[], search).sort(byName);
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

  async searchLedgers<T extends MirroredLedger = MirroredLedger>(
    companyId: string,
    search: string | undefined,
    page: LedgerPage,
  ): Promise<LedgerSearchResult<T>> {
    const text = search?.trim() ?? "";
    const hits = nameHits((this.read().ledgers[companyId] ?? []) as T[], text);
    const ranked = text
      ? hits
          .map((ledger) => ({ ledger, rank: matchRank(String(ledger.name), text) }))
          .sort((a, b) => a.rank - b.rank || byName(a.ledger, b.ledger))
          .map(({ ledger }) => ledger)
      : hits.sort(byName);
    const offset = Math.max(0, Math.floor(page.offset));
    return { ledgers: ranked.slice(offset, offset + Math.max(0, Math.floor(page.limit))), total: hits.length };
  }

  /** The whole pull in one write of the document: the mirror is either as it was or wholly new. */
  async applyPull(companyId: string, pull: PullAnswer): Promise<void> {
    const lists = [
      ["ledgers", pull.ledgers],
      ["groups", pull.accountGroups],
      ["vtypes", pull.voucherTypes],
    ] as const;
    if (!pull.cursor && lists.every(([, records]) => records.length === 0)) return;
    const doc = this.read();
    for (const [key, records] of lists) {
      if (records.length > 0) upsertById(((doc[key] as Record<string, Array<{ id: string }>>)[companyId] ??= []), records);
    }
    if (pull.cursor) {
      for (const entity of ["ledgers", "accountGroups", "voucherTypes"]) doc.cursor[`${companyId}:${entity}`] = pull.cursor;
    }
    this.write(doc);
  }
}
