// @vitest-environment node
import { describe, expect, it } from "vitest";
import { call, doubleSuite, signIn } from "./test-client";
import { DEMO_EMAIL, DEMO_PASSWORD } from "./seed";

const d = doubleSuite();

const health = () => call(d.url, "GET", "/health");

describe("faults", () => {
  it("a status fault answers the envelope for its number of times, then the route works again", async () => {
    await d.control.fault("GET /health", { status: 500, code: "BOOM", message: "Injected", times: 2 });
    for (let i = 0; i < 2; i++) {
      const res = await health();
      expect([res.status, res.json]).toEqual([500, { error: { code: "BOOM", message: "Injected", details: null } }]);
    }
    expect((await health()).status).toBe(200);
    expect(await d.control.faults()).toEqual([]);
  });

  it("a raw body fault sends an error page without an envelope", async () => {
    await d.control.fault("/health", { status: 502, body: "<html>Bad gateway</html>", times: 1 });
    const res = await health();
    expect([res.status, res.text, res.headers.get("content-type")]).toEqual([502, "<html>Bad gateway</html>", "text/html; charset=utf-8"]);
  });

  it("a fault can answer any body and headers, e.g. a file in a disposition form of the test's choosing", async () => {
    await d.control.fault("GET /health", {
      status: 200,
      body: "%PDF-1.4",
      contentType: "application/pdf",
      headers: { "Content-Disposition": "attachment; filename*=UTF-8''inv%201.pdf" },
      times: 1,
    });
    const res = await health();
    expect([res.status, res.text, res.headers.get("content-disposition")]).toEqual([200, "%PDF-1.4", "attachment; filename*=UTF-8''inv%201.pdf"]);
  });

  it("a dropped connection fails the request without an answer", async () => {
    await d.control.fault("GET /health", { drop: true, times: 1 });
    await expect(health()).rejects.toThrow();
    expect((await health()).status).toBe(200);
  });

  it("a delay holds the answer back; a hang never answers", async () => {
    await d.control.fault("GET /health", { delayMs: 150, times: 1 });
    const t0 = Date.now();
    expect((await health()).status).toBe(200);
    expect(Date.now() - t0).toBeGreaterThanOrEqual(140);

    await d.control.fault("GET /health", { hang: true, times: 1 });
    const abort = new AbortController();
    const pending = call(d.url, "GET", "/health", { signal: abort.signal });
    setTimeout(() => abort.abort(), 200);
    await expect(pending).rejects.toThrow();
    expect((await d.control.log()).at(-1)).toEqual(expect.objectContaining({ path: "/health", outcome: "hung", status: 0 }));
  });

  it("hurry lets a request waiting out its delay go on at once", async () => {
    await d.control.fault("GET /health", { delayMs: 60_000, times: 1 });
    let answered = false;
    const pending = health().then((res) => {
      answered = true;
      return res;
    });
    await expect.poll(async () => (await d.control.log()).some((e) => e.path === "/health" && e.endedAt === null)).toBe(true);
    expect(answered).toBe(false);
    expect(await d.control.hurry()).toBe(1);
    expect((await pending).status).toBe(200);
    expect(await d.control.hurry()).toBe(0);
  });

  it("route patterns match by method and path segments", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    await d.control.fault("PATCH /v1/ledgers/*", { status: 503, code: "MAINTENANCE" });
    await d.control.fault("* /v1/reports/**", { status: 418, code: "TEAPOT" });
    const opts = { token: s.accessToken, company: s.companyId };
    expect((await call(d.url, "GET", "/v1/ledgers?limit=1", opts)).status).toBe(200);
    expect((await call(d.url, "PATCH", "/v1/ledgers/any-id", { ...opts, body: {} })).json.error.code).toBe("MAINTENANCE");
    expect((await call(d.url, "GET", "/v1/reports/ledger/x", opts)).json.error.code).toBe("TEAPOT");
    await d.control.clearFaults();
    expect((await call(d.url, "GET", "/v1/reports/trial-balance", opts)).status).toBe(200);
  });
});

