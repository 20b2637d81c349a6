// The sync engine: owns the outbox, watches whether the server can be
// reached, keeps the master mirrors fresh and tells the screens its state.
import {
  ApiError,
  ErrorCodes,
  NETWORK_ERROR_MESSAGE,
  SESSION_EXPIRED_EVENT,
  WRITE_DEADLINE_MS,
  localSettings,
  syncApi,
  vouchersApi,
} from "@/api";
import type { VoucherWriteResult } from "@/api";
import { localStore } from "./localStore";
import type { LocalStore, OutboxClaim, OutboxRecord, OutboxStatus, OutboxUser, PullAnswer, SyncedPatch } from "./types";

export const PROBE_INTERVAL_MS = 30_000;
export const PULL_INTERVAL_MS = 300_000;
export const PROBE_TIMEOUT_MS = 4_000;
/**
 * A send that gets no answer within this time is abandoned and counts as no answer: the deadline
 * of every write, which the request layer enforces; the engine holds its sender to it too.
 */
export const SEND_TIMEOUT_MS = WRITE_DEADLINE_MS;
/** A mirror write that has not settled in this time fails the pull, so one stuck row never stalls it for ever. */
export const STORE_WRITE_TIMEOUT_MS = 30_000;
/**
 * A "syncing" mark older than the send deadline plus this margin belongs to a
 * sender that died mid-send (a crash, a killed window), so another may take it.
 */
export const CLAIM_MARGIN_MS = 30_000;

/** `lastError` of a record whose create was answered 2xx without a readable voucher. */
export const UNREADABLE_ANSWER_ERROR = "Unexpected error: the server's answer could not be read";

/** What a save tells the user when the server took the voucher but the local record could not be updated. */
export const SAVED_LOCAL_RECORD_FAILED = "the local record could not be updated.";

export interface SyncState {
  online: boolean;
  syncing: boolean;
  /** Waiting records this engine sends: its server's, of its company and the user's other companies. */
  pending: number;
  lastSyncAt: string | null;
  /** Waiting records it cannot send now: saved for another server or by another user, or for a company not offered here. */
  held: number;
}

/** A company the signed-in user may work in, as the engine names it. */
export interface EngineCompany {
  id: string;
  name: string;
}

export type SyncStatus = "online" | "offline" | "syncing";

export type EnqueueResult =
  | { status: "queued"; clientId: string }
  | {
      status: "synced";
      clientId: string;
      serverId: string | null;
      serverNumber: string | null;
      /** Set when the server took the voucher but the local record could not be marked: the store's text. */
      localError?: string;
      /**
       * The draft was changed after a send of it whose outcome was unknown. The server answers a
       * client id it has stored with that first voucher, so the one named here may lack the changes.
       */
      changesUnconfirmed?: boolean;
    }
  | { status: "conflict"; clientId: string; error: string }
  /**
   * Sent, but whether the server stored it cannot be told: its answer could not be read, or the
   * connection was lost or timed out while the server stayed reachable. The record keeps its
   * client id, so saving the same draft again lets the server answer the first attempt.
   */
  | { status: "unknown"; clientId: string; error: string };

/**
 * Whether the server may hold this record in an earlier form than `payload`: the old payload went
 * out and no answer proved it was not stored (a refusal, which stores nothing, proves it).
 */
function mayHoldEarlierForm(record: OutboxRecord, payload: string): boolean {
  if (record.payload === payload) return false;
  if (record.status === "synced") return true;
  if (record.status === "conflict") return record.lastError === UNREADABLE_ANSWER_ERROR;
  return record.attempts > 0;
}

/** "taken": another sender (another window) holds the record; it was not sent here. */
export type PushOutcome = "synced" | "offline" | "conflict" | "taken";

/** How a POST of a record ended, before anything of it is stored. */
type SendAnswer =
  | { kind: "accepted"; result: VoucherWriteResult; synced: SyncedPatch }
  | { kind: "unreadable" }
  | { kind: "failed"; error: unknown };

type Settled<T> = { ok: true; value: T } | { ok: false; error: unknown };

/** A promise that never rejects: a write may fail while nothing awaits it yet. */
function settle<T>(work: Promise<T>): Promise<Settled<T>> {
  return work.then(
    (value) => ({ ok: true, value }),
    (error: unknown) => ({ ok: false, error }),
  );
}

export type SyncListener = (state: SyncState) => void;

