// Shapes shared by the local store, the sync engine and the fallbacks.

export type OutboxStatus = "pending" | "syncing" | "synced" | "conflict";

/** One new voucher waiting in (or sent through) the outbox. */
export interface OutboxRecord {
  clientId: string;
  companyId: string;
  op: string;
  label: string | null;
  /** JSON text of the POST /vouchers body, holding `clientId`. */
  payload: string;
  status: OutboxStatus;
  serverId: string | null;
  serverNumber: string | null;
  attempts: number;
  lastError: string | null;
  createdAt: string;
  updatedAt: string;
  /**
   * Origin of the server the record was saved for; it is only ever sent there.
   * Null for records kept from before the origin was recorded.
   */
  origin?: string | null;
  /**
   * Id of the user who saved the record; it is only ever sent under that
   * user's session. Null for records kept from before the user was recorded.
   */
  userId?: string | null;
  /** That user's e-mail, to name them to whoever else signs in on this computer. */
  userEmail?: string | null;
}

/** The signed-in user, as the outbox records them. */
export interface OutboxUser {
  id: string;
  email: string | null;
}

/** The members of a record that an update may change. */
export type OutboxPatch = Partial<
  Pick<OutboxRecord, "status" | "serverId" | "serverNumber" | "attempts" | "lastError" | "updatedAt" | "payload" | "label">
>;

/** What a record takes when its server's answer has come: its server's id and number, and when. */
export interface SyncedPatch {
  serverId: string;
  serverNumber: string | null;
  updatedAt: string;
}

/** A claim of a record: taken from a "pending" record, or a "syncing" one marked before `staleBefore`. */
export interface OutboxClaim {
  clientId: string;
  staleBefore: string;
  now: string;
}

/** Members of a mirrored ledger that the store reads; the record is kept whole. */
export interface MirroredLedger {
  id: string;
  name: string;
  groupId?: string | null;
  openingBalance?: string | null;
  openingDrCr?: string | null;
  createdAt?: string | null;
}

/** Members of a mirrored account group that the store reads. */
export interface MirroredAccountGroup {
  id: string;
  name: string;
  parentId?: string | null;
  nature?: string | null;
}

/** Members of a mirrored voucher type that the store reads. */
export interface MirroredVoucherType {
  id: string;
  name: string;
  baseType?: string | null;
}

/** Entity names under which pull cursors are kept. */
export type CursorEntity = "ledgers" | "accountGroups" | "voucherTypes";

/**
 * The local store: the outbox, the mirrors of three master lists per company
 * and the pull cursors. Every operation completes later.
 */
export interface LocalStore {
  ready(): Promise<void>;
  enqueue(record: OutboxRecord): Promise<void>;
  listOutbox(companyId: string, statuses?: readonly OutboxStatus[]): Promise<OutboxRecord[]>;
  updateOutbox(clientId: string, patch: OutboxPatch): Promise<void>;
  deleteOutbox(clientId: string): Promise<void>;
  pendingCount(companyId: string): Promise<number>;
  /** Every company's and every server's records, oldest first. */
  listAllOutbox(statuses?: readonly OutboxStatus[]): Promise<OutboxRecord[]>;
  /**
   * Marks a record "syncing" for one sender. Only one caller wins: the record
   * must be "pending", or "syncing" with an `updatedAt` before `staleBefore`
   * (a sender that died mid-send). True when this caller won.
   */
  claimOutbox(clientId: string, staleBefore: string, now: string): Promise<boolean>;
  /**
   * Marks a sent record synced and claims another one (as `claimOutbox` does)
   * in one statement: both happen or, on a failure, neither. True when the
   * other record was claimed. Stores without it take the two steps apart.
   */
  markSyncedAndClaim?(clientId: string, synced: SyncedPatch, next: OutboxClaim): Promise<boolean>;
  /** Records saved before origins were recorded become the given origin's. */
  adoptOutbox(origin: string): Promise<void>;
  /**
   * Records of the origin saved before users were recorded become this user's
   * (a user id names a user of one server only), and the user's own records
   * take the e-mail given (it may have changed since).
   */
  adoptOutboxUser(origin: string, user: OutboxUser): Promise<void>;
  upsertLedgers(companyId: string, ledgers: readonly MirroredLedger[]): Promise<void>;
  getLedgers<T extends MirroredLedger = MirroredLedger>(companyId: string, search?: string): Promise<T[]>;
  upsertAccountGroups(companyId: string, groups: readonly MirroredAccountGroup[]): Promise<void>;
  getAccountGroups<T extends MirroredAccountGroup = MirroredAccountGroup>(companyId: string): Promise<T[]>;
  upsertVoucherTypes(companyId: string, types: readonly MirroredVoucherType[]): Promise<void>;
  getVoucherTypes<T extends MirroredVoucherType = MirroredVoucherType>(companyId: string): Promise<T[]>;
  getCursor(companyId: string, entity: string): Promise<string | null>;
  setCursor(companyId: string, entity: string, cursor: string): Promise<void>;
  /**
   * A page of the company's mirrored ledgers whose name holds the search
   * text, best hits first (see ledgerSearch.ts), with the number found in all.
   */
  searchLedgers<T extends MirroredLedger = MirroredLedger>(
    companyId: string,
    search: string | undefined,
    page: LedgerPage,
  ): Promise<LedgerSearchResult<T>>;
  /**
   * Stores a whole pull: its masters, then its cursor under every entity.
   * A failure part way never leaves the cursor ahead of the rows.
   */
  applyPull(companyId: string, pull: PullAnswer): Promise<void>;
}

export interface LedgerPage {
  limit: number;
  offset: number;
}

export interface LedgerSearchResult<T> {
  ledgers: T[];
  /** How many ledgers match, on every page. */
  total: number;
}

/** What a pull of masters answers, as far as the engine reads it. */
export interface PullAnswer {
  ledgers: MirroredLedger[];
  accountGroups: MirroredAccountGroup[];
  voucherTypes: MirroredVoucherType[];
  cursor: string;
}