describe("down switch and reset", () => {
  it("down drops every /v1 and /health request until switched back; the control endpoints stay up", async () => {
    await d.control.down(true);
    await expect(health()).rejects.toThrow();
    await expect(call(d.url, "POST", "/v1/auth/login", { body: { email: DEMO_EMAIL, password: DEMO_PASSWORD, tenantId: null } })).rejects.toThrow();
    expect((await d.control.log()).map((e) => e.outcome)).toEqual(["dropped", "dropped"]);
    await d.control.down(false);
    expect((await health()).status).toBe(200);
  });

  it("down in 503 mode answers SERVICE_UNAVAILABLE", async () => {
    await d.control.down(true, "503");
    const res = await health();
    expect([res.status, res.json.error.code]).toEqual([503, "SERVICE_UNAVAILABLE"]);
  });

  it("reset brings back the seed and forgets tokens, faults and the log", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const groups = (await call(d.url, "GET", "/v1/account-groups", { token: s.accessToken, company: s.companyId })).json.data;
    const made = await call(d.url, "POST", "/v1/ledgers", { token: s.accessToken, company: s.companyId, body: { name: "Temporary", groupId: groups[0].id } });
    expect(made.status).toBe(201);
    await d.control.fault("GET /v1/ledgers", { status: 500 });
    await d.control.reset();
    expect(await d.control.faults()).toEqual([]);
    expect(await d.control.log()).toEqual([]);
    expect((await call(d.url, "GET", "/v1/auth/me", { token: s.accessToken })).status).toBe(401);
    const again = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const found = await call(d.url, "GET", "/v1/ledgers?q=Temporary", { token: again.accessToken, company: again.companyId });
    expect(found.json.meta.total).toBe(0);
    expect(again.companyId).toBe(s.companyId);
  });
});

describe("request log", () => {
  it("records method, path, query, headers and the raw body", async () => {
    await call(d.url, "POST", "/v1/auth/login?x=1&y=a%20b", { raw: '{"email":"a@b.c","password":"p","tenantId":null}', headers: { "X-Company-Id": "c-1" } });
    const [entry] = await d.control.log();
    expect(entry).toEqual(
      expect.objectContaining({
        method: "POST",
        path: "/v1/auth/login",
        search: "x=1&y=a%20b",
        query: { x: "1", y: "a b" },
        body: '{"email":"a@b.c","password":"p","tenantId":null}',
        status: 401,
        outcome: "answered",
      }),
    );
    expect(entry.headers).toEqual(expect.objectContaining({ "content-type": "application/json", "x-company-id": "c-1" }));
    expect((await d.control.log(entry.id)).length).toBe(0);
    await d.control.clearLog();
    expect(await d.control.log()).toEqual([]);
  });
});

describe("CORS", () => {
  it.each([
    ["quorvantix://localhost", true],
    ["http://127.0.0.1:5173", true],
    ["http://localhost:9260", true],
    ["http://localhost", true],
    ["https://127.0.0.1:5173", false],
    ["http://evil.example", false],
    ["http://127.0.0.1.evil.example", false],
  ])("preflight from %s allowed: %s", async (origin, allowed) => {
    const res = await fetch(`${d.url}/v1/ledgers`, {
      method: "OPTIONS",
      headers: { Origin: origin, "Access-Control-Request-Method": "GET", "Access-Control-Request-Headers": "authorization,x-company-id" },
    });
    expect(res.status).toBe(204);
    if (allowed) {
      expect(res.headers.get("access-control-allow-origin")).toBe(origin);
      expect(res.headers.get("access-control-allow-headers")).toMatch(/Authorization.*Content-Type.*X-Company-Id/);
      expect(res.headers.get("access-control-allow-methods")).toContain("PATCH");
    } else {
      expect(res.headers.get("access-control-allow-origin")).toBeNull();
    }
  });

  it("answers, errors included, name the origin and expose Content-Disposition", async () => {
    const res = await fetch(`${d.url}/v1/auth/me`, { headers: { Origin: "quorvantix://localhost" } });
    expect(res.status).toBe(401);
    expect(res.headers.get("access-control-allow-origin")).toBe("quorvantix://localhost");
    expect(res.headers.get("access-control-expose-headers")).toBe("Content-Disposition");
  });
});

