// Faults injected per route, and the request log, for tests driving the double.

export interface FaultSpec {
  /** answer with this status (and the envelope of `code` and `message`) */
  status?: number;
  code?: string;
  message?: string;
  details?: unknown;
  /** answer with this raw text instead of the envelope (an HTML error page, garbage, the empty text) */
  body?: string;
  contentType?: string;
  /** further answer headers, e.g. a Content-Disposition in some form */
  headers?: Record<string, string>;
  /** wait this long first; without status, hang or drop the request then goes on normally */
  delayMs?: number;
  /** never answer (the connection stays open until the client gives up or the double closes) */
  hang?: boolean;
  /** close the connection without an answer */
  drop?: boolean;
  /** apply to this many matching requests, then remove itself; absent = until cleared */
  times?: number;
  /**
   * act after the handler ran, so its change is kept (a voucher is committed) and only the
   * answer is lost: dropped, left hanging, replaced by `body` (status 200 unless given), or
   * sent late after `delayMs`
   */
  afterCommit?: boolean;
}

export interface Fault extends FaultSpec {
  id: number;
  /** "POST /v1/vouchers", "/v1/ledgers/*", "* /v1/**" */
  route: string;
  method: string;
  pattern: string;
  hits: number;
}

export interface LogEntry {
  id: number;
  time: string;
  method: string;
  path: string;
  /** the query string as sent, without "?" */
  search: string;
  /** decoded query parameters (the last value of a repeated name) */
  query: Record<string, string>;
  /** request headers, names in lower case */
  headers: Record<string, string>;
  /** the raw request body as text */
  body: string;
  /** the answer's status; 0 when the connection was dropped or left hanging */
  status: number;
  outcome: "answered" | "dropped" | "hung";
  fault: number | null;
  /** when the exchange ended: the answer sent, or the connection closed by either side; null while open */
  endedAt: string | null;
}

export function parseRoute(route: string): { method: string; pattern: string } {
  const parts = route.trim().split(/\s+/);
  if (parts.length >= 2) return { method: parts[0].toUpperCase(), pattern: parts.slice(1).join(" ") };
  return { method: "*", pattern: parts[0] };
}

/** Path patterns: "*" or ":name" is one segment, "**" any rest (also none); everything else literal. */
export function pathMatches(pattern: string, path: string): boolean {
  const p = pattern.split("?")[0].split("/");
  const s = path.split("/");
  for (let i = 0; i < p.length; i++) {
    if (p[i] === "**") return true;
    if (i >= s.length) return false;
    if (p[i] === "*" || p[i].startsWith(":")) {
      if (s[i] === "") return false;
      continue;
    }
    if (p[i] !== s[i]) return false;
  }
  return p.length === s.length;
}

export class FaultTable {
  private faults: Fault[] = [];
  private nextId = 1;

  add(route: string, spec: FaultSpec): Fault {
    const { method, pattern } = parseRoute(route);
    const f: Fault = { ...spec, id: this.nextId++, route, method, pattern, hits: 0 };
    this.faults.push(f);
    return f;
  }

  list(): Fault[] {
    return this.faults.map((f) => ({ ...f }));
  }

  clear(): void {
    this.faults = [];
  }

  /** The first fault for this request; counts the hit and retires a fault whose times are used up. */
  take(method: string, path: string): Fault | undefined {
    const f = this.faults.find(
      (x) => (x.method === method || (x.method === "*" && method !== "OPTIONS")) && pathMatches(x.pattern, path),
    );
    if (!f) return undefined;
    f.hits += 1;
    if (f.times !== undefined && f.hits >= f.times) this.faults = this.faults.filter((x) => x !== f);
    return { ...f };
  }
}

export class RequestLog {
  private entries: LogEntry[] = [];
  private nextId = 1;
  constructor(private readonly cap = 5000) {}

  add(e: Omit<LogEntry, "id">): LogEntry {
    const entry = { ...e, id: this.nextId++ };
    this.entries.push(entry);
    if (this.entries.length > this.cap) this.entries.splice(0, this.entries.length - this.cap);
    return entry;
  }

  list(): LogEntry[] {
    return this.entries.map((e) => ({ ...e }));
  }

  clear(): void {
    this.entries = [];
  }
}
