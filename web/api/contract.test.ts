// @vitest-environment node
/**
 * The client against the API double over real HTTP: every operation of the endpoint table, as the
 * double receives it (method, path, query, headers, raw body), and the request layer's handling of
 * expired tokens, refusals, broken answers and file downloads.
 */
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { apiDownload, apiRequest, refreshSession, requestJson, SESSION_EXPIRED_EVENT } from "./client";
import * as api from "./endpoints";
import { ApiError } from "./errors";
import type { AccountGroup } from "./records";
import { requiresTenantSelection } from "./session";
import { localSettings } from "./settings";
import { installBrowserStandIns } from "./testing/nodeBrowser";
import { operationCases, type CaseIds } from "./testing/operationCases";

installBrowserStandIns();

let double: RunningDouble;
let ids: CaseIds;
let seed: Awaited<ReturnType<RunningDouble["control"]["seed"]>>;

/** Signs in as the firm's owner, straight to the tokens (choosing the first firm when asked). */
async function signIn(email = seed.demo.email, password = seed.demo.password): Promise<void> {
  localSettings.clearTokens();
  let result = await api.authApi.login(email, password);
  if (requiresTenantSelection(result)) result = await api.authApi.login(email, password, result.tenants[0].id);
  if (requiresTenantSelection(result)) throw new Error("firm choice asked twice");
  localSettings.setTokens(result.accessToken, result.refreshToken);
}

function firstLeaf<T extends { children: T[] }>(nodes: T[], accept: (node: T) => boolean = () => true): T {
  const stack = [...nodes];
  while (stack.length > 0) {
    const node = stack.shift()!;
    if (node.children.length === 0 && accept(node)) return node;
    stack.push(...node.children);
  }
  throw new Error("no leaf in tree");
}

/** Record ids of the seed, read through the client itself. */
async function discoverIds(): Promise<CaseIds> {
  await signIn();
  const me = await api.authApi.me();
  const [company, otherCompany] = me.companies;
  localSettings.setCompanyId(company.id);
  const groups = await api.accountGroupsApi.tree();
  const ledgers = await api.ledgersApi.list({ limit: 5 });
  const gst = await api.vouchersApi.list<{ id: string }>({ isGst: true, baseType: "sales", limit: 1 });
  const members = await api.tenantApi.members();
  const invites = await api.tenantApi.invites();
  const currencies = (await api.currenciesApi.list({ limit: 100 })).data;
  const foreign = currencies.find((c) => !c.isBase) ?? currencies[0];
  const rates = (await api.currenciesApi.rates(foreign.id, { limit: 100 })).data;
  const items = (await api.stockItemsApi.list({ limit: 200 })).data;
  const batchItem = items.find((i) => i.isBatchTracked) ?? items[0];
  const batches = (await api.batchesApi.list(batchItem.id, { limit: 200 })).data;
  const years = (await api.companiesApi.financialYears(company.id)).data;
  const budgets = (await api.budgetsApi.list({ limit: 100 })).data;
  return {
    company: company.id,
    otherCompany: otherCompany.id,
    group: firstLeaf<AccountGroup>(groups.data).id,
    ledger: ledgers.data[0].id,
    voucher: gst.data[0].id,
    member: members.find((m) => m.role !== "owner")!.id,
    invite: invites[0].id,
    stockGroup: firstLeaf((await api.stockGroupsApi.tree()).data).id,
    stockCategory: firstLeaf((await api.stockCategoriesApi.tree()).data).id,
    godown: firstLeaf((await api.godownsApi.tree()).data).id,
    costCentre: firstLeaf((await api.costCentresApi.tree()).data).id,
    unit: (await api.unitsApi.list({ limit: 100 })).data[0].id,
    costCategory: (await api.costCategoriesApi.list({ limit: 100 })).data[0].id,
    tdsSection: (await api.tdsSectionsApi.list({ limit: 100 })).data[0].id,
    currency: foreign.id,
    rate: rates[0].id,
    budget: budgets[0].id,
    stockItem: batchItem.id,
    otherStockItem: items.find((i) => i.id !== batchItem.id)!.id,
    batch: batches[0].id,
    financialYear: years[0].id,
    voucherType: (await api.voucherTypesApi.list()).data[0].id,
    refreshToken: "",
    email: seed.demo.email,
    password: seed.demo.password,
  };
}