/** Colour class of the status dot for each derived status. */
export const SYNC_STATUS_DOT: Readonly<Record<SyncStatus, string>> = {
  online: "bg-credit",
  offline: "bg-muted-foreground",
  syncing: "bg-primary",
};

/** Failures of a send that may pass by themselves: no answer, 401, 408, 429 and 5xx. */
export function isRetryableStatus(status: number): boolean {
  return status === 0 || status === 401 || status === 408 || status === 429 || status >= 500;
}

/** A random version 4 UUID in lower-case hexadecimal. */
export function newClientId(): string {
  const platform = globalThis.crypto;
  if (platform && typeof platform.randomUUID === "function") return platform.randomUUID();
  return "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".replace(/[xy]/g, (c) => {
    const r = Math.floor(Math.random() * 16);
    return (c === "x" ? r : (r & 0x3) | 0x8).toString(16);
  });
}

function bounded<T>(write: Promise<T>): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("The local store did not answer.")), STORE_WRITE_TIMEOUT_MS);
    write.then(
      (value) => { clearTimeout(timer); resolve(value); },
      (error: unknown) => { clearTimeout(timer); reject(error); },
    );
  });
}

export function deriveSyncStatus(state: SyncState): SyncStatus {
  if (!state.online) return "offline";
  return state.syncing || state.pending > 0 ? "syncing" : "online";
}

/** What the engine reaches outside itself; tests replace parts of it. */
export interface SyncEngineDeps {
  store(): LocalStore;
  createVoucher(body: Record<string, unknown>, companyId: string, signal?: AbortSignal): Promise<VoucherWriteResult>;
  pull(since: string | null, companyId: string): Promise<PullAnswer>;
  getApiUrl(): string;
  fetch(url: string, init: RequestInit): Promise<Response>;
  /** The platform's network flag; true when the platform gives none. */
  networkAvailable(): boolean;
  /** Where the "online" and "offline" events arrive; none outside a page. */
  events(): Pick<Window, "addEventListener" | "removeEventListener"> | null;
}

function platformNetworkFlag(): boolean {
  return typeof navigator === "undefined" || typeof navigator.onLine !== "boolean" ? true : navigator.onLine;
}

export const defaultSyncEngineDeps: SyncEngineDeps = {
  store: localStore,
  createVoucher: (body, companyId, signal) => vouchersApi.create(body, companyId, signal),
  pull: (since, companyId) => syncApi.pull(since, companyId),
  getApiUrl: () => localSettings.getApiUrl(),
  fetch: (url, init) => globalThis.fetch(url, init),
  networkAvailable: platformNetworkFlag,
  events: () => (typeof window === "undefined" ? null : window),
};

function isApiError(error: unknown): error is ApiError {
  return error instanceof ApiError;
}

const nowIso = (): string => new Date().toISOString();

/** The origin (scheme, host, port) of a server address: the key a record's server is kept under. */
export function serverOrigin(address: string): string {
  try {
    return new URL(address).origin;
  } catch {
    return address.trim().replace(/\/+$/, "");
  }
}

/** The server took the voucher, but marking the local record failed. */
export class UnrecordedSendError extends Error {
  constructor(
    readonly storeError: unknown,
    readonly answer: VoucherWriteResult,
  ) {
    super(storeError instanceof Error ? storeError.message : String(storeError));
  }
}

function readableAnswer(answer: unknown): answer is VoucherWriteResult & { id: string | number } {
  if (typeof answer !== "object" || answer === null || Array.isArray(answer)) return false;
  const id = (answer as { id?: unknown }).id;
  return (typeof id === "string" && id !== "") || typeof id === "number";
}

/** Rejects with `onTimeout()` when `work` has not settled after `ms`. */
function withDeadline<T>(work: Promise<T>, ms: number, onTimeout: () => Error): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const deadline = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(onTimeout()), ms);
  });
  return Promise.race([work, deadline]).finally(() => clearTimeout(timer));
}

export class SyncEngine {
  private state: SyncState;
  private readonly listeners = new Set<SyncListener>();
  private companyId: string | null = null;
  private probeTimer: ReturnType<typeof setInterval> | null = null;
  private pullTimer: ReturnType<typeof setInterval> | null = null;
  private started = false;
  private pushing = false;
  /** Set by `stop`: a push under way sends nothing more, until the next `start`. */
  private halted = false;
  /** The signed-in user's companies; null when not told (then only its own company is sent). */
  private companies: ReadonlyMap<string, string> | null = null;
  /** The signed-in user: only their records are sent. Null when not told (then only records of no user are). */
  private user: OutboxUser | null = null;
  /** Outcome of the last probe; null before the first. */
  private lastProbe: boolean | null = null;
  private guardWaiters: Array<() => void> = [];
  private readonly deps: SyncEngineDeps;

