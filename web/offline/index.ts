export type {
  LocalStore,
  OutboxRecord,
  OutboxStatus,
  OutboxPatch,
  OutboxUser,
  MirroredLedger,
  MirroredAccountGroup,
  MirroredVoucherType,
  CursorEntity,
  PullAnswer,
} from "./types";
export { SqliteStore, CACHE_DB_URL, UPSERT_CHUNK_ROWS } from "./sqliteStore";
export { BrowserStore, LOCAL_STORE_KEY } from "./browserStore";
export type { BrowserStoreDocument } from "./browserStore";
export { localStore, isDesktopHost } from "./localStore";
export { outboxFromRow } from "./outboxRow";
export {
  SyncEngine,
  syncEngine,
  newClientId,
  isRetryableStatus,
  deriveSyncStatus,
  SYNC_STATUS_DOT,
  PROBE_INTERVAL_MS,
  PULL_INTERVAL_MS,
  PROBE_TIMEOUT_MS,
  SEND_TIMEOUT_MS,
  CLAIM_MARGIN_MS,
  UNREADABLE_ANSWER_ERROR,
  SAVED_LOCAL_RECORD_FAILED,
  UnrecordedSendError,
  serverOrigin,
} from "./syncEngine";
export type {
  SyncState,
  SyncStatus,
  EnqueueResult,
  PushOutcome,
  SyncListener,
  SyncEngineDeps,
  EngineCompany,
} from "./syncEngine";
export { useSyncStatus } from "./useSyncStatus";
export type { SyncStatusView } from "./useSyncStatus";
export {
  isOfflineError,
  singlePageMeta,
  listLedgersWithFallback,
  listVoucherTypesWithFallback,
  OFFLINE_FALLBACK_QUERY_OPTIONS,
  ledgerPickerQueryOptions,
  voucherTypesQueryOptions,
} from "./fallbacks";