beforeAll(async () => {
  double = await startDouble({ port: 0 });
  localStorage.clear();
  localSettings.setApiUrl(double.url);
  seed = await double.control.seed();
  ids = await discoverIds();
});

afterAll(async () => {
  await double?.close();
});

beforeEach(async () => {
  await double.control.reset();
  localStorage.clear();
  localSettings.setApiUrl(double.url);
  await signIn();
  localSettings.setCompanyId(ids.company);
  await double.control.clearLog();
});

/**
 * A write may still be refused on its merits (a duplicate name, a built-in record, nothing to
 * cancel): 409 or 422. A malformed request (400), an unknown record (404), a refused token or an
 * unknown route never passes.
 */
const REFUSED_ON_MERITS = [409, 422];

describe("every operation against the double", () => {
  it.each(operationCases.map((c) => [c.name, c] as const))("%s", async (_name, c) => {
    const caseIds = { ...ids, refreshToken: localSettings.getRefreshToken() ?? "" };
    const outcome = await c.call(caseIds).then(
      () => null,
      (error: unknown) => error,
    );

    const log = await double.control.log();
    expect(log).toHaveLength(1);
    const [seen] = log;
    expect(seen.method).toBe(c.method);
    expect(seen.path).toBe(`/v1${c.path(caseIds)}`);
    expect([...new URLSearchParams(seen.search)]).toEqual(c.query(caseIds));
    const body = c.body?.(caseIds);
    expect(seen.body === "" ? undefined : JSON.parse(seen.body)).toEqual(body);
    expect(seen.headers["content-type"]).toBe(body === undefined ? undefined : "application/json");
    expect((seen.headers.authorization ?? "").startsWith("Bearer ")).toBe(c.scope !== "anonymous");
    expect(seen.headers["x-company-id"]).toBe(
      c.scope === "company" ? (c.company?.(caseIds) ?? ids.company) : undefined,
    );
    expect(double.server.router.match(seen.method, seen.path).route, "the double offers the route").toBeDefined();

    if (outcome !== null) {
      expect(outcome).toBeInstanceOf(ApiError);
      const error = outcome as ApiError;
      expect(c.method, `${error.status} ${error.code}: ${error.message}`).not.toBe("GET");
      expect(REFUSED_ON_MERITS, `${error.status} ${error.code}: ${error.message}`).toContain(error.status);
    }
  });
});