  constructor(deps: Partial<SyncEngineDeps> = {}) {
    this.deps = { ...defaultSyncEngineDeps, ...deps };
    this.state = { online: this.deps.networkAvailable(), syncing: false, pending: 0, lastSyncAt: null, held: 0 };
  }

  getState(): SyncState {
    return this.state;
  }

  subscribe(listener: SyncListener): () => void {
    this.listeners.add(listener);
    listener(this.state);
    return () => {
      this.listeners.delete(listener);
    };
  }

  emit(changes: Partial<SyncState>): void {
    this.state = { ...this.state, ...changes };
    for (const listener of [...this.listeners]) listener(this.state);
  }

  async refreshPending(): Promise<void> {
    const companyId = this.companyId;
    if (!companyId) return;
    try {
      const origin = this.origin();
      const waiting = await this.deps.store().listAllOutbox(["pending", "syncing"]);
      const pending = waiting.filter((record) => this.sendable(record, origin)).length;
      // A count that answers after a company switch belongs to the company left behind.
      if (this.companyId === companyId) this.emit({ pending, held: waiting.length - pending });
    } catch {
      // The count stays as it was; the next refresh tries again.
    }
  }

  /** The origin of the server set now. */
  origin(): string {
    return serverOrigin(this.deps.getApiUrl());
  }

  /**
   * Whether this engine sends the record: saved for its server by the
   * signed-in user, for its company or one the user has there. Another user's
   * record waits for that user's own session: sent under this one, the server
   * would take this user as its author, or refuse it in this user's name.
   */
  sendable(record: OutboxRecord, origin: string = this.origin()): boolean {
    if ((record.origin ?? origin) !== origin) return false;
    if ((record.userId ?? null) !== (this.user?.id ?? null)) return false;
    return record.companyId === this.companyId || (this.companies?.has(record.companyId) ?? false);
  }

  /** The company the engine works for; null before the first `start`. */
  companyIdNow(): string | null {
    return this.companyId;
  }

  /** The signed-in user as the last `start` was told; null before. */
  userNow(): OutboxUser | null {
    return this.user;
  }

  /** The signed-in user's companies, by id, as the last `start` was told them. */
  companyNames(): ReadonlyMap<string, string> {
    return this.companies ?? new Map();
  }

  async start(companyId: string, companies?: readonly EngineCompany[], user?: OutboxUser): Promise<void> {
    this.companyId = companyId;
    this.halted = false;
    if (companies) this.companies = new Map(companies.map((company) => [company.id, company.name]));
    if (user) this.user = { id: user.id, email: user.email };
    try {
      const origin = this.origin();
      await this.deps.store().adoptOutbox(origin);
      // Records from before users were recorded go to the first user to sign
      // in, as their origin went to the first server set.
      if (this.user) await this.deps.store().adoptOutboxUser(origin, this.user);
    } catch {
      // Unmarked records wait for the next start; nothing is sent from them meanwhile.
    }
    if (!this.started) {
      this.started = true;
      const events = this.deps.events();
      events?.addEventListener("online", this.onBrowserOnline);
      events?.addEventListener("offline", this.onBrowserOffline);
      events?.addEventListener(SESSION_EXPIRED_EVENT, this.onSessionExpired);
      this.probeTimer = setInterval(() => void this.periodicProbe().catch(() => {}), PROBE_INTERVAL_MS);
      this.pullTimer = setInterval(() => {
        if (this.state.online) void this.pull();
      }, PULL_INTERVAL_MS);
    }
    await this.refreshPending();
    if (await this.probe()) await this.syncNow();
  }

  /** Ends the engine's work until the next `start`: no timer, no event, and a push under way sends no more. */
  stop(): void {
    this.halted = true;
    const events = this.deps.events();
    events?.removeEventListener("online", this.onBrowserOnline);
    events?.removeEventListener("offline", this.onBrowserOffline);
    events?.removeEventListener(SESSION_EXPIRED_EVENT, this.onSessionExpired);
    if (this.probeTimer) clearInterval(this.probeTimer);
    if (this.pullTimer) clearInterval(this.pullTimer);
    this.probeTimer = null;
    this.pullTimer = null;
    this.started = false;
  }

