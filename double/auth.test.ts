// @vitest-environment node
import { describe, expect, it } from "vitest";
import { call, doubleSuite, signIn } from "./test-client";
import { DEMO_EMAIL, DEMO_PASSWORD, SEED_TENANTS } from "./seed";

const d = doubleSuite();

const login = (body: unknown) => call(d.url, "POST", "/v1/auth/login", { body });

describe("login", () => {
  it.each([
    ["demo owner, no firm", { email: DEMO_EMAIL, password: DEMO_PASSWORD, tenantId: null }, 200, "tokens"],
    ["e-mail in other case and with blanks", { email: "  Demo@Quorvantix.IN ", password: DEMO_PASSWORD, tenantId: null }, 200, "tokens"],
    ["user of two firms, no firm", { email: "multi@quorvantix.in", password: "multi1234", tenantId: null }, 200, "choice"],
    ["user of two firms, firm given", { email: "multi@quorvantix.in", password: "multi1234", tenantId: SEED_TENANTS.narmada.id }, 200, "tokens"],
    ["wrong password", { email: DEMO_EMAIL, password: "nope", tenantId: null }, 401, "INVALID_CREDENTIALS"],
    ["unknown e-mail", { email: "nobody@quorvantix.in", password: "x", tenantId: null }, 401, "INVALID_CREDENTIALS"],
    ["firm the user is not in", { email: DEMO_EMAIL, password: DEMO_PASSWORD, tenantId: SEED_TENANTS.narmada.id }, 403, "FORBIDDEN"],
    ["password missing", { email: DEMO_EMAIL, tenantId: null }, 422, "VALIDATION_ERROR"],
  ])("%s", async (_name, body, status, outcome) => {
    const res = await login(body);
    expect(res.status).toBe(status);
    if (outcome === "tokens") {
      expect(res.json).toEqual(expect.objectContaining({ accessToken: expect.any(String), refreshToken: expect.any(String) }));
    } else if (outcome === "choice") {
      expect(res.json.requiresTenantSelection).toBe(true);
      expect(res.json.tenants).toEqual([
        { id: SEED_TENANTS.kaveri.id, name: "Kaveri Enterprises", role: "accountant" },
        { id: SEED_TENANTS.narmada.id, name: "Narmada Textiles", role: "owner" },
      ]);
      expect(res.json).not.toHaveProperty("accessToken");
    } else {
      expect(res.json.error.code).toBe(outcome);
      expect(typeof res.json.error.message).toBe("string");
    }
  });

  it("the firm chosen at login decides the session's firm, role and companies", async () => {
    const s = await signIn(d.url, "multi@quorvantix.in", "multi1234", SEED_TENANTS.narmada.id);
    expect(s.me.tenant.name).toBe("Narmada Textiles");
    expect(s.me.role).toBe("owner");
    expect(s.me.companies.map((c: { name: string }) => c.name)).toEqual(["Narmada Textiles Pvt Ltd"]);
  });
});

describe("/auth/me", () => {
  it.each([
    ["admin@quorvantix.in", "admin1234", "admin", true],
    ["accountant@quorvantix.in", "accountant1234", "accountant", false],
    ["dataentry@quorvantix.in", "dataentry1234", "data_entry", true],
    ["auditor@quorvantix.in", "auditor1234", "auditor", false],
    [DEMO_EMAIL, DEMO_PASSWORD, "owner", false],
  ])("%s: role and effectivePermissions", async (email, password, role, hasPermissions) => {
    const s = await signIn(d.url, email, password);
    expect(s.me.role).toBe(role);
    expect("effectivePermissions" in s.me).toBe(hasPermissions);
    expect(s.me.user).toEqual(expect.objectContaining({ id: expect.any(String), name: expect.any(String) }));
    expect(s.me.companies).toHaveLength(2);
  });

  it("the two companies of the demo firm differ in state and financial year", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const [a, b] = s.me.companies;
    const ca = await call(d.url, "GET", `/v1/companies/${a.id}`, { token: s.accessToken });
    const cb = await call(d.url, "GET", `/v1/companies/${b.id}`, { token: s.accessToken });
    expect(ca.json.stateCode).not.toBe(cb.json.stateCode);
    const fy = async (id: string) => {
      const years = (await call(d.url, "GET", `/v1/companies/${id}/financial-years`, { token: s.accessToken })).json.data;
      return (years.find((y: { isClosed: boolean }) => !y.isClosed) ?? years[0]).label;
    };
    expect(await fy(a.id)).not.toBe(await fy(b.id));
  });
});

