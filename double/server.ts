// The API double: an HTTP server on loopback that answers the accounting
// server's operations from seeded, stateful books, with control endpoints
// under /__control for tests (request log, faults, down switch, reset).

import { randomBytes } from "node:crypto";
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { Socket } from "node:net";
import type { CompanyCtx, Ctx, DoubleHost, ScopedCtx, Session, TokenPair, UserCtx } from "./context";
import { DoubleControl } from "./control";
import { FaultTable, RequestLog, type FaultSpec } from "./faults";
import {
  ApiFail,
  corsHeaders,
  parseJsonBody,
  preflightHeaders,
  readBody,
  Reply,
  Router,
  sendError,
  sendJson,
} from "./http";
import { BULK_TREE_KEYS, bulkGstSales, bulkLedgers, bulkStockItems, bulkTreeNodes, bulkVouchers } from "./routes/bulk";
import { companyOf, isMasterWrite, requireAdminPermission, requireMastersWrite } from "./routes/guard";
import { registerRoutes } from "./routes/index";
import { buildSeed, DEMO_EMAIL, DEMO_PASSWORD, SEED_TENANTS, SEED_USERS } from "./seed";
import type { CompanyBook, DoubleState } from "./state";
import { isPlainObject } from "./util";

interface TokenRec {
  userId: string;
  tenantId: string;
  expiresAt: number;
}

export const DEFAULT_TOKEN_TTL_SECONDS = 900;
const REFRESH_TTL_SECONDS = 30 * 24 * 3600;

function token(prefix: string): string {
  return `${prefix}_${randomBytes(24).toString("base64url")}`;
}

export class DoubleServer implements DoubleHost {
  state: DoubleState = buildSeed();
  readonly router = new Router<ScopedCtx>();
  readonly faults = new FaultTable();
  readonly log = new RequestLog();
  down: false | "drop" | "503" = false;
  /** A repeated clientId answers the first voucher; tests turn this off to judge the client alone. */
  dedupeClientIds = true;
  tokenTtlSeconds: number;
  private accessTokens = new Map<string, TokenRec>();
  private refreshTokens = new Map<string, TokenRec>();
  private hanging = new Set<ServerResponse>();
  /** Requests waiting out a fault's `delayMs`: each entry lets its request go on at once. */
  private delayed = new Set<() => void>();

  constructor(private readonly startTtl: number) {
    this.tokenTtlSeconds = startTtl;
    registerRoutes(this.router);
  }

  reset(): void {
    this.state = buildSeed();
    this.faults.clear();
    this.log.clear();
    this.down = false;
    this.dedupeClientIds = true;
    this.tokenTtlSeconds = this.startTtl;
    this.accessTokens.clear();
    this.refreshTokens.clear();
  }

  // ---- tokens ----

  issueTokens(userId: string, tenantId: string): TokenPair {
    const now = Date.now();
    const accessToken = token("qva");
    const refreshToken = token("qvr");
    this.accessTokens.set(accessToken, { userId, tenantId, expiresAt: now + this.tokenTtlSeconds * 1000 });
    this.refreshTokens.set(refreshToken, { userId, tenantId, expiresAt: now + REFRESH_TTL_SECONDS * 1000 });
    return { accessToken, refreshToken, tokenType: "Bearer", expiresIn: this.tokenTtlSeconds };
  }

  /** Exchanges a refresh token for a new pair; the old refresh token is spent. */
  refresh(refreshToken: string): TokenPair | null {
    const rec = this.refreshTokens.get(refreshToken);
    this.refreshTokens.delete(refreshToken);
    if (!rec || rec.expiresAt <= Date.now() || !this.state.users.has(rec.userId)) return null;
    return this.issueTokens(rec.userId, rec.tenantId);
  }

  revoke(accessToken: string | null, refreshToken: string | null): void {
    if (accessToken) this.accessTokens.delete(accessToken);
    if (refreshToken) this.refreshTokens.delete(refreshToken);
  }

  expireAccessTokens(): void {
    for (const rec of this.accessTokens.values()) rec.expiresAt = 0;
  }

  private authenticate(req: IncomingMessage): Session {
    const h = req.headers.authorization ?? "";
    const m = /^Bearer (\S+)$/.exec(h);
    const rec = m ? this.accessTokens.get(m[1]) : undefined;
    if (!m || !rec) throw new ApiFail(401, "UNAUTHORIZED", "Sign in to continue");
    if (rec.expiresAt <= Date.now()) throw new ApiFail(401, "UNAUTHORIZED", "The access token has expired");
    const user = this.state.users.get(rec.userId);
    const membership = user?.memberships.find((x) => x.tenantId === rec.tenantId);
    if (!user || !membership) throw new ApiFail(401, "UNAUTHORIZED", "The session is no longer valid");
    return { user, tenantId: rec.tenantId, membership, accessToken: m[1] };
  }

