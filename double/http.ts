// The double's HTTP plumbing: the error envelope, a small route table with
// path parameters, body reading, CORS and answer helpers.

import type { IncomingMessage, ServerResponse } from "node:http";

/** A refusal answered with the error envelope {error: {code, message, details}}. */
export class ApiFail extends Error {
  constructor(
    readonly status: number,
    readonly code: string,
    message: string,
    readonly details: unknown = null,
  ) {
    super(message);
  }
}

export const notFound = (what = "Record"): ApiFail => new ApiFail(404, "NOT_FOUND", `${what} not found`);

/** A handler's full answer; any other value a handler returns is sent as JSON with status 200. */
export class Reply {
  constructor(
    readonly status: number,
    readonly body?: unknown,
    readonly headers?: Record<string, string>,
    /** raw bytes instead of JSON */
    readonly raw?: Buffer,
  ) {}
}

export function reply(status: number, body?: unknown, headers?: Record<string, string>): Reply {
  return new Reply(status, body, headers);
}

/** A file download: the bytes with their content type and disposition. */
export function fileReply(raw: Buffer, contentType: string, filename: string): Reply {
  return new Reply(200, undefined, { "Content-Type": contentType, "Content-Disposition": `attachment; filename="${filename}"` }, raw);
}

export type Scope = "anonymous" | "user" | "company";

export type Handler<C> = (ctx: C) => unknown | Promise<unknown>;

/** One route; its handler takes the context of its scope (`M` maps each scope to a context). */
export type RouteDef<M extends Record<Scope, unknown>> = {
  [S in Scope]: {
    method: string;
    /** "/v1/ledgers/:id" */
    pattern: string;
    scope: S;
    summary: string;
    handler: Handler<M[S]>;
  };
}[Scope];

type CompiledRoute<M extends Record<Scope, unknown>> = RouteDef<M> & {
  re: RegExp;
  names: string[];
};

export class Router<M extends Record<Scope, unknown>> {
  private routes: CompiledRoute<M>[] = [];

  add<S extends Scope>(method: string, pattern: string, scope: S, summary: string, handler: Handler<M[S]>): void {
    const names: string[] = [];
    const src = pattern
      .split("/")
      .map((seg) => {
        if (seg.startsWith(":")) {
          names.push(seg.slice(1));
          return "([^/]+)";
        }
        return seg.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
      })
      .join("/");
    // `scope` and `handler` come in together as S and M[S], which is one member of the union.
    this.routes.push({ method, pattern, scope, summary, handler, re: new RegExp(`^${src}$`), names } as CompiledRoute<M>);
  }

  list(): RouteDef<M>[] {
    return this.routes;
  }

  /** The route for a method and path; `allowed` lists the methods of a path that exists under other methods. */
  match(method: string, path: string): { route?: RouteDef<M>; params: Record<string, string>; allowed: string[] } {
    const allowed: string[] = [];
    for (const r of this.routes) {
      const m = r.re.exec(path);
      if (!m) continue;
      if (r.method !== method) {
        allowed.push(r.method);
        continue;
      }
      const params: Record<string, string> = {};
      r.names.forEach((n, i) => {
        try {
          params[n] = decodeURIComponent(m[i + 1]);
        } catch {
          params[n] = m[i + 1];
        }
      });
      return { route: r, params, allowed };
    }
    return { params: {}, allowed };
  }
}

export const MAX_BODY_BYTES = 40 * 1024 * 1024;

export function readBody(req: IncomingMessage): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    let tooLarge = false;
    req.on("data", (c: Buffer) => {
      size += c.length;
      if (size > MAX_BODY_BYTES) {
        tooLarge = true;
        return;
      }
      chunks.push(c);
    });
    req.on("end", () => {
      if (tooLarge) reject(new ApiFail(413, "PAYLOAD_TOO_LARGE", "The request body is too large"));
      else resolve(Buffer.concat(chunks));
    });
    req.on("error", reject);
    // A client that goes away mid-body never sends "end".
    req.on("close", () => {
      if (!req.complete) reject(new ApiFail(400, "BAD_REQUEST", "The request body was cut short"));
    });
  });
}

/** The decoded JSON body; undefined for an empty body. Malformed JSON is a 400. */
export function parseJsonBody(raw: Buffer): unknown {
  const text = raw.toString("utf8");
  if (text.trim() === "") return undefined;
  try {
    return JSON.parse(text);
  } catch {
    throw new ApiFail(400, "BAD_REQUEST", "The request body is not valid JSON");
  }
}

// ---- CORS ------------------------------------------------------------------------

export const APP_ORIGIN = "quorvantix://localhost";

export function corsOriginAllowed(origin: string | undefined): boolean {
  if (!origin) return false;
  if (origin === APP_ORIGIN) return true;
  return /^http:\/\/(127\.0\.0\.1|localhost)(:\d{1,5})?$/.test(origin);
}

export function corsHeaders(origin: string | undefined): Record<string, string> {
  if (!corsOriginAllowed(origin)) return { Vary: "Origin" };
  return {
    "Access-Control-Allow-Origin": origin!,
    "Access-Control-Expose-Headers": "Content-Disposition",
    Vary: "Origin",
  };
}

export function preflightHeaders(origin: string | undefined): Record<string, string> {
  if (!corsOriginAllowed(origin)) return { Vary: "Origin" };
  return {
    ...corsHeaders(origin),
    "Access-Control-Allow-Methods": "GET, POST, PUT, PATCH, DELETE, OPTIONS",
    "Access-Control-Allow-Headers": "Authorization, Content-Type, X-Company-Id",
    "Access-Control-Max-Age": "600",
  };
}

export function sendJson(res: ServerResponse, status: number, body: unknown, headers: Record<string, string> = {}): void {
  if (status === 204 || body === undefined) {
    res.writeHead(status, headers);
    res.end();
    return;
  }
  const text = JSON.stringify(body);
  res.writeHead(status, { ...headers, "Content-Type": "application/json; charset=utf-8", "Content-Length": String(Buffer.byteLength(text)) });
  res.end(text);
}

export function sendError(res: ServerResponse, fail: ApiFail, headers: Record<string, string> = {}): void {
  sendJson(res, fail.status, { error: { code: fail.code, message: fail.message, details: fail.details } }, headers);
}

// ---- query helpers --------------------------------------------------------------------

export interface Paging {
  page: number;
  limit: number;
}

export function readPaging(q: URLSearchParams, defaultLimit = 50, maxLimit = 1000): Paging {
  const num = (name: string, dflt: number): number => {
    const v = q.get(name);
    if (v === null || v === "") return dflt;
    if (!/^\d+$/.test(v) || Number(v) < 1) {
      throw new ApiFail(422, "VALIDATION_ERROR", `${name} must be a whole number of 1 or more`, { field: name });
    }
    return Number(v);
  };
  return { page: num("page", 1), limit: Math.min(num("limit", defaultLimit), maxLimit) };
}

export function paged<T>(rows: T[], p: Paging): { data: T[]; meta: { page: number; limit: number; total: number; totalPages: number } } {
  const total = rows.length;
  const start = (p.page - 1) * p.limit;
  return {
    data: rows.slice(start, start + p.limit),
    meta: { page: p.page, limit: p.limit, total, totalPages: Math.max(1, Math.ceil(total / p.limit)) },
  };
}

export function bool(q: URLSearchParams, name: string): boolean {
  const v = q.get(name);
  return v === "true" || v === "1";
}

export function matchesSearch(text: string, q: string | null): boolean {
  if (!q) return true;
  return text.toLowerCase().includes(q.trim().toLowerCase());
}
