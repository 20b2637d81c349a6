import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError, isApiError } from "./errors";
import * as api from "./endpoints";
import { localSettings } from "./settings";
import { envelope, installFetch, json, pathOf, queryOf, text } from "./testing/fetchRecorder";
import { allOperationNames, operationCases, type CaseIds } from "./testing/operationCases";

const SELECTED = "c-selected";

/** Ids as the routes could hand them over; one holds characters that must not split the path. */
const ids: CaseIds = {
  company: "c-selected",
  otherCompany: "c-other",
  group: "grp-1",
  ledger: "led/1 x?y#z",
  voucher: "vch-1",
  member: "mem-1",
  invite: "inv-1",
  stockGroup: "sg-1",
  stockCategory: "sc-1",
  godown: "gd-1",
  unit: "unit-1",
  costCategory: "cat-1",
  tdsSection: "tds-1",
  currency: "cur-1",
  rate: "rate-1",
  budget: "bud-1",
  stockItem: "item-1",
  otherStockItem: "item-2",
  batch: "bat-1",
  costCentre: "cc-1",
  financialYear: "fy-1",
  voucherType: "vt-1",
  refreshToken: "ref-1",
  email: "owner@example.in",
  password: "secret pass",
};

beforeEach(() => {
  localStorage.clear();
  localSettings.setApiUrl("http://books.test");
  localSettings.setTokens("acc-1", "ref-1");
  localSettings.setCompanyId(SELECTED);
});

afterEach(() => vi.unstubAllGlobals());

/**
 * These cases look at the request that left; the recorder's answer is not of the operation's
 * shape, so a read ends as unreadable, and only that failure is let through.
 */
async function sent(call: Promise<unknown>): Promise<void> {
  await call.catch((error: unknown) => {
    if (!(isApiError(error) && error.code === "UNREADABLE_ANSWER")) throw error;
  });
}

const member = { id: "m-1", name: "Asha", email: "asha@example.in", role: "admin", expiresAt: null };

describe("endpoint table", () => {
  it("covers every operation of every endpoint object", () => {
    expect(Object.keys(api)).toHaveLength(22);
    expect(operationCases.map((c) => c.name).sort()).toEqual(allOperationNames().sort());
  });

  it.each(operationCases.map((c) => [c.name, c] as const))("%s", async (_name, c) => {
    const requests = installFetch(() => (c.file ? text(200, "file") : json(200, { data: [] })));
    await sent(c.call(ids));
    expect(requests).toHaveLength(1);
    const [request] = requests;
    expect(request.method).toBe(c.method);
    expect(pathOf(request.url)).toBe(`/v1${c.path(ids)}`);
    expect(queryOf(request.url)).toEqual(c.query(ids));
    if (c.query(ids).length === 0) expect(request.url).not.toContain("?");
    const body = c.body?.(ids);
    expect(request.body === undefined ? undefined : JSON.parse(request.body)).toEqual(body);
    const expected: Record<string, string> = {};
    if (body !== undefined) expected["content-type"] = "application/json";
    if (c.scope !== "anonymous") expected.authorization = "Bearer acc-1";
    if (c.scope === "company") expected["x-company-id"] = c.company?.(ids) ?? SELECTED;
    expect(request.headers).toEqual(expected);
  });
});

describe("operations without a selected company", () => {
  const companyScoped = operationCases.filter((c) => c.scope === "company" && !c.company);

  it.each(companyScoped.map((c) => [c.name, c] as const))("%s fails before any request", async (_name, c) => {
    localSettings.setCompanyId(null);
    const requests = installFetch(() => json(200, {}));
    await expect(c.call(ids)).rejects.toThrow(new Error("No company selected"));
    expect(requests).toHaveLength(0);
  });

  it("user-scoped operations do not need one", async () => {
    localSettings.setCompanyId(null);
    const requests = installFetch(() => json(200, { id: "c-1", name: "A" }));
    await expect(api.companiesApi.get("c-1")).resolves.toEqual({ id: "c-1", name: "A" });
    expect(requests[0].headers["x-company-id"]).toBeUndefined();
  });

  it("the sync engine's operations take its own company, else the selected one", async () => {
    localSettings.setCompanyId(null);
    const requests = installFetch(() => json(200, {}));
    await api.syncApi.pull(null, "c-engine");
    await expect(api.syncApi.pull()).rejects.toThrow("No company selected");
    localSettings.setCompanyId(SELECTED);
    await api.vouchersApi.create({ clientId: "x" });
    expect(requests.map((r) => [r.url, r.headers["x-company-id"]])).toEqual([
      ["http://books.test/v1/sync/pull", "c-engine"],
      ["http://books.test/v1/vouchers", SELECTED],
    ]);
  });
});

