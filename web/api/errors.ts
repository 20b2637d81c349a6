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
  /** A write answered 2xx with a body that is not the JSON it promised (a proxy's page, nothing). */
  unreadableAnswer: "UNREADABLE_ANSWER",
  /** A write that got no answer within its deadline and was cancelled. */
  timeout: "TIMEOUT",
} as const;

export const NETWORK_ERROR_MESSAGE =
  "Could not reach the Quorvantix server. Check the server URL in Settings and your connection.";

export function isApiError(value: unknown): value is ApiError {
  return value instanceof ApiError;
}

/** Every write ends within this time: the request is cancelled and fails as one without answer. */
export const WRITE_DEADLINE_MS = 30_000;

export const UNREADABLE_ANSWER_MESSAGE = "The server's answer could not be read.";
export const WRITE_TIMEOUT_MESSAGE = "The server did not answer in time.";

/**
 * Whether a failed write may have been carried out all the same: no answer (the connection
 * dropped, the deadline passed) or an answer that could not be read. Saving it again under a new
 * identity could make it twice.
 */
export function isUnknownOutcome(error: unknown): boolean {
  if (!(error instanceof ApiError)) return false;
  // With no server address set, nothing was sent at all.
  if (error.code === ErrorCodes.noServer) return false;
  return error.status === 0 || error.code === ErrorCodes.unreadableAnswer;
}

/** What the user is told when a save's outcome is unknown; "voucher" and "the day book" by default. */
export function unknownOutcomeText(what = "voucher", where = "the day book"): string {
  return `The server's answer could not be read; the ${what} may have been saved. Check ${where} before entering it again.`;
}

/**
 * What the user is told when a draft changed after a save of unknown outcome went through under
 * its one id: the server answers an id it has stored with the first voucher, changes unseen.
 */
export function changesUnconfirmedText(saved: string): string {
  return `${saved}. The server may have kept the earlier attempt without your later changes: check it in the day book.`;
}
