// The server as plain TypeScript, without React: settings and tokens, the request
// layer and its errors, the operations, the record types, permissions and the
// query-key factories. Code that is not a screen (the offline store, the sync
// engine, the kit) imports from here.
export { localSettings, StorageKeys, DEFAULT_API_URL } from "./settings";
export type { StorageKey, TokenPair, Theme } from "./settings";
export {
  ApiError,
  ErrorCodes,
  NETWORK_ERROR_MESSAGE,
  UNREADABLE_ANSWER_MESSAGE,
  WRITE_DEADLINE_MS,
  WRITE_TIMEOUT_MESSAGE,
  isApiError,
  isUnknownOutcome,
  unknownOutcomeText,
  changesUnconfirmedText,
} from "./errors";
export type { ApiErrorEnvelope } from "./errors";
export {
  apiBase,
  buildUrl,
  requestJson,
  requestFile,
  apiRequest,
  apiDownload,
  requireCompanyId,
  refreshSession,
  filenameFromDisposition,
  SESSION_EXPIRED_EVENT,
} from "./client";
export type {
  RequestOptions,
  QueryParams,
  QueryValue,
  DownloadedFile,
  PageMeta,
  PagedList,
  DataList,
  TreeNode,
  TreeList,
} from "./types";
export { requiresTenantSelection } from "./session";
export type {
  Role,
  LoginRequest,
  LoginResult,
  TenantChoice,
  TenantSelectionRequired,
  CompanySummary,
  SessionInfo,
  FinancialYear,
  VoucherWriteResult,
  BaseType,
  VoucherType,
} from "./session";
export * from "./endpoints";
export type * from "./records";
export { ALL_PERMISSIONS, ROLE_PERMISSIONS, effectivePermissions } from "./permissions";
export type { Permission } from "./permissions";
export * from "./queryKeys";