describe("malformed requests", () => {
  it("are refused with the envelope and never bring the double down", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const opts = { token: s.accessToken, company: s.companyId };
    const cases: [string, string, Parameters<typeof call>[3], number, string][] = [
      ["POST", "/v1/auth/login", { raw: "{not json" }, 400, "BAD_REQUEST"],
      ["POST", "/v1/auth/login", { raw: "" }, 400, "BAD_REQUEST"],
      ["POST", "/v1/auth/login", { body: [1, 2] }, 400, "BAD_REQUEST"],
      ["POST", "/v1/auth/login", { body: "text" }, 400, "BAD_REQUEST"],
      ["POST", "/v1/auth/login", { body: { email: 5, password: "x" } }, 422, "VALIDATION_ERROR"],
      ["POST", "/v1/auth/refresh", { body: {} }, 422, "VALIDATION_ERROR"],
      ["POST", "/v1/vouchers", { ...opts, body: { voucherTypeId: 1, entries: { a: 1 } } }, 422, "VALIDATION_ERROR"],
      ["POST", "/v1/vouchers", { ...opts, body: { clientId: 42 } }, 422, "VALIDATION_ERROR"],
      ["POST", "/v1/vouchers", { ...opts, raw: "null" }, 400, "BAD_REQUEST"],
      ["POST", "/v1/ledgers", { ...opts, body: { name: "", groupId: null } }, 422, "VALIDATION_ERROR"],
      ["POST", "/v1/ledgers", { ...opts, body: { name: "X", groupId: "nope" } }, 422, "VALIDATION_ERROR"],
      ["PATCH", "/v1/vouchers/does-not-exist", { ...opts, body: {} }, 404, "NOT_FOUND"],
      ["GET", "/v1/vouchers/%E0%A4%A", opts, 404, "NOT_FOUND"],
      ["GET", "/v1/reports/trial-balance?from=yesterday", opts, 422, "VALIDATION_ERROR"],
      ["POST", "/v1/imports/tally", { ...opts, body: { dryRun: true, onUnbalanced: "skip", xmlBase64: "***" } }, 422, "VALIDATION_ERROR"],
      ["GET", "/v1/no-such-thing", {}, 404, "NOT_FOUND"],
      ["DELETE", "/v1/auth/me", opts, 405, "METHOD_NOT_ALLOWED"],
    ];
    for (const [method, path, o, status, code] of cases) {
      const res = await call(d.url, method, path, o);
      expect({ method, path, status: res.status, code: res.json?.error?.code }).toEqual({ method, path, status, code });
      expect(typeof res.json.error.message).toBe("string");
    }
    expect((await health()).status).toBe(200);
  });
});

