/** The one error type of server calls. Screens tell failures apart by `code`. */
export class ApiError extends Error {
  readonly status: number;
  readonly code: string;
  readonly details: unknown;

  constructor(status: number, code: string, message: string, details: unknown = null) {
    super(message);
    this.name = "ApiError";
    this.status = status;
    this.code = code;
    this.details = details;
  }
}

/** Body of every non-2xx answer of the server; any member may be missing. */
export interface ApiErrorEnvelope {
  error?: {
    code?: string;
    message?: string;
    details?: unknown;
  };
}

/** Error codes the client tells apart. */
export const ErrorCodes = {
  network: "NETWORK_ERROR",
  noServer: "NO_SERVER",
  internal: "INTERNAL",
  unauthorized: "UNAUTHORIZED",
  invalidCredentials: "INVALID_CREDENTIALS",
  conflict: "CONFLICT",
  inUse: "IN_USE",
  unbalancedVoucher: "UNBALANCED_VOUCHER",
  /** A 2xx answer whose body is not JSON or not of the shape the operation reads. */
  unreadable: "UNREADABLE_ANSWER",
} as const;

export const NETWORK_ERROR_MESSAGE =
  "Could not reach the Quorvantix server. Check the server URL in Settings and your connection.";

export const UNREADABLE_ANSWER_MESSAGE = "The server's answer could not be read.";

export function isApiError(value: unknown): value is ApiError {
  return value instanceof ApiError;
}