describe("record ids that cannot stay one path segment", () => {
  const withPathIds = operationCases.filter((c) => c.path(ids) !== c.path(idsAll("x")));

  /** Every record id of the cases replaced by one value; sign-in values and companies kept. */
  function idsAll(value: string): CaseIds {
    const keep = new Set<keyof CaseIds>(["company", "otherCompany", "refreshToken", "email", "password"]);
    return Object.fromEntries(
      Object.entries(ids).map(([key, id]) => [key, keep.has(key as keyof CaseIds) ? id : value]),
    ) as unknown as CaseIds;
  }

  it("covers the operations that name a record in their path", () => {
    expect(withPathIds.length).toBeGreaterThan(40);
  });

  it.each(["..", ".", ""])("%j fails every such operation before any request", async (id) => {
    const requests = installFetch(() => json(200, { data: [] }));
    for (const c of withPathIds) {
      await expect(c.call(idsAll(id)), c.name).rejects.toThrow(new Error("Invalid record id"));
    }
    await expect(api.companiesApi.financialYears(id)).rejects.toThrow("Invalid record id");
    await expect(api.currenciesApi.removeRate("cur-1", id)).rejects.toThrow("Invalid record id");
    expect(requests.map((r) => r.url)).toEqual([]);
  });

  it("still sends ids that merely contain dots", async () => {
    const requests = installFetch(() => json(200, {}));
    await sent(api.vouchersApi.get("..."));
    await sent(api.ledgersApi.get("a.b"));
    expect(requests.map((r) => pathOf(r.url))).toEqual(["/v1/vouchers/...", "/v1/ledgers/a.b"]);
  });
});

describe("operation details", () => {
  it("login sends the chosen firm, or null when none was chosen", async () => {
    const requests = installFetch(() => json(200, { accessToken: "a", refreshToken: "r" }));
    await api.authApi.login("a@b.in", "pw", "t-2");
    await api.authApi.login("a@b.in", "pw", null);
    expect(requests.map((r) => JSON.parse(r.body ?? "null").tenantId)).toEqual(["t-2", null]);
  });

  it("logout without a refresh token sends an empty object and clears tokens and company", async () => {
    localStorage.removeItem("qv.refreshToken");
    const requests = installFetch(() => text(204, null));
    await api.authApi.logout();
    expect(requests[0].body).toBe("{}");
    expect([localSettings.getAccessToken(), localSettings.getRefreshToken(), localSettings.getCompanyId()]).toEqual([
      null,
      null,
      null,
    ]);
  });

  it("logout answered 500 clears tokens and company and passes the error on", async () => {
    installFetch(() => envelope(500, "INTERNAL", "Session store down"));
    const error = await api.authApi.logout().catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).status).toBe(500);
    expect([localSettings.getAccessToken(), localSettings.getCompanyId()]).toEqual([null, null]);
  });

  it.each([
    ["a bare list", [member]],
    ["an object with data", { data: [member] }],
  ])("members and invites given as %s give the list", async (_name, answer) => {
    installFetch(() => json(200, answer));
    await expect(api.tenantApi.members()).resolves.toEqual([member]);
    await expect(api.tenantApi.invites()).resolves.toEqual([member]);
  });

  it.each<[string, () => Promise<unknown>, [string, string][]]>([
    ["ledgers without balances", () => api.ledgersApi.list({ q: "", page: 1, withBalances: false }), [["page", "1"]]],
    ["voucher types of one base type", () => api.voucherTypesApi.list("sales"), [["baseType", "sales"], ["limit", "100"]]],
    ["sync without a cursor", () => api.syncApi.pull(undefined, "c-1"), []],
    ["a pdf copy", () => api.vouchersApi.pdf("v-1", "triplicate"), [["copy", "triplicate"]]],
  ])("%s", async (_name, call, query) => {
    const requests = installFetch(() => json(200, {}));
    await sent(call());
    expect(queryOf(requests[0].url)).toEqual(query);
  });
});