describe("the request layer over real HTTP", () => {
  let expired = 0;
  const onExpired = () => {
    expired += 1;
  };
  beforeAll(() => globalThis.addEventListener(SESSION_EXPIRED_EVENT, onExpired));
  afterAll(() => globalThis.removeEventListener(SESSION_EXPIRED_EVENT, onExpired));
  beforeEach(() => {
    expired = 0;
  });
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

  it("renews expired tokens once for requests refused together and repeats each", async () => {
    await double.control.expireTokens();
    const before = localSettings.getAccessToken();
    const [groups, ledgers, types] = await Promise.all([
      api.accountGroupsApi.tree(),
      api.ledgersApi.list({ limit: 2 }),
      api.voucherTypesApi.list(),
    ]);
    expect(groups.data.length).toBeGreaterThan(0);
    expect(ledgers.data).toHaveLength(2);
    expect(types.data.length).toBeGreaterThan(0);
    const log = await double.control.log();
    expect(log.filter((e) => e.path === "/v1/auth/refresh")).toHaveLength(1);
    expect(log.filter((e) => e.status === 401)).toHaveLength(3);
    expect(localSettings.getAccessToken()).not.toBe(before);
    expect(expired).toBe(0);
    await nextTask();
  });

  it("signs the session out when the refresh token is refused", async () => {
    await double.control.expireTokens();
    localSettings.setTokens(localSettings.getAccessToken()!, "qvr_not-issued");
    const error = await api.ledgersApi.list().catch((e: unknown) => e);
    expect(error).toMatchObject({ status: 401, code: "UNAUTHORIZED" });
    expect(expired).toBe(1);
    expect(localSettings.getAccessToken()).toBeNull();
    expect(localSettings.getRefreshToken()).toBeNull();
    expect(localSettings.getCompanyId()).toBe(ids.company);
    await nextTask();
  });

  it("keeps the tokens when the refresh is answered with an error page or dropped", async () => {
    await double.control.expireTokens();
    const tokens = [localSettings.getAccessToken(), localSettings.getRefreshToken()];
    await double.control.fault("POST /v1/auth/refresh", { status: 200, body: "<html>maintenance</html>", times: 1 });
    await expect(refreshSession()).resolves.toBe(false);
    await nextTask();
    await double.control.fault("POST /v1/auth/refresh", { drop: true, times: 1 });
    await expect(refreshSession()).resolves.toBe(false);
    await nextTask();
    expect([localSettings.getAccessToken(), localSettings.getRefreshToken()]).toEqual(tokens);
    await double.control.fault("POST /v1/auth/refresh", { status: 500, code: "INTERNAL", message: "down", times: 1 });
    await expect(refreshSession()).resolves.toBe(false);
    await nextTask();
    expect(localSettings.getAccessToken()).toBeNull();
  });

  it("never refreshes the current-user read", async () => {
    await double.control.expireTokens();
    await expect(api.authApi.me()).rejects.toMatchObject({ status: 401, code: "UNAUTHORIZED" });
    const log = await double.control.log();
    expect(log.map((e) => e.path)).toEqual(["/v1/auth/me"]);
  });

  it("reports wrong credentials with the server's code", async () => {
    const error = await api.authApi.login(seed.demo.email, "wrong password").catch((e: unknown) => e);
    expect(error).toMatchObject({ status: 401, code: "INVALID_CREDENTIALS" });
    expect(expired).toBe(0);
  });

  it.each<[string, Record<string, unknown>, [number, string, string]]>([
    ["an HTML error page", { status: 502, body: "<html>Bad gateway</html>" }, [502, "INTERNAL", "Request failed with status 502"]],
    ["an empty error body", { status: 503, body: "" }, [503, "INTERNAL", "Request failed with status 503"]],
    ["an envelope", { status: 409, code: "CONFLICT", message: "Ledger exists" }, [409, "CONFLICT", "Ledger exists"]],
  ])("turns %s into an ApiError", async (_name, fault, [status, code, message]) => {
    await double.control.fault("GET /v1/ledgers", { ...fault, times: 1 });
    const error = (await api.ledgersApi.list().catch((e: unknown) => e)) as ApiError;
    expect(error).toBeInstanceOf(ApiError);
    expect([error.status, error.code, error.message]).toEqual([status, code, message]);
  });

  it("gives null for a 2xx body that is not JSON", async () => {
    await double.control.fault("GET /v1/ledgers", { status: 200, body: "not json", times: 1 });
    await expect(requestJson("/ledgers", { companyId: ids.company })).resolves.toBeNull();
  });

  it.each([
    ["a dropped connection", { drop: true }],
    ["the down switch", null],
  ])("fails with NETWORK_ERROR on %s", async (_name, fault) => {
    if (fault) await double.control.fault("GET /v1/ledgers", { ...fault, times: 1 });
    else await double.control.down(true);
    const error = (await api.ledgersApi.list().catch((e: unknown) => e)) as ApiError;
    expect([error.status, error.code]).toEqual([0, "NETWORK_ERROR"]);
    await double.control.down(false);
  });

  it("downloads files with the server's name, refreshing an expired token first", async () => {
    await double.control.expireTokens();
    const pdf = await api.vouchersApi.pdf(ids.voucher, "duplicate");
    expect(pdf.filename).toMatch(/\.pdf$/);
    expect(new TextDecoder().decode((await pdf.blob.arrayBuffer()).slice(0, 5))).toBe("%PDF-");
    const zip = await api.exportApi.full();
    expect(zip.filename).toMatch(/\.zip$/);
    expect(new Uint8Array(await zip.blob.arrayBuffer()).slice(0, 2)).toEqual(new Uint8Array([0x50, 0x4b]));
  });

  it("passes a record id with path characters as one segment", async () => {
    const error = (await apiRequest(`/ledgers/${encodeURIComponent("../companies")}`, { companyId: ids.company }).catch(
      (e: unknown) => e,
    )) as ApiError;
    expect(error.status).toBe(404);
    const [seen] = await double.control.log();
    expect(seen.path).toBe("/v1/ledgers/..%2Fcompanies");
    await expect(api.ledgersApi.get("../companies")).rejects.toMatchObject({ status: 404 });
  });

  it("downloads through apiDownload with the company header", async () => {
    const file = await apiDownload("/export/full", { companyId: ids.otherCompany });
    expect(file.filename).not.toBeNull();
    const [seen] = await double.control.log();
    expect(seen.headers["x-company-id"]).toBe(ids.otherCompany);
  });
});
