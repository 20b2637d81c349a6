export { localSettings, StorageKeys, DEFAULT_API_URL } from "./settings";
export type { StorageKey, TokenPair, Theme } from "./settings";
export { ApiError, ErrorCodes, NETWORK_ERROR_MESSAGE, isApiError } from "./errors";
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