  // ---- requests ----

  async handle(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const url = new URL(req.url ?? "/", "http://127.0.0.1");
    const method = (req.method ?? "GET").toUpperCase();
    const path = url.pathname;
    const origin = req.headers.origin;
    let raw: Buffer;
    try {
      raw = await readBody(req);
    } catch (e) {
      if (res.destroyed || req.socket.destroyed) return;
      const fail = e instanceof ApiFail ? e : new ApiFail(400, "BAD_REQUEST", "The request body could not be read");
      sendError(res, fail, corsHeaders(origin));
      return;
    }
    if (path.startsWith("/__control")) {
      await this.control(method, path, url.searchParams, raw, res);
      return;
    }

    const headers: Record<string, string> = {};
    for (const [k, v] of Object.entries(req.headers)) headers[k] = Array.isArray(v) ? v.join(", ") : String(v ?? "");
    const query: Record<string, string> = {};
    for (const [k, v] of url.searchParams) query[k] = v;
    const entry = this.log.add({
      time: new Date().toISOString(),
      method,
      path,
      search: url.search.replace(/^\?/, ""),
      query,
      headers,
      body: raw.toString("utf8"),
      status: 0,
      outcome: "answered",
      fault: null,
      endedAt: null,
    });
    res.on("close", () => {
      entry.endedAt ??= new Date().toISOString();
    });
    const drop = () => {
      entry.outcome = "dropped";
      req.socket.destroy();
    };
    const hang = () => {
      entry.outcome = "hung";
      this.hanging.add(res);
      res.on("close", () => this.hanging.delete(res));
    };
    const answer = (status: number, body: unknown, extra: Record<string, string> = {}) => {
      entry.status = status;
      sendJson(res, status, body, { ...corsHeaders(origin), ...extra });
    };
    const answerFail = (fail: ApiFail) => {
      entry.status = fail.status;
      sendError(res, fail, corsHeaders(origin));
    };

    const served = path === "/health" || path === "/v1" || path.startsWith("/v1/");
    if (this.down && served) {
      if (this.down === "drop") drop();
      else answerFail(new ApiFail(503, "SERVICE_UNAVAILABLE", "The server is down for maintenance"));
      return;
    }

    const fault = this.faults.take(method, path);
    if (fault) entry.fault = fault.id;
    // A fault acts before the handler (nothing is changed) or, with afterCommit, after it.
    const late = fault?.afterCommit ? fault : undefined;
    const applyFault = async (f: FaultSpec, committed: boolean): Promise<boolean> => {
      if (f.delayMs) {
        await new Promise<void>((resolve) => {
          const go = () => {
            clearTimeout(timer);
            this.delayed.delete(go);
            resolve();
          };
          const timer = setTimeout(go, f.delayMs);
          this.delayed.add(go);
        });
      }
      if (res.destroyed) return true;
      if (f.drop) {
        drop();
        return true;
      }
      if (f.hang) {
        hang();
        return true;
      }
      const status = f.status ?? (committed && f.body !== undefined ? 200 : undefined);
      if (status === undefined) return false;
      entry.status = status;
      if (f.body !== undefined) {
        res.writeHead(status, { ...corsHeaders(origin), "Content-Type": f.contentType ?? "text/html; charset=utf-8", ...f.headers });
        res.end(f.body);
        return true;
      }
      sendError(res, new ApiFail(status, f.code ?? "INTERNAL", f.message ?? "Injected failure", f.details ?? null), { ...corsHeaders(origin), ...f.headers });
      return true;
    };
    if (fault && !late && (await applyFault(fault, false))) return;

    if (method === "OPTIONS") {
      entry.status = 204;
      res.writeHead(204, preflightHeaders(origin));
      res.end();
      return;
    }
    if (path === "/health") {
      if (method !== "GET" && method !== "HEAD") return answerFail(new ApiFail(405, "METHOD_NOT_ALLOWED", "Use GET"));
      return answer(200, { status: "ok", time: new Date().toISOString() });
    }

    try {
      const { route, params, allowed } = this.router.match(method, path);
      if (!route) {
        if (allowed.length) throw new ApiFail(405, "METHOD_NOT_ALLOWED", `Use ${allowed.join(" or ")} on ${path}`);
        throw new ApiFail(404, "NOT_FOUND", `No operation at ${method} ${path}`);
      }
      // Who asks, and for which company, is settled before the body is read; each handler is
      // given the context its scope promises.
      const contextFor = <S extends Session | null, B extends CompanyBook | null>(session: S, book: B): Ctx & { session: S; book: B } => {
        if (session && isMasterWrite(method, path)) requireMastersWrite(session.membership);
        if (session) requireAdminPermission(session.membership, method, path);
        const body = method === "GET" || method === "DELETE" || method === "HEAD" ? undefined : parseJsonBody(raw);
        return { srv: this, state: this.state, req, method, path, query: url.searchParams, params, body, raw, session, book };
      };
      let result: unknown;
      if (route.scope === "anonymous") {
        result = await route.handler(contextFor(null, null));
      } else {
        const session = this.authenticate(req);
        if (route.scope === "user") result = await route.handler(contextFor(session, null) satisfies UserCtx);
        else result = await route.handler(contextFor(session, companyOf(this.state, req, session)) satisfies CompanyCtx);
      }
      if (late && (await applyFault(late, true))) return;
      if (result === undefined) {
        entry.status = 204;
        res.writeHead(204, corsHeaders(origin));
        res.end();
        return;
      }
      if (result instanceof Reply) {
        if (result.raw) {
          entry.status = result.status;
          res.writeHead(result.status, { ...corsHeaders(origin), ...result.headers, "Content-Length": String(result.raw.length) });
          res.end(result.raw);
          return;
        }
        return answer(result.status, result.body, result.headers);
      }
      return answer(200, result);
    } catch (e) {
      if (e instanceof ApiFail) return answerFail(e);
      const message = e instanceof Error ? e.message : String(e);
      return answerFail(new ApiFail(500, "INTERNAL", `Unexpected server error: ${message}`));
    }
  }