describe("every operation", () => {
  it("answers its reads with well-formed data from the seed", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const get = async (path: string) => {
      const res = await call(d.url, "GET", path, { token: s.accessToken, company: s.companyId });
      expect({ path, status: res.status }).toEqual({ path, status: 200 });
      return res.json;
    };
    const first = async (path: string) => (await get(path)).data[0];
    const ledger = await first("/v1/ledgers?limit=1");
    const voucher = await first("/v1/vouchers?isGst=true&baseType=sales&limit=1");
    const item = await first("/v1/stock-items?limit=1");
    const centre = await first("/v1/cost-centres?flat=true&limit=200");
    const currency = (await get("/v1/currencies?limit=100")).data.find((c: { code: string }) => c.code === "USD");
    const fy = (await get(`/v1/companies/${s.companyId}/financial-years`)).data[0];

    const paths = [
      "/v1/companies?limit=100",
      `/v1/companies/${s.companyId}`,
      "/v1/tenant/members",
      "/v1/tenant/invites",
      `/v1/ledgers/${ledger.id}`,
      "/v1/voucher-types?limit=100",
      `/v1/vouchers/${voucher.id}`,
      `/v1/vouchers/${voucher.id}/print`,
      "/v1/sync/pull",
      "/v1/stock-groups",
      "/v1/stock-categories",
      "/v1/godowns",
      "/v1/stock-groups?flat=true",
      "/v1/units?limit=100",
      "/v1/cost-categories?limit=100",
      "/v1/tds-sections?limit=100",
      `/v1/currencies/${currency.id}/rates?limit=100`,
      `/v1/budgets?fyId=${fy.id}&limit=100`,
      `/v1/budget-scenarios?fyId=${fy.id}`,
      `/v1/stock-items/${item.id}`,
      `/v1/batches?limit=100&stockItemId=${item.id}`,
      "/v1/reports/trial-balance",
      `/v1/reports/ledger/${ledger.id}?from=2026-04-01&to=2026-12-31&limit=100`,
      "/v1/reports/day-book?from=2026-04-01&to=2026-04-30&status=active&limit=100",
      "/v1/reports/profit-loss?from=2026-04-01&to=2026-12-31",
      "/v1/reports/balance-sheet?asOn=2026-12-31",
      "/v1/reports/gstr-1?from=2026-04-01&to=2026-12-31",
      "/v1/reports/gstr-3b?from=2026-04-01&to=2026-12-31",
      "/v1/reports/outstanding?type=payable&asOn=2026-12-31&limit=100",
      "/v1/reports/stock-summary?limit=200&sort=name",
      `/v1/reports/stock-item/${item.id}?limit=200`,
      "/v1/reports/godown-summary",
      "/v1/reports/cost-centre?detail=category",
      `/v1/reports/cost-centre/${centre.id}?page=1&limit=100`,
      "/v1/reports/tds-summary?type=tds",
      "/v1/reports/forex-gain-loss",
      `/v1/reports/budget-vs-actual?fyId=${fy.id}`,
      "/v1/openapi.json",
    ];
    for (const p of paths) await get(p);

    // Trees always carry children.
    for (const p of ["/v1/account-groups", "/v1/stock-groups", "/v1/stock-categories", "/v1/godowns", "/v1/cost-centres"]) {
      const walk = (nodes: { children: unknown }[]): void =>
        nodes.forEach((n) => {
          expect(Array.isArray(n.children)).toBe(true);
          walk(n.children as { children: unknown }[]);
        });
      walk((await get(p)).data);
    }
    const spec = await get("/v1/openapi.json");
    expect(Object.keys(spec.paths)).toEqual(expect.arrayContaining(["/v1/vouchers/{id}/einvoice", "/v1/currencies/{id}/rates/{rateId}", "/v1/sync/pull"]));
  });

  it("downloads name their file", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const res = await fetch(`${d.url}/v1/export/full`, { headers: { Authorization: `Bearer ${s.accessToken}`, "X-Company-Id": s.companyId!, Origin: "quorvantix://localhost" } });
    expect(res.status).toBe(200);
    expect(res.headers.get("content-type")).toBe("application/zip");
    expect(res.headers.get("content-disposition")).toMatch(/^attachment; filename="kaveri-traders-pvt-ltd-backup-\d{4}-\d{2}-\d{2}\.zip"$/);
    expect(Buffer.from(await res.arrayBuffer()).subarray(0, 4)).toEqual(Buffer.from([0x50, 0x4b, 0x03, 0x04]));
  });
});