describe("tokens", () => {
  it("an expired access token is refused with UNAUTHORIZED, and a refresh gives a working pair once", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    expect((await call(d.url, "GET", "/v1/auth/me", { token: s.accessToken })).status).toBe(200);
    await d.control.expireTokens();
    const refused = await call(d.url, "GET", "/v1/ledgers", { token: s.accessToken, company: s.companyId });
    expect(refused.status).toBe(401);
    expect(refused.json.error.code).toBe("UNAUTHORIZED");

    const refreshed = await call(d.url, "POST", "/v1/auth/refresh", { body: { refreshToken: s.refreshToken } });
    expect(refreshed.status).toBe(200);
    expect(refreshed.json.accessToken).not.toBe(s.accessToken);
    expect((await call(d.url, "GET", "/v1/ledgers", { token: refreshed.json.accessToken, company: s.companyId })).status).toBe(200);

    // The spent refresh token does not work a second time.
    const again = await call(d.url, "POST", "/v1/auth/refresh", { body: { refreshToken: s.refreshToken } });
    expect(again.status).toBe(401);
    expect(again.json.error.code).toBe("UNAUTHORIZED");
  });

  it("a short token lifetime set per run makes tokens lapse by themselves", async () => {
    await d.control.setTokenTtl(0.2);
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    expect((await call(d.url, "GET", "/v1/auth/me", { token: s.accessToken })).status).toBe(200);
    await expect.poll(async () => (await call(d.url, "GET", "/v1/auth/me", { token: s.accessToken })).status).toBe(401);
  });

  it.each([
    ["no header", {}],
    ["not a bearer", { Authorization: "Basic abc" }],
    ["unknown token", { Authorization: "Bearer qva_nothing" }],
  ])("%s: 401 UNAUTHORIZED", async (_n, headers) => {
    const res = await call(d.url, "GET", "/v1/auth/me", { headers });
    expect(res.status).toBe(401);
    expect(res.json.error.code).toBe("UNAUTHORIZED");
  });

  it("logout ends both tokens", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const out = await call(d.url, "POST", "/v1/auth/logout", { token: s.accessToken, body: { refreshToken: s.refreshToken } });
    expect(out.status).toBe(204);
    expect((await call(d.url, "GET", "/v1/auth/me", { token: s.accessToken })).status).toBe(401);
    expect((await call(d.url, "POST", "/v1/auth/refresh", { body: { refreshToken: s.refreshToken } })).status).toBe(401);
  });

  it("logout with a lapsed access token still ends the refresh token", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    await d.control.expireTokens();
    const out = await call(d.url, "POST", "/v1/auth/logout", { token: s.accessToken, body: { refreshToken: s.refreshToken } });
    expect(out.status).toBe(204);
    expect((await call(d.url, "POST", "/v1/auth/refresh", { body: { refreshToken: s.refreshToken } })).status).toBe(401);
  });

  it("the company header must name a company of the session's firm", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const seed = await d.control.seed();
    const other = seed.tenants.find((t) => t.name === "Narmada Textiles")!.companies[0].id;
    const cases: [string | null, number, string, string][] = [
      [null, 400, "COMPANY_REQUIRED", "Choose a company first (X-Company-Id header)"],
      [other, 403, "FORBIDDEN", "You do not have access to this company"],
      ["no-such-company", 404, "NOT_FOUND", "Company not found"],
    ];
    for (const [company, status, code, message] of cases) {
      const res = await call(d.url, "GET", "/v1/ledgers", { token: s.accessToken, company });
      expect([res.status, res.json.error.code, res.json.error.message]).toEqual([status, code, message]);
    }
  });

  it("refuses in order: sign-in, then the company, then the permission, and only then the body", async () => {
    const owner = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const restricted = await signIn(d.url, "restricted@quorvantix.in", "restricted1234");
    const badJson = "{not json";
    const cases: [string, string, string, { token: string | null; company: string | null }, number, string | null][] = [
      ["no token, no company", "POST", "/v1/ledgers", { token: null, company: null }, 401, "UNAUTHORIZED"],
      ["no company before the missing permission", "POST", "/v1/ledgers", { token: restricted.accessToken, company: null }, 400, "COMPANY_REQUIRED"],
      ["the missing permission before the body", "POST", "/v1/ledgers", { token: restricted.accessToken, company: restricted.companyId }, 403, "FORBIDDEN"],
      ["a permitted write reads the body", "POST", "/v1/ledgers", { token: owner.accessToken, company: owner.companyId }, 400, "BAD_REQUEST"],
      ["a firm operation ignores the company header", "GET", "/v1/auth/me", { token: owner.accessToken, company: "no-such-company" }, 200, null],
    ];
    for (const [name, method, path, who, status, code] of cases) {
      const res = await call(d.url, method, path, { ...who, raw: method === "POST" ? badJson : undefined });
      expect([name, res.status, res.json?.error?.code ?? null]).toEqual([name, status, code]);
    }
  });
});
