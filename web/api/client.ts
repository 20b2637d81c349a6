/**
 * The request layer: every call to the accounting server goes through here. It builds the URL under
 * "/v1" of the stored server address, adds the bearer token and the company header, turns every
 * failure into an `ApiError`, and renews an expired access token once for all requests that hit the
 * expiry together.
 */
import {
  ApiError,
  ErrorCodes,
  NETWORK_ERROR_MESSAGE,
  UNREADABLE_ANSWER_MESSAGE,
  WRITE_DEADLINE_MS,
  WRITE_TIMEOUT_MESSAGE,
  type ApiErrorEnvelope,
} from "./errors";
import { localSettings } from "./settings";
import type { DownloadedFile, QueryParams, RequestOptions } from "./types";

/** Window event sent when a refused token could not be renewed; the sign-in state signs out on it. */
export const SESSION_EXPIRED_EVENT = "qv:session-expired";

export function apiBase(): string {
  return `${localSettings.getApiUrl()}/v1`;
}

export function buildUrl(path: string, query?: QueryParams): string {
  const url = apiBase() + path;
  if (!query) return url;
  const params = new URLSearchParams();
  for (const [name, value] of Object.entries(query)) {
    if (value === null || value === undefined || value === "") continue;
    params.append(name, String(value));
  }
  const encoded = params.toString();
  return encoded ? `${url}?${encoded}` : url;
}

/** The stored company id; a plain error, before any request, when none is selected. */
export function requireCompanyId(): string {
  const id = localSettings.getCompanyId();
  if (id === null) throw new Error("No company selected");
  return id;
}

function buildHeaders(options: RequestOptions, withJsonBody: boolean): Record<string, string> {
  const headers: Record<string, string> = {};
  if (withJsonBody) headers["Content-Type"] = "application/json";
  if (!options.anonymous) {
    const token = localSettings.getAccessToken();
    if (token !== null) headers["Authorization"] = `Bearer ${token}`;
  }
  if (options.companyId) headers["X-Company-Id"] = options.companyId;
  return headers;
}

function networkError(): ApiError {
  return new ApiError(0, "NETWORK_ERROR", NETWORK_ERROR_MESSAGE, null);
}

async function send(url: string, init: RequestInit): Promise<Response> {
  try {
    return await fetch(url, init);
  } catch {
    throw networkError();
  }
}

/** The body as JSON; an empty or unreadable-as-JSON body counts as null. */
async function readJson(response: Response): Promise<unknown> {
  let text: string;
  try {
    text = await response.text();
  } catch {
    // The connection broke while the body was arriving: no complete answer.
    throw networkError();
  }
  if (text === "") return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

function errorFromAnswer(status: number, body: unknown): ApiError {
  const envelope = isObject(body) ? (body as ApiErrorEnvelope) : null;
  const error = envelope && isObject(envelope.error) ? envelope.error : null;
  const code = error && typeof error.code === "string" && error.code !== "" ? error.code : "INTERNAL";
  const message =
    error && typeof error.message === "string" && error.message !== ""
      ? error.message
      : `Request failed with status ${status}`;
  const details = error && error.details !== undefined ? error.details : null;
  return new ApiError(status, code, message, details);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function isOk(status: number): boolean {
  return status >= 200 && status <= 299;
}

function unreadableAnswer(status: number): ApiError {
  return new ApiError(status, ErrorCodes.unreadableAnswer, UNREADABLE_ANSWER_MESSAGE, null);
}

/** A method that changes something on the server. */
function isWrite(method: string | undefined): boolean {
  const name = (method ?? "GET").toUpperCase();
  return name !== "GET" && name !== "HEAD";
}

/**
 * Whether a 2xx body is what a write promises. A create or update answers the record it made; a
 * proxy's page, an empty body or a bare value in its place says nothing about whether the write
 * happened, so it must not pass as success.
 */
function writeAnswerReadable(options: RequestOptions, body: unknown): boolean {
  const method = (options.method ?? "GET").toUpperCase();
  if (!isWrite(method) || method === "DELETE" || options.noAnswer) return true;
  return typeof body === "object" && body !== null;
}

/**
 * One JSON request, without token renewal. Resolves with nothing for 204. With `answer`, a 2xx
 * whose body fails that shape (a 204 and a body that is not JSON included) fails as unreadable.
 */
export async function requestJson<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const hasBody = options.body !== undefined;
  // Loaded while the request travels; a shape that cannot be loaded fails the read as it is.
  const loading = options.loadAnswer?.();
  loading?.catch(() => undefined);
  const response = await send(buildUrl(path, options.query), {
    method: options.method ?? "GET",
    headers: buildHeaders(options, hasBody),
    // A Blob is a body already in JSON (a large upload prepared off the page's thread).
    body: hasBody ? (options.body instanceof Blob ? options.body : JSON.stringify(options.body)) : undefined,
    signal: options.signal,
  });
  const expected = options.answer ?? (loading ? await loading : undefined);
  if (response.status === 204) {
    if (expected && !expected(undefined)) throw unreadableAnswer(204);
    return undefined as T;
  }
  const body = await readJson(response);
  if (!isOk(response.status)) throw errorFromAnswer(response.status, body);
  if (!writeAnswerReadable(options, body) || (expected && !expected(body))) throw unreadableAnswer(response.status);
  return body as T;
}

/**
 * The file name of a "Content-Disposition" header: the first "filename" (any case) directly
 * followed by "=", one optional opening quote skipped, up to the next quote, semicolon or the end.
 */
export function filenameFromDisposition(header: string | null): string | null {
  if (header === null) return null;
  const at = header.search(/filename=/i);
  if (at < 0) return null;
  let start = at + "filename=".length;
  if (header[start] === '"') start += 1;
  let end = start;
  while (end < header.length && header[end] !== '"' && header[end] !== ";") end += 1;
  return end > start ? header.slice(start, end) : null;
}

/** One file download (always GET), without token renewal. */
export async function requestFile(path: string, options: RequestOptions = {}): Promise<DownloadedFile> {
  const response = await send(buildUrl(path, options.query), {
    method: "GET",
    headers: buildHeaders(options, false),
  });
  if (!isOk(response.status)) throw errorFromAnswer(response.status, await readJson(response));
  let blob: Blob;
  try {
    blob = await response.blob();
  } catch {
    throw networkError();
  }
  return { blob, filename: filenameFromDisposition(response.headers.get("Content-Disposition")) };
}

let refreshInFlight: Promise<boolean> | null = null;

async function renewTokens(): Promise<boolean> {
  const refreshToken = localSettings.getRefreshToken();
  if (refreshToken === null) return false;
  let response: Response;
  try {
    response = await fetch(`${apiBase()}/auth/refresh`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ refreshToken }),
    });
  } catch {
    return false;
  }
  if (!isOk(response.status)) {
    localSettings.clearTokens();
    return false;
  }
  let answer: unknown;
  try {
    answer = JSON.parse(await response.text());
  } catch {
    return false;
  }
  // A 2xx answer without both tokens is as unreadable as one that is not JSON: storing it would
  // put "undefined" into every later request, so the stored pair is left as it is.
  if (!isObject(answer) || typeof answer.accessToken !== "string" || typeof answer.refreshToken !== "string") {
    return false;
  }
  localSettings.setTokens(answer.accessToken, answer.refreshToken);
  return true;
}

