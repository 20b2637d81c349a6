// A small HTTP client for tests of the double (and tests elsewhere that want
// to sign in and call it without the web application's request layer).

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
  let json: any = null;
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