  readonly onBrowserOnline = (): void => {
    void (async () => {
      if (await this.probe()) await this.syncNow();
    })().catch(() => {});
  };

  readonly onBrowserOffline = (): void => {
    this.emit({ online: false });
  };

  /** A session that ended (or a server that changed) leaves nothing to send with: stop until signed in again. */
  readonly onSessionExpired = (): void => {
    this.stop();
  };

  /** A probe of the timer: synchronises when the server came back, or when records still wait. */
  private async periodicProbe(): Promise<void> {
    const previous = this.lastProbe;
    if (!(await this.probe())) return;
    if (previous === false || (await this.hasWaitingRecords())) await this.syncNow();
  }

  private async hasWaitingRecords(): Promise<boolean> {
    if (!this.companyId) return false;
    try {
      const origin = this.origin();
      return (await this.deps.store().listAllOutbox(["pending", "syncing"])).some((r) => this.sendable(r, origin));
    } catch {
      return false;
    }
  }

  async probe(): Promise<boolean> {
    let reachable = false;
    if (this.deps.networkAvailable()) {
      const abort = new AbortController();
      try {
        const answer = await withDeadline(
          this.deps.fetch(`${this.deps.getApiUrl()}/health`, { method: "GET", signal: abort.signal }),
          PROBE_TIMEOUT_MS,
          () => {
            abort.abort();
            return new Error("Health check timed out");
          },
        );
        reachable = answer.status >= 200 && answer.status < 300;
      } catch {
        reachable = false;
      }
    }
    this.lastProbe = reachable;
    this.emit({ online: reachable });
    return reachable;
  }

  async pull(): Promise<void> {
    const companyId = this.companyId;
    if (!companyId) return;
    try {
      const store = this.deps.store();
      const since = await store.getCursor(companyId, "ledgers");
      const answer = await this.deps.pull(since, companyId);
      // The masters and then their cursor, as one pull: the cursor never runs ahead of the rows.
      // A store write that never settles fails the pull instead of stalling it.
      await bounded(
        store.applyPull(companyId, {
          ledgers: answer.ledgers ?? [],
          accountGroups: answer.accountGroups ?? [],
          voucherTypes: answer.voucherTypes ?? [],
          cursor: answer.cursor ?? "",
        }),
      );
      this.emit({ online: true });
    } catch (error) {
      if (isApiError(error) && isRetryableStatus(error.status)) this.emit({ online: false });
    }
  }

  async push(): Promise<void> {
    const companyId = this.companyId;
    if (!companyId || this.pushing || this.halted) return;
    this.pushing = true;
    this.emit({ syncing: true });
    try {
      const origin = this.origin();
      const store = this.deps.store();
      const waiting = await store.listAllOutbox(["pending", "syncing"]);
      await this.drain(store, waiting.filter((candidate) => this.sendable(candidate, origin)));
      this.emit({ lastSyncAt: nowIso() });
    } finally {
      this.releaseGuard();
      this.emit({ syncing: false });
      await this.refreshPending();
    }
  }