/**
 * Obtain a new token pair with the stored refresh token. Single flight: callers that arrive while
 * a refresh runs, or in the same turn of the event loop after it ended, share its outcome.
 * Never fails.
 */
export function refreshSession(): Promise<boolean> {
  if (refreshInFlight) return refreshInFlight;
  const flight: Promise<boolean> = renewTokens()
    .catch(() => false)
    .then((outcome) => {
      setTimeout(() => {
        if (refreshInFlight === flight) refreshInFlight = null;
      }, 0);
      return outcome;
    });
  refreshInFlight = flight;
  return flight;
}

function isExpiredToken(error: unknown, options: RequestOptions): error is ApiError {
  return (
    error instanceof ApiError && error.status === 401 && error.code === "UNAUTHORIZED" && !options.anonymous
  );
}

async function withRefresh<T>(first: unknown, repeat: () => Promise<T>, signal?: AbortSignal): Promise<T> {
  if (await refreshSession()) {
    if (signal?.aborted) throw networkError();
    return repeat();
  }
  globalThis.dispatchEvent(new CustomEvent(SESSION_EXPIRED_EVENT));
  throw first;
}

async function exchange<T>(path: string, options: RequestOptions): Promise<T> {
  try {
    return await requestJson<T>(path, options);
  } catch (error) {
    if (!isExpiredToken(error, options) || path.startsWith("/auth/")) throw error;
    return withRefresh(error, () => requestJson<T>(path, options), options.signal);
  }
}

/**
 * Runs a write with the deadline every write has: when it passes, the request (or the refresh and
 * repeat under way) is cancelled and the write fails as one without answer, so no screen waits
 * for ever and no late answer arrives after the user was told.
 */
function withWriteDeadline<T>(options: RequestOptions, run: (options: RequestOptions) => Promise<T>): Promise<T> {
  const abort = new AbortController();
  const caller = options.signal;
  const follow = () => abort.abort();
  if (caller?.aborted) abort.abort();
  else caller?.addEventListener("abort", follow);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const deadline = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      abort.abort();
      reject(new ApiError(0, ErrorCodes.timeout, WRITE_TIMEOUT_MESSAGE, null));
    }, WRITE_DEADLINE_MS);
  });
  return Promise.race([run({ ...options, signal: abort.signal }), deadline]).finally(() => {
    clearTimeout(timer);
    caller?.removeEventListener("abort", follow);
  });
}

/** A JSON request that renews an expired access token once and repeats itself; a write ends within its deadline. */
export function apiRequest<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  if (!isWrite(options.method)) return exchange<T>(path, options);
  return withWriteDeadline(options, (bounded) => exchange<T>(path, bounded));
}

/** A file download that renews an expired access token once and repeats itself. */
export async function apiDownload(path: string, options: RequestOptions = {}): Promise<DownloadedFile> {
  try {
    return await requestFile(path, options);
  } catch (error) {
    if (!isExpiredToken(error, options)) throw error;
    return withRefresh(error, () => requestFile(path, options));
  }
}
