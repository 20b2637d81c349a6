// A small HTTP client for tests of the double (and tests elsewhere that want
// to sign in and call it without the web application's request layer), and
// the per-file set-up the double's own tests share.
import { afterAll, beforeAll, beforeEach } from "vitest";
import { DEMO_EMAIL, DEMO_PASSWORD } from "./seed";
import { startDouble, type RunningDouble } from "./server";

export interface CallOptions {
  body?: unknown;
  /** raw text body, sent as is */
  raw?: string;
  token?: string | null;
  company?: string | null;
  headers?: Record<string, string>;
  signal?: AbortSignal;
}

export interface CallResult<T = any> {
  status: number;
  headers: Headers;
  text: string;
  json: T;
}

export async function call<T = any>(base: string, method: string, path: string, opts: CallOptions = {}): Promise<CallResult<T>> {
  const headers: Record<string, string> = { ...opts.headers };
  if (opts.body !== undefined || opts.raw !== undefined) headers["Content-Type"] ??= "application/json";
  if (opts.token) headers.Authorization = `Bearer ${opts.token}`;
  if (opts.company) headers["X-Company-Id"] = opts.company;
  const res = await fetch(`${base}${path}`, {
    method,
    headers,
    body: opts.raw !== undefined ? opts.raw : opts.body === undefined ? undefined : JSON.stringify(opts.body),
    signal: opts.signal,
  });
  const text = await res.text();
  let json: any;
  try {
    json = text ? JSON.parse(text) : null;
  } catch {
    json = null;
  }
  return { status: res.status, headers: res.headers, text, json };
}

/** Signs in (choosing the first firm when asked) and returns the tokens and the first company. */
export async function signIn(base: string, email: string, password: string, tenantId: string | null = null) {
  const login = await call(base, "POST", "/v1/auth/login", { body: { email, password, tenantId } });
  if (login.status !== 200) throw new Error(`login ${login.status} ${login.text}`);
  let tokens = login.json;
  if ("requiresTenantSelection" in tokens) {
    const again = await call(base, "POST", "/v1/auth/login", { body: { email, password, tenantId: tokens.tenants[0].id } });
    tokens = again.json;
  }
  const me = await call(base, "GET", "/v1/auth/me", { token: tokens.accessToken });
  return {
    accessToken: tokens.accessToken as string,
    refreshToken: tokens.refreshToken as string,
    me: me.json,
    companyId: (me.json.companies[0]?.id ?? null) as string | null,
  };
}

export interface DoubleSuite {
  readonly url: string;
  readonly control: RunningDouble["control"];
  /** The demo owner's access token (with `signedIn`). */
  token: string;
  /** The company `api` calls go to: the demo owner's first (with `signedIn`) unless a test picks another. */
  company: string;
  /** Calls the double with `token` and `company`. */
  api(method: string, path: string, body?: unknown): Promise<CallResult>;
  /** The id of the company's ledger of that exact name. */
  ledgerId(name: string): Promise<string>;
  /** The id of the company's built-in voucher type of a base type ("payment", "journal", ...). */
  typeId(baseType: string): Promise<string>;
}

/**
 * One double for the test file, started before its first test and closed after its last.
 * `fresh` puts it back to its seed state before each test; `signedIn` then signs the demo owner in.
 */
export function doubleSuite({ fresh = true, signedIn = false } = {}): DoubleSuite {
  let running: RunningDouble | undefined;
  const started = () => {
    if (!running) throw new Error("the double starts before the file's first test");
    return running;
  };
  const suite: DoubleSuite = {
    get url() {
      return started().url;
    },
    get control() {
      return started().control;
    },
    token: "",
    company: "",
    api: (method, path, body) => call(suite.url, method, path, { token: suite.token, company: suite.company, body }),
    async ledgerId(name) {
      const res = await suite.api("GET", `/v1/ledgers?q=${encodeURIComponent(name)}&limit=50`);
      const l = res.json.data.find((x: { name: string }) => x.name === name);
      if (!l) throw new Error(`no ledger ${name}`);
      return l.id;
    },
    async typeId(baseType) {
      const res = await suite.api("GET", `/v1/voucher-types?baseType=${baseType}&limit=100`);
      return res.json.data.find((t: { isSystem: boolean }) => t.isSystem).id;
    },
  };
  beforeAll(async () => {
    running = await startDouble({ port: 0 });
  });
  afterAll(() => running?.close());
  if (fresh || signedIn) {
    beforeEach(async () => {
      if (fresh) await started().control.reset();
      if (!signedIn) return;
      const s = await signIn(suite.url, DEMO_EMAIL, DEMO_PASSWORD);
      suite.token = s.accessToken;
      suite.company = s.companyId!;
    });
  }
  return suite;
}