  /**
   * Sends `queue` in its order, one POST at a time, each record claimed before
   * its POST. A voucher's POST and the outbox write after its answer are
   * overlapped: while record N is out, one write claims N+1 (from the second
   * record on, the same write marks N-1 synced), so on N's readable answer N+1
   * goes out at once and the write marking N (and claiming N+2) runs beside it.
   * The engine thus holds at most two claims, the record being sent and the
   * next one. A write has settled before the next POST or write starts: the
   * store sees one outbox write at a time, and a record is posted only once
   * its claim is known to be won.
   */
  private async drain(store: LocalStore, queue: readonly OutboxRecord[]): Promise<void> {
    let at = await this.claimFrom(store, queue, 0);
    // The mark owed to the record before queue[at], to be written beside
    // queue[at]'s POST with the claim of queue[at + 1]; true when it claimed.
    // Without one, the write beside the POST is that claim alone.
    let beside: (() => Promise<boolean>) | null = null;
    while (at < queue.length) {
      const record = queue[at];
      const next = queue[at + 1] ?? null;
      const owed = beside;
      beside = null;
      if (this.halted) {
        // Claimed, then stopped before its POST: it waits again, unsent. A mark
        // still owed is written first; stopped, it claims nothing.
        try {
          await owed?.();
        } finally {
          await this.release(store, record);
        }
        return;
      }
      // The POST first, as the longer of the two; the write then goes beside it.
      const sending = this.request(record);
      const writing = settle(owed ? owed() : next ? this.claim(store, next) : Promise.resolve(false));
      const answer = await sending;
      const written = await writing;
      const nextHeld = next !== null && written.ok && written.value;

      if (!written.ok) {
        // The write beside the POST failed: the drain ends as on any failure of
        // the store and sends nothing more. The answer in hand is still noted,
        // so that its record is not posted a second time later.
        await this.note(store, record, answer).catch(() => {});
        throw written.error;
      }
      if (answer.kind === "accepted") {
        const after = queue[at + 2] ?? null;
        this.emit({ online: true });
        if (nextHeld) {
          beside = () => this.markSynced(store, record, answer.synced, after);
          at += 1;
        } else {
          // The next record went to another sender (or there is none): nothing
          // to send beside this mark, which tries the one after.
          const won = await this.markSynced(store, record, answer.synced, after);
          at = won ? at + 2 : await this.claimFrom(store, queue, at + 3);
        }
        continue;
      }
      let outcome: PushOutcome;
      try {
        outcome = await this.note(store, record, answer);
      } catch (error) {
        if (nextHeld) await this.release(store, next);
        throw error;
      }
      if (outcome === "offline") {
        // The server cannot be reached: the next record is not tried in vain.
        if (nextHeld) await this.release(store, next);
        return;
      }
      at = nextHeld ? at + 1 : await this.claimFrom(store, queue, at + 2);
    }
  }

  /** The index of the first record from `from` on that this engine wins the claim of; the queue's length when none. */
  private async claimFrom(store: LocalStore, queue: readonly OutboxRecord[], from: number): Promise<number> {
    for (let at = from; at < queue.length; at++) {
      if (this.halted) break;
      if (await this.claim(store, queue[at])) return at;
    }
    return queue.length;
  }

  /** A record claimed but not sent waits again at once, rather than until its claim expires. */
  private async release(store: LocalStore, record: OutboxRecord): Promise<void> {
    try {
      await store.updateOutbox(record.clientId, { status: "pending", updatedAt: nowIso() });
    } catch {
      // Its mark expires as a dead sender's would; then it is sent.
    }
  }

  /** The claim of a record: taken from "pending", or from a "syncing" mark left by a sender that died. */
  private claimOf(clientId: string): OutboxClaim {
    const now = Date.now();
    return {
      clientId,
      staleBefore: new Date(now - SEND_TIMEOUT_MS - CLAIM_MARGIN_MS).toISOString(),
      now: new Date(now).toISOString(),
    };
  }

  /** The claim is the one step that decides who sends: of two windows on one cache database only one wins it, and a crash-left mark expires. */
  private claim(store: LocalStore, record: OutboxRecord): Promise<boolean> {
    const claim = this.claimOf(record.clientId);
    return store.claimOutbox(record.clientId, claim.staleBefore, claim.now);
  }

  /**
   * Marks a sent record synced and, when `next` is given and the engine still
   * runs, claims it: in one write where the store can. True when `next` was claimed.
   */
  private async markSynced(store: LocalStore, record: OutboxRecord, synced: SyncedPatch, next: OutboxRecord | null): Promise<boolean> {
    if (next && store.markSyncedAndClaim && !this.halted) {
      return store.markSyncedAndClaim(record.clientId, synced, this.claimOf(next.clientId));
    }
    await store.updateOutbox(record.clientId, { status: "synced", ...synced, lastError: null });
    // A stop during the mark claims nothing more.
    return next !== null && !this.halted && (await this.claim(store, next));
  }

  async pushOne(record: OutboxRecord): Promise<PushOutcome> {
    return (await this.sendOne(record)).outcome;
  }

  /** Sends one record; with the outcome, the answer it had (none when another sender holds it). */
  private async sendOne(record: OutboxRecord): Promise<{ outcome: PushOutcome; answer: SendAnswer | null }> {
    const store = this.deps.store();
    if (!(await this.claim(store, record))) return { outcome: "taken", answer: null };
    const answer = await this.request(record);
    try {
      return { outcome: await this.note(store, record, answer), answer };
    } catch (error) {
      throw answer.kind === "accepted" ? new UnrecordedSendError(error, answer.result) : error;
    }
  }