  // ---- control endpoints ----

  private async control(method: string, path: string, q: URLSearchParams, raw: Buffer, res: ServerResponse): Promise<void> {
    const ok = (body: unknown = { ok: true }) => sendJson(res, 200, body);
    try {
      const body = method === "GET" || method === "DELETE" ? undefined : parseJsonBody(raw);
      const obj = isPlainObject(body) ? body : {};
      const route = `${method} ${path.replace(/\/+$/, "")}`;
      // The bulk seeders: how many records (1 to max), for the company named (the first by default).
      const bulkCount = (max: number): number => {
        const count = Number(obj.count);
        if (!Number.isInteger(count) || count < 1 || count > max) throw new ApiFail(422, "VALIDATION_ERROR", `count must be 1 to ${max}`);
        return count;
      };
      const bulkBook = (): CompanyBook => {
        const book = this.state.books.get(typeof obj.companyId === "string" ? obj.companyId : [...this.state.books.keys()][0]);
        if (!book) throw new ApiFail(404, "NOT_FOUND", "Company not found");
        return book;
      };
      switch (route) {
        case "GET /__control/log": {
          const since = Number(q.get("since") ?? 0);
          return ok({ data: this.log.list().filter((e) => e.id > since) });
        }
        case "DELETE /__control/log":
          this.log.clear();
          return ok();
        case "GET /__control/faults":
          return ok({ data: this.faults.list() });
        case "POST /__control/faults": {
          if (typeof obj.route !== "string" || obj.route.trim() === "") throw new ApiFail(422, "VALIDATION_ERROR", "route is required");
          const { route: r, ...spec } = obj;
          return ok(this.faults.add(r as string, spec as FaultSpec));
        }
        case "DELETE /__control/faults":
          this.faults.clear();
          return ok();
        case "POST /__control/faults/hurry": {
          // Every request waiting out a delay goes on now, as if its delay had run out.
          const waiting = [...this.delayed];
          for (const go of waiting) go();
          return ok({ hurried: waiting.length });
        }
        case "POST /__control/down": {
          const on = obj.down !== false;
          this.down = on ? (obj.mode === "503" ? "503" : "drop") : false;
          if (!on) this.releaseHanging();
          return ok({ down: this.down });
        }
        case "POST /__control/dedupe": {
          this.dedupeClientIds = obj.on !== false;
          return ok({ on: this.dedupeClientIds });
        }
        case "POST /__control/reset":
          this.releaseHanging();
          this.reset();
          return ok();
        case "POST /__control/token-ttl": {
          const s = Number(obj.seconds);
          if (!Number.isFinite(s) || s <= 0) throw new ApiFail(422, "VALIDATION_ERROR", "seconds must be above 0");
          this.tokenTtlSeconds = s;
          return ok({ seconds: s });
        }
        case "POST /__control/expire-tokens":
          this.expireAccessTokens();
          return ok();
        case "POST /__control/bulk-ledgers": {
          const count = bulkCount(200000);
          return ok({ created: bulkLedgers(this.state, bulkBook(), count, typeof obj.prefix === "string" ? obj.prefix : "Bulk Ledger") });
        }
        case "POST /__control/bulk-tree-nodes": {
          const count = bulkCount(50000);
          const depth = obj.depth === undefined ? 1 : Number(obj.depth);
          if (!Number.isInteger(depth) || depth < 1 || depth > 10) throw new ApiFail(422, "VALIDATION_ERROR", "depth must be 1 to 10");
          const key = typeof obj.tree === "string" ? BULK_TREE_KEYS[obj.tree] : undefined;
          if (!key) throw new ApiFail(422, "VALIDATION_ERROR", `tree must be one of ${Object.keys(BULK_TREE_KEYS).join(", ")}`);
          const book = bulkBook();
          const tops = obj.tops === undefined ? 1 : Number(obj.tops);
          if (!Number.isInteger(tops) || tops < 1 || tops > count) throw new ApiFail(422, "VALIDATION_ERROR", "tops must be 1 to count");
          return ok({ created: bulkTreeNodes(book, key, count, depth, tops, typeof obj.prefix === "string" ? obj.prefix : "Node") });
        }
        case "POST /__control/bulk-vouchers": {
          const count = bulkCount(20000);
          return ok(bulkVouchers(this.state, bulkBook(), count));
        }
        case "POST /__control/bulk-stock-items": {
          const count = bulkCount(200000);
          return ok({ created: bulkStockItems(bulkBook(), count, typeof obj.prefix === "string" ? obj.prefix : "Bulk Item") });
        }
        case "POST /__control/bulk-gst-sales": {
          const count = bulkCount(20000);
          return ok(bulkGstSales(bulkBook(), count));
        }
        case "GET /__control/seed":
          return ok(this.seedInfo());
        default:
          throw new ApiFail(404, "NOT_FOUND", `No control operation at ${route}`);
      }
    } catch (e) {
      const fail = e instanceof ApiFail ? e : new ApiFail(500, "INTERNAL", e instanceof Error ? e.message : String(e));
      sendError(res, fail);
    }
  }

