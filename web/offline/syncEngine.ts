// The sync engine: owns the outbox, watches whether the server can be
// reached, keeps the master mirrors fresh and tells the screens its state.
import { ApiError, NETWORK_ERROR_MESSAGE, localSettings, syncApi, vouchersApi } from "@/api";
import type { VoucherWriteResult } from "@/api";
import { localStore } from "./localStore";
import type { LocalStore, OutboxRecord, OutboxStatus, PullAnswer } from "./types";

export const PROBE_INTERVAL_MS = 30_000;
export const PULL_INTERVAL_MS = 300_000;
export const PROBE_TIMEOUT_MS = 4_000;
/** A send that gets no answer within this time is abandoned and counts as no answer. */
export const SEND_TIMEOUT_MS = 30_000;

export interface SyncState {
  online: boolean;
  syncing: boolean;
  pending: number;
  lastSyncAt: string | null;
}

export type SyncStatus = "online" | "offline" | "syncing";

export type EnqueueResult =
  | { status: "queued"; clientId: string }
  | { status: "synced"; clientId: string; serverId: string | null; serverNumber: string | null }
  | { status: "conflict"; clientId: string; error: string };

export type PushOutcome = "synced" | "offline" | "conflict";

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

export function deriveSyncStatus(state: SyncState): SyncStatus {
  if (!state.online) return "offline";
  return state.syncing || state.pending > 0 ? "syncing" : "online";
}

/** What the engine reaches outside itself; tests replace parts of it. */
export interface SyncEngineDeps {
  store(): LocalStore;
  createVoucher(body: Record<string, unknown>, companyId: string): Promise<VoucherWriteResult>;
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
  createVoucher: (body, companyId) => vouchersApi.create(body, companyId),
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
  /** Outcome of the last probe; null before the first. */
  private lastProbe: boolean | null = null;
  private guardWaiters: Array<() => void> = [];
  private readonly deps: SyncEngineDeps;

  constructor(deps: Partial<SyncEngineDeps> = {}) {
    this.deps = { ...defaultSyncEngineDeps, ...deps };
    this.state = { online: this.deps.networkAvailable(), syncing: false, pending: 0, lastSyncAt: null };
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
      const pending = await this.deps.store().pendingCount(companyId);
      // A count that answers after a company switch belongs to the company left behind.
      if (this.companyId === companyId) this.emit({ pending });
    } catch {
      // The count stays as it was; the next refresh tries again.
    }
  }

  async start(companyId: string): Promise<void> {
    this.companyId = companyId;
    if (!this.started) {
      this.started = true;
      const events = this.deps.events();
      events?.addEventListener("online", this.onBrowserOnline);
      events?.addEventListener("offline", this.onBrowserOffline);
      this.probeTimer = setInterval(() => void this.periodicProbe().catch(() => {}), PROBE_INTERVAL_MS);
      this.pullTimer = setInterval(() => {
        if (this.state.online) void this.pull();
      }, PULL_INTERVAL_MS);
    }
    await this.refreshPending();
    if (await this.probe()) await this.syncNow();
  }

  stop(): void {
    const events = this.deps.events();
    events?.removeEventListener("online", this.onBrowserOnline);
    events?.removeEventListener("offline", this.onBrowserOffline);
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

  /** A probe of the timer: synchronises when the server came back, or when records still wait. */
  private async periodicProbe(): Promise<void> {
    const previous = this.lastProbe;
    if (!(await this.probe())) return;
    if (previous === false || (await this.hasWaitingRecords())) await this.syncNow();
  }

  private async hasWaitingRecords(): Promise<boolean> {
    const companyId = this.companyId;
    if (!companyId) return false;
    try {
      return (await this.deps.store().pendingCount(companyId)) > 0;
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
      await store.applyPull(companyId, {
        ledgers: answer.ledgers ?? [],
        accountGroups: answer.accountGroups ?? [],
        voucherTypes: answer.voucherTypes ?? [],
        cursor: answer.cursor ?? "",
      });
      this.emit({ online: true });
    } catch (error) {
      if (isApiError(error) && isRetryableStatus(error.status)) this.emit({ online: false });
    }
  }

  async push(): Promise<void> {
    const companyId = this.companyId;
    if (!companyId || this.pushing) return;
    this.pushing = true;
    this.emit({ syncing: true });
    try {
      const records = await this.deps.store().listOutbox(companyId, ["pending", "syncing"]);
      for (const record of records) {
        if ((await this.pushOne(record)) === "offline") break;
      }
      this.emit({ lastSyncAt: nowIso() });
    } finally {
      this.releaseGuard();
      this.emit({ syncing: false });
      await this.refreshPending();
    }
  }

  async pushOne(record: OutboxRecord): Promise<PushOutcome> {
    const store = this.deps.store();
    await store.updateOutbox(record.clientId, { status: "syncing", updatedAt: nowIso() });
    let answer: VoucherWriteResult | null;
    try {
      const decoded: unknown = JSON.parse(record.payload);
      if (typeof decoded !== "object" || decoded === null || Array.isArray(decoded)) {
        throw new TypeError("The queued voucher is not a JSON object");
      }
      const body = { ...(decoded as Record<string, unknown>), clientId: record.clientId };
      answer = await withDeadline(
        this.deps.createVoucher(body, record.companyId),
        SEND_TIMEOUT_MS,
        () => new ApiError(0, "NETWORK_ERROR", NETWORK_ERROR_MESSAGE),
      );
    } catch (error) {
      const attempts = record.attempts + 1;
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
    await store.updateOutbox(record.clientId, {
      status: "synced",
      serverId: answer?.id == null ? null : String(answer.id),
      serverNumber: answer?.number == null ? null : String(answer.number),
      lastError: null,
      updatedAt: nowIso(),
    });
    this.emit({ online: true });
    return "synced";
  }

  async syncNow(): Promise<void> {
    if (!this.companyId) return;
    if (!(await this.probe())) return;
    await this.pull();
    await this.push();
  }

  async enqueueVoucher(companyId: string, body: object, label: string | null): Promise<EnqueueResult> {
    const store = this.deps.store();
    const clientId = newClientId();
    const now = nowIso();
    await store.enqueue({
      clientId,
      companyId,
      op: "create_voucher",
      label,
      payload: JSON.stringify({ ...body, clientId }),
      status: "pending",
      serverId: null,
      serverNumber: null,
      attempts: 0,
      lastError: null,
      createdAt: now,
      updatedAt: now,
    });
    await this.refreshPending();
    if (!this.state.online) return { status: "queued", clientId };

    let outcome: OutboxStatus | PushOutcome = "pending";
    await this.takeGuard();
    try {
      const stored = (await store.listOutbox(companyId)).find((record) => record.clientId === clientId);
      if (stored?.status === "pending") outcome = await this.pushOne(stored);
      else if (stored) outcome = stored.status;
    } finally {
      this.releaseGuard();
      await this.refreshPending();
    }

    if (outcome === "synced") {
      const synced = (await store.listOutbox(companyId, ["synced"])).find((record) => record.clientId === clientId);
      return {
        status: "synced",
        clientId,
        serverId: synced?.serverId ?? null,
        serverNumber: synced?.serverNumber ?? null,
      };
    }
    if (outcome === "conflict") {
      const refused = (await store.listOutbox(companyId, ["conflict"])).find((record) => record.clientId === clientId);
      return { status: "conflict", clientId, error: refused?.lastError ?? "Rejected" };
    }
    return { status: "queued", clientId };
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