  /** POSTs a claimed record; never fails: a failure is part of the answer. */
  private async request(record: OutboxRecord): Promise<SendAnswer> {
    const abort = new AbortController();
    let result: VoucherWriteResult;
    try {
      const decoded: unknown = JSON.parse(record.payload);
      if (typeof decoded !== "object" || decoded === null || Array.isArray(decoded)) {
        throw new TypeError("The queued voucher is not a JSON object");
      }
      const body = { ...(decoded as Record<string, unknown>), clientId: record.clientId };
      // Past the deadline the request itself is cancelled, so a server that
      // commits late never sees this record twice at once.
      result = await withDeadline(this.deps.createVoucher(body, record.companyId, abort.signal), SEND_TIMEOUT_MS, () => {
        abort.abort();
        return new ApiError(0, "NETWORK_ERROR", NETWORK_ERROR_MESSAGE);
      });
    } catch (error) {
      if (isApiError(error) && error.code === ErrorCodes.unreadableAnswer) return { kind: "unreadable" };
      return { kind: "failed", error };
    }
    // A success without a voucher in it (a proxy's page, an empty body, {}) proves nothing.
    if (!readableAnswer(result)) return { kind: "unreadable" };
    return {
      kind: "accepted",
      result,
      synced: {
        serverId: String(result.id),
        serverNumber: result.number == null ? null : String(result.number),
        updatedAt: nowIso(),
      },
    };
  }

  /** Stores what a send's answer made of the record, claiming nothing; a failure of the store is passed on. */
  private async note(store: LocalStore, record: OutboxRecord, answer: SendAnswer): Promise<PushOutcome> {
    if (answer.kind === "accepted") {
      await this.markSynced(store, record, answer.synced, null);
      this.emit({ online: true });
      return "synced";
    }
    const attempts = record.attempts + 1;
    if (answer.kind === "unreadable") {
      // The record waits, visibly, for the user's Retry.
      await store.updateOutbox(record.clientId, {
        status: "conflict",
        attempts,
        lastError: UNREADABLE_ANSWER_ERROR,
        updatedAt: nowIso(),
      });
      this.emit({ online: true });
      return "conflict";
    }
    const { error } = answer;
    if (isApiError(error) && isRetryableStatus(error.status)) {
      await store.updateOutbox(record.clientId, {
        status: "pending",
        attempts,
        lastError: error.message,
        updatedAt: nowIso(),
      });
      if (error.status === 0) this.emit({ online: false });
      return "offline";
    }
    await store.updateOutbox(record.clientId, {
      status: "conflict",
      attempts,
      lastError: isApiError(error) ? `${error.code}: ${error.message}` : "Unexpected error",
      updatedAt: nowIso(),
    });
    return "conflict";
  }

  async syncNow(): Promise<void> {
    if (!this.companyId || this.halted) return;
    if (!(await this.probe())) return;
    await this.pull();
    // A pull refused for an ended session stops the engine: nothing is posted then.
    if (this.halted) return;
    await this.push();
  }