  seedInfo() {
    return {
      demo: { email: DEMO_EMAIL, password: DEMO_PASSWORD },
      users: SEED_USERS.map((u) => ({
        email: u.email,
        password: u.password,
        name: u.name,
        id: [...this.state.users.values()].find((x) => x.email === u.email)?.id ?? null,
        memberships: u.memberships.map((m) => ({ tenantId: SEED_TENANTS[m.tenant].id, role: m.role, effectivePermissions: m.effectivePermissions ?? null })),
      })),
      tenants: Object.values(SEED_TENANTS).map((t) => ({
        ...t,
        companies: [...this.state.books.values()].filter((b) => b.company.tenantId === t.id).map((b) => ({ id: b.company.id, name: b.company.name })),
      })),
    };
  }

  releaseHanging(): void {
    for (const res of this.hanging) res.destroy();
    this.hanging.clear();
  }
}

export interface StartOptions {
  port?: number;
  tokenTtlSeconds?: number;
}

export interface RunningDouble {
  url: string;
  port: number;
  server: DoubleServer;
  control: DoubleControl;
  close(): Promise<void>;
}

/** Starts the double on 127.0.0.1 (port 0 picks a free port). */
export async function startDouble(opts: StartOptions = {}): Promise<RunningDouble> {
  const double = new DoubleServer(opts.tokenTtlSeconds ?? DEFAULT_TOKEN_TTL_SECONDS);
  const sockets = new Set<Socket>();
  const http: Server = createServer((req, res) => {
    double.handle(req, res).catch((e) => {
      // Last line of defence: the double never falls over on one request.
      if (!res.headersSent) sendError(res, new ApiFail(500, "INTERNAL", e instanceof Error ? e.message : String(e)));
      else res.destroy();
    });
  });
  http.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => sockets.delete(s));
  });
  http.on("clientError", (_err, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
  });
  await new Promise<void>((resolve, reject) => {
    http.once("error", reject);
    http.listen(opts.port ?? 0, "127.0.0.1", () => resolve());
  });
  const addr = http.address();
  const port = typeof addr === "object" && addr ? addr.port : 0;
  const url = `http://127.0.0.1:${port}`;
  return {
    url,
    port,
    server: double,
    control: new DoubleControl(url),
    close: () =>
      new Promise<void>((resolve) => {
        double.releaseHanging();
        for (const s of sockets) s.destroy();
        http.close(() => resolve());
      }),
  };
}