  /**
   * Stores a new voucher and sends it at once while the server is reachable. `clientId` names the
   * draft: a draft saved again after an outcome that was not confirmed passes the id of its first
   * attempt, and its one record takes the body entered now and is sent again under that id, so a
   * server that stored the first attempt answers with it instead of making a second voucher.
   */
  async enqueueVoucher(
    companyId: string,
    body: object,
    label: string | null,
    clientId: string = newClientId(),
  ): Promise<EnqueueResult> {
    const store = this.deps.store();
    const payload = JSON.stringify({ ...body, clientId });
    const kept = await this.recordOf(store, companyId, clientId);
    if (!kept) {
      const now = nowIso();
      await store.enqueue({
        clientId,
        companyId,
        op: "create_voucher",
        label,
        payload,
        status: "pending",
        serverId: null,
        serverNumber: null,
        attempts: 0,
        lastError: null,
        createdAt: now,
        updatedAt: now,
        origin: this.origin(),
        userId: this.user?.id ?? null,
        userEmail: this.user?.email ?? null,
      });
      await this.refreshPending();
      if (!this.state.online) return { status: "queued", clientId };
    }

    let outcome: OutboxStatus | PushOutcome = "pending";
    let answer: SendAnswer | null = null;
    let changesUnconfirmed = false;
    await this.takeGuard();
    try {
      let stored = await this.recordOf(store, companyId, clientId);
      if (kept && stored) changesUnconfirmed = mayHoldEarlierForm(stored, payload);
      if (kept && stored && (stored.status === "pending" || stored.status === "conflict")) {
        const patch = { payload, label, status: "pending" as const, lastError: null, updatedAt: nowIso() };
        await store.updateOutbox(clientId, patch);
        stored = { ...stored, ...patch };
      }
      if (stored?.status === "pending" && this.state.online) ({ outcome, answer } = await this.sendOne(stored));
      else if (stored) outcome = stored.status;
    } catch (error) {
      // The server holds the voucher; only our note of it is missing. Telling
      // the user "not saved" would make them save it again as a second voucher.
      if (!(error instanceof UnrecordedSendError)) throw error;
      return {
        status: "synced",
        clientId,
        serverId: error.answer.id == null ? null : String(error.answer.id),
        serverNumber: error.answer.number == null ? null : String(error.answer.number),
        localError: error.message,
        ...(changesUnconfirmed ? { changesUnconfirmed } : {}),
      };
    } finally {
      this.releaseGuard();
      await this.refreshPending();
    }

    if (answer?.kind === "unreadable") return { status: "unknown", clientId, error: UNREADABLE_ANSWER_ERROR };
    if (answer?.kind === "failed" && isApiError(answer.error) && answer.error.status === 0) {
      // No answer. With the server gone the record simply waits, and goes out later under its one
      // id. With the server still there, the voucher may well have been stored and only its
      // answer lost: the user must be told before entering it again.
      if (await this.probe()) return { status: "unknown", clientId, error: answer.error.message };
      return { status: "queued", clientId };
    }
    if (outcome === "synced") {
      const synced = await this.recordOf(store, companyId, clientId, ["synced"]);
      return {
        status: "synced",
        clientId,
        serverId: synced?.serverId ?? null,
        serverNumber: synced?.serverNumber ?? null,
        ...(changesUnconfirmed ? { changesUnconfirmed } : {}),
      };
    }
    if (outcome === "conflict") {
      const refused = await this.recordOf(store, companyId, clientId, ["conflict"]);
      return { status: "conflict", clientId, error: refused?.lastError ?? "Rejected" };
    }
    return { status: "queued", clientId };
  }

  private async recordOf(
    store: LocalStore,
    companyId: string,
    clientId: string,
    statuses?: readonly OutboxStatus[],
  ): Promise<OutboxRecord | undefined> {
    return (await store.listOutbox(companyId, statuses)).find((record) => record.clientId === clientId);
  }

  async retry(clientId: string): Promise<void> {
    await this.deps.store().updateOutbox(clientId, { status: "pending", lastError: null, updatedAt: nowIso() });
    await this.refreshPending();
    await this.push();
  }

  async discard(clientId: string): Promise<void> {
    await this.deps.store().deleteOutbox(clientId);
    await this.refreshPending();
  }

  async listOutbox(statuses?: readonly OutboxStatus[]): Promise<OutboxRecord[]> {
    if (!this.companyId) return [];
    return this.deps.store().listOutbox(this.companyId, statuses);
  }

  /** Every company's and every server's records, oldest first, once a company is set. */
  async listAllOutbox(statuses?: readonly OutboxStatus[]): Promise<OutboxRecord[]> {
    if (!this.companyId) return [];
    return this.deps.store().listAllOutbox(statuses);
  }

  /** Records not yet on their server ("pending", "syncing", "conflict") saved for the given origin. */
  async countUnsent(origin: string = this.origin()): Promise<number> {
    const records = await this.deps.store().listAllOutbox(["pending", "syncing", "conflict"]);
    return records.filter((record) => (record.origin ?? origin) === origin).length;
  }

  /** The signed-in user's records that wait to be sent from here: what signing out would leave behind. */
  async waitingToSend(): Promise<number> {
    if (!this.companyId) return 0;
    const origin = this.origin();
    const waiting = await this.deps.store().listAllOutbox(["pending", "syncing"]);
    return waiting.filter((record) => this.sendable(record, origin)).length;
  }

  /** Waits until no send runs, then holds the sending guard. */
  private async takeGuard(): Promise<void> {
    while (this.pushing) await new Promise<void>((resolve) => this.guardWaiters.push(resolve));
    this.pushing = true;
  }

  private releaseGuard(): void {
    this.pushing = false;
    for (const wake of this.guardWaiters.splice(0)) wake();
  }
}

/** The page's one engine. */
export const syncEngine = new SyncEngine();
