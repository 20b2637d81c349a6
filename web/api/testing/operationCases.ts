/**
 * One row per server operation: how a caller invokes it and the request that must leave the client
 * (method, path under /v1, query in order, JSON body, scope). Shared by the unit test against a fetch
 * recorder and the contract test against the API double. Not used by the application.
 */
import * as api from "../endpoints";

export type Scope = "anonymous" | "user" | "company";

/** Record ids the cases put into paths and bodies. */
export interface CaseIds {
  company: string;
  otherCompany: string;
  group: string;
  ledger: string;
  voucher: string;
  member: string;
  invite: string;
  stockGroup: string;
  stockCategory: string;
  godown: string;
  unit: string;
  costCategory: string;
  tdsSection: string;
  currency: string;
  rate: string;
  budget: string;
  stockItem: string;
  otherStockItem: string;
  batch: string;
  costCentre: string;
  financialYear: string;
  voucherType: string;
  /** The refresh token stored when the cases run (sent by logout). */
  refreshToken: string;
  /** A user's sign-in. */
  email: string;
  password: string;
}

export interface OperationCase {
  /** "<object>.<operation>" */
  name: string;
  call: (ids: CaseIds) => Promise<unknown>;
  method: "GET" | "POST" | "PATCH" | "DELETE";
  path: (ids: CaseIds) => string;
  /** Query parameters in the order sent; empty for none. */
  query: (ids: CaseIds) => [string, string][];
  /** The JSON body; undefined when the request must carry none. */
  body?: (ids: CaseIds) => unknown;
  scope: Scope;
  /** For company scope: the company the header must name, when not the selected one. */
  company?: (ids: CaseIds) => string;
  /** The answer is a file. */
  file?: boolean;
}

const none = () => [] as [string, string][];
const enc = encodeURIComponent;

type Row = Omit<OperationCase, "query" | "path"> & {
  path: string | ((ids: CaseIds) => string);
  query?: [string, string][] | ((ids: CaseIds) => [string, string][]);
};

function row(r: Row): OperationCase {
  const { path, query } = r;
  return {
    ...r,
    path: typeof path === "string" ? () => path : path,
    query: query === undefined ? none : typeof query === "function" ? query : () => query,
  };
}

type TreeIdKey = "stockGroup" | "stockCategory" | "godown" | "costCentre";

const treeRows = (object: string, base: string, target: object, idKey: TreeIdKey) => {
  const o = target as {
    create: (b: object) => Promise<unknown>;
    update: (id: string, b: object) => Promise<unknown>;
    remove: (id: string) => Promise<unknown>;
  };
  return [
    row({
      name: `${object}.create`,
      call: (ids) => o.create({ name: "Raw Material", parentId: ids[idKey] }),
      method: "POST",
      path: base,
      body: (ids) => ({ name: "Raw Material", parentId: ids[idKey] }),
      scope: "company",
    }),
    row({
      name: `${object}.update`,
      call: (ids) => o.update(ids[idKey], { name: "Renamed" }),
      method: "PATCH",
      path: (ids) => `${base}/${enc(ids[idKey])}`,
      body: () => ({ name: "Renamed" }),
      scope: "company",
    }),
    row({
      name: `${object}.remove`,
      call: (ids) => o.remove(ids[idKey]),
      method: "DELETE",
      path: (ids) => `${base}/${enc(ids[idKey])}`,
      scope: "company",
    }),
  ];
};

export const operationCases: OperationCase[] = [
  // Sign-in
  row({
    name: "authApi.login",
    call: (ids) => api.authApi.login(ids.email, ids.password),
    method: "POST",
    path: "/auth/login",
    body: (ids) => ({ email: ids.email, password: ids.password, tenantId: null }),
    scope: "anonymous",
  }),
  row({
    name: "authApi.register",
    call: () => api.authApi.register({ email: "new@example.in", password: "pw", name: "New" }),
    method: "POST",
    path: "/auth/register",
    body: () => ({ email: "new@example.in", password: "pw", name: "New" }),
    scope: "anonymous",
  }),
  row({ name: "authApi.me", call: () => api.authApi.me(), method: "GET", path: "/auth/me", scope: "user" }),
  row({
    name: "authApi.logout",
    call: () => api.authApi.logout(),
    method: "POST",
    path: "/auth/logout",
    body: (ids) => ({ refreshToken: ids.refreshToken }),
    scope: "user",
  }),

  // Companies
  row({
    name: "companiesApi.list",
    call: () => api.companiesApi.list(),
    method: "GET",
    path: "/companies",
    query: [["limit", "100"]],
    scope: "user",
  }),
  row({
    name: "companiesApi.get",
    call: (ids) => api.companiesApi.get(ids.company),
    method: "GET",
    path: (ids) => `/companies/${enc(ids.company)}`,
    scope: "user",
  }),
  row({
    name: "companiesApi.create",
    call: () => api.companiesApi.create({ name: "New Co", gstin: null, stateCode: "27", fyStart: "2026-04-01" }),
    method: "POST",
    path: "/companies",
    body: () => ({ name: "New Co", gstin: null, stateCode: "27", fyStart: "2026-04-01" }),
    scope: "user",
  }),
  row({
    name: "companiesApi.update",
    call: (ids) =>
      api.companiesApi.update(ids.company, {
        name: "Renamed Co",
        gstin: null,
        stateCode: "27",
        address: null,
        bankDetails: null,
        invoiceTerms: null,
      }),
    method: "PATCH",
    path: (ids) => `/companies/${enc(ids.company)}`,
    body: () => ({ name: "Renamed Co", gstin: null, stateCode: "27", address: null, bankDetails: null, invoiceTerms: null }),
    scope: "user",
  }),
  row({
    name: "companiesApi.financialYears",
    call: (ids) => api.companiesApi.financialYears(ids.company),
    method: "GET",
    path: (ids) => `/companies/${enc(ids.company)}/financial-years`,
    scope: "user",
  }),

  // Account groups
  row({ name: "accountGroupsApi.tree", call: () => api.accountGroupsApi.tree(), method: "GET", path: "/account-groups", scope: "company" }),
  row({
    name: "accountGroupsApi.create",
    call: (ids) => api.accountGroupsApi.create({ name: "Branch Accounts", parentId: ids.group }),
    method: "POST",
    path: "/account-groups",
    body: (ids) => ({ name: "Branch Accounts", parentId: ids.group }),
    scope: "company",
  }),
  row({
    name: "accountGroupsApi.update",
    call: (ids) => api.accountGroupsApi.update(ids.group, { name: "Renamed group" }),
    method: "PATCH",
    path: (ids) => `/account-groups/${enc(ids.group)}`,
    body: () => ({ name: "Renamed group" }),
    scope: "company",
  }),
  row({
    name: "accountGroupsApi.remove",
    call: (ids) => api.accountGroupsApi.remove(ids.group),
    method: "DELETE",
    path: (ids) => `/account-groups/${enc(ids.group)}`,
    scope: "company",
  }),

  // Ledgers
  row({
    name: "ledgersApi.list",
    call: (ids) =>
      api.ledgersApi.list({ q: "cash", page: 2, limit: 50, withBalances: true, sort: "name", groupId: ids.group, from: "2026-04-01" } as never),
    method: "GET",
    path: "/ledgers",
    query: (ids) => [
      ["page", "2"],
      ["limit", "50"],
      ["sort", "name"],
      ["q", "cash"],
      ["groupId", ids.group],
      ["withBalances", "true"],
    ],
    scope: "company",
  }),
  row({
    name: "ledgersApi.get",
    call: (ids) => api.ledgersApi.get(ids.ledger),
    method: "GET",
    path: (ids) => `/ledgers/${enc(ids.ledger)}`,
    scope: "company",
  }),
  row({
    name: "ledgersApi.create",
    call: (ids) => api.ledgersApi.create({ name: "HDFC Current", groupId: ids.group, openingBalance: "1500.00", openingDrCr: "dr" }),
    method: "POST",
    path: "/ledgers",
    body: (ids) => ({ name: "HDFC Current", groupId: ids.group, openingBalance: "1500.00", openingDrCr: "dr" }),
    scope: "company",
  }),
  row({
    name: "ledgersApi.update",
    call: (ids) => api.ledgersApi.update(ids.ledger, { name: "Renamed ledger" }),
    method: "PATCH",
    path: (ids) => `/ledgers/${enc(ids.ledger)}`,
    body: () => ({ name: "Renamed ledger" }),
    scope: "company",
  }),
  row({
    name: "ledgersApi.remove",
    call: (ids) => api.ledgersApi.remove(ids.ledger),
    method: "DELETE",
    path: (ids) => `/ledgers/${enc(ids.ledger)}`,
    scope: "company",
  }),

  // Voucher types, vouchers, sync
  row({
    name: "voucherTypesApi.list",
    call: () => api.voucherTypesApi.list(),
    method: "GET",
    path: "/voucher-types",
    query: [["limit", "100"]],
    scope: "company",
  }),
  row({
    name: "vouchersApi.list",
    call: (ids) =>
      api.vouchersApi.list({ isGst: true, baseType: "", q: "", from: "2026-04-01", to: "2026-12-17", partyLedgerId: ids.ledger, include: "entries", page: 1, limit: 50, sort: "-date" }),
    method: "GET",
    path: "/vouchers",
    query: (ids) => [
      ["isGst", "true"],
      ["from", "2026-04-01"],
      ["to", "2026-12-17"],
      ["partyLedgerId", ids.ledger],
      ["include", "entries"],
      ["page", "1"],
      ["limit", "50"],
      ["sort", "-date"],
    ],
    scope: "company",
  }),
  row({
    name: "vouchersApi.create",
    call: (ids) => api.vouchersApi.create(voucherBody(ids), ids.otherCompany),
    method: "POST",
    path: "/vouchers",
    body: (ids) => voucherBody(ids),
    scope: "company",
    company: (ids) => ids.otherCompany,
  }),
  row({
    name: "vouchersApi.get",
    call: (ids) => api.vouchersApi.get(ids.voucher),
    method: "GET",
    path: (ids) => `/vouchers/${enc(ids.voucher)}`,
    scope: "company",
  }),
  row({
    name: "vouchersApi.update",
    call: (ids) => api.vouchersApi.update(ids.voucher, { narration: "Corrected" }),
    method: "PATCH",
    path: (ids) => `/vouchers/${enc(ids.voucher)}`,
    body: () => ({ narration: "Corrected" }),
    scope: "company",
  }),
  row({
    name: "vouchersApi.remove",
    call: (ids) => api.vouchersApi.remove(ids.voucher),
    method: "DELETE",
    path: (ids) => `/vouchers/${enc(ids.voucher)}`,
    scope: "company",
  }),
  row({
    name: "vouchersApi.print",
    call: (ids) => api.vouchersApi.print(ids.voucher),
    method: "GET",
    path: (ids) => `/vouchers/${enc(ids.voucher)}/print`,
    scope: "company",
  }),
  row({
    name: "vouchersApi.pdf",
    call: (ids) => api.vouchersApi.pdf(ids.voucher),
    method: "GET",
    path: (ids) => `/vouchers/${enc(ids.voucher)}/pdf`,
    query: [["copy", "original"]],
    scope: "company",
    file: true,
  }),
  row({
    name: "vouchersApi.generateEinvoice",
    call: (ids) => api.vouchersApi.generateEinvoice(ids.voucher),
    method: "POST",
    path: (ids) => `/vouchers/${enc(ids.voucher)}/einvoice`,
    scope: "company",
  }),
  row({
    name: "vouchersApi.cancelEinvoice",
    call: (ids) => api.vouchersApi.cancelEinvoice(ids.voucher, { reason: "2", remarks: "Wrong rate" }),
    method: "POST",
    path: (ids) => `/vouchers/${enc(ids.voucher)}/einvoice/cancel`,
    body: () => ({ reason: "2", remarks: "Wrong rate" }),
    scope: "company",
  }),
  row({
    name: "vouchersApi.generateEway",
    call: (ids) => api.vouchersApi.generateEway(ids.voucher),
    method: "POST",
    path: (ids) => `/vouchers/${enc(ids.voucher)}/eway`,
    body: () => ({}),
    scope: "company",
  }),
  row({
    name: "vouchersApi.cancelEway",
    call: (ids) => api.vouchersApi.cancelEway(ids.voucher, { reason: "1" }),
    method: "POST",
    path: (ids) => `/vouchers/${enc(ids.voucher)}/eway/cancel`,
    body: () => ({ reason: "1" }),
    scope: "company",
  }),
  row({
    name: "syncApi.pull",
    call: (ids) => api.syncApi.pull("cursor 7/8", ids.otherCompany),
    method: "GET",
    path: "/sync/pull",
    query: [["since", "cursor 7/8"]],
    scope: "company",
    company: (ids) => ids.otherCompany,
  }),

  // Members and invitations
  row({ name: "tenantApi.members", call: () => api.tenantApi.members(), method: "GET", path: "/tenant/members", scope: "user" }),
  row({
    name: "tenantApi.updateMember",
    call: (ids) => api.tenantApi.updateMember(ids.member, { role: "auditor" }),
    method: "PATCH",
    path: (ids) => `/tenant/members/${enc(ids.member)}`,
    body: () => ({ role: "auditor" }),
    scope: "user",
  }),
  row({
    name: "tenantApi.removeMember",
    call: (ids) => api.tenantApi.removeMember(ids.member),
    method: "DELETE",
    path: (ids) => `/tenant/members/${enc(ids.member)}`,
    scope: "user",
  }),
  row({ name: "tenantApi.invites", call: () => api.tenantApi.invites(), method: "GET", path: "/tenant/invites", scope: "user" }),
  row({
    name: "tenantApi.createInvite",
    call: () => api.tenantApi.createInvite({ email: "clerk@example.in", role: "data_entry" }),
    method: "POST",
    path: "/tenant/invites",
    body: () => ({ email: "clerk@example.in", role: "data_entry" }),
    scope: "user",
  }),
  row({
    name: "tenantApi.revokeInvite",
    call: (ids) => api.tenantApi.revokeInvite(ids.invite),
    method: "DELETE",
    path: (ids) => `/tenant/invites/${enc(ids.invite)}`,
    scope: "user",
  }),

  // Backup and import
  row({ name: "exportApi.full", call: () => api.exportApi.full(), method: "GET", path: "/export/full", scope: "company", file: true }),
  row({
    name: "importsApi.tally",
    call: () => api.importsApi.tally({ dryRun: true, onUnbalanced: "suspense", xmlBase64: "PEVOVkVMT1BFLz4=" }),
    method: "POST",
    path: "/imports/tally",
    body: () => ({ dryRun: true, onUnbalanced: "suspense", xmlBase64: "PEVOVkVMT1BFLz4=" }),
    scope: "company",
  }),

  // Tree masters
  row({ name: "stockGroupsApi.tree", call: () => api.stockGroupsApi.tree(), method: "GET", path: "/stock-groups", scope: "company" }),
  ...treeRows("stockGroupsApi", "/stock-groups", api.stockGroupsApi, "stockGroup"),
  row({
    name: "stockGroupsApi.listFlat",
    call: () => api.stockGroupsApi.listFlat({ limit: 200 }),
    method: "GET",
    path: "/stock-groups",
    query: [
      ["limit", "200"],
      ["flat", "true"],
    ],
    scope: "company",
  }),
  row({ name: "stockCategoriesApi.tree", call: () => api.stockCategoriesApi.tree(), method: "GET", path: "/stock-categories", scope: "company" }),
  ...treeRows("stockCategoriesApi", "/stock-categories", api.stockCategoriesApi, "stockCategory"),
  row({ name: "godownsApi.tree", call: () => api.godownsApi.tree(), method: "GET", path: "/godowns", scope: "company" }),
  ...treeRows("godownsApi", "/godowns", api.godownsApi, "godown"),
  row({ name: "costCentresApi.tree", call: () => api.costCentresApi.tree(), method: "GET", path: "/cost-centres", scope: "company" }),
  ...treeRows("costCentresApi", "/cost-centres", api.costCentresApi, "costCentre"),
  row({
    name: "costCentresApi.listFlat",
    call: () => api.costCentresApi.listFlat({ limit: 200 }),
    method: "GET",
    path: "/cost-centres",
    query: [
      ["limit", "200"],
      ["flat", "true"],
    ],
    scope: "company",
  }),

  // Flat masters
  ...flatRows("unitsApi", "/units", api.unitsApi, [["limit", "100"]], {
    name: "Box",
    symbol: "box",
    isCompound: false,
    baseUnitId: null,
    conversion: null,
  }),
  ...flatRows("costCategoriesApi", "/cost-categories", api.costCategoriesApi, [["limit", "200"]], {
    name: "Projects",
    allocateRevenue: true,
    allocateNonRevenue: false,
  }),
  ...flatRows(
    "tdsSectionsApi",
    "/tds-sections",
    api.tdsSectionsApi,
    [["limit", "100"]],
    { code: "194J", nature: "Professional fees", sectionType: "tds", ratePct: "10.00", thresholdSingle: null, thresholdAnnual: "30000.00" },
    { nature: "Professional fees", ratePct: "10.00", thresholdSingle: null, thresholdAnnual: "30000.00", isActive: false },
  ),
  ...flatRows(
    "currenciesApi",
    "/currencies",
    api.currenciesApi,
    [["limit", "100"]],
    { code: "AED", name: "UAE Dirham", symbol: "د.إ", decimalPlaces: 2 },
    { name: "UAE Dirham", symbol: null, decimalPlaces: 2, isActive: true },
  ),
  row({
    name: "currenciesApi.rates",
    call: (ids) => api.currenciesApi.rates(ids.currency, { limit: 100 }),
    method: "GET",
    path: (ids) => `/currencies/${enc(ids.currency)}/rates`,
    query: [["limit", "100"]],
    scope: "company",
  }),
  row({
    name: "currenciesApi.addRate",
    call: (ids) => api.currenciesApi.addRate(ids.currency, { rateDate: "2026-12-01", rate: "22.715000" }),
    method: "POST",
    path: (ids) => `/currencies/${enc(ids.currency)}/rates`,
    body: () => ({ rateDate: "2026-12-01", rate: "22.715000" }),
    scope: "company",
  }),
  row({
    name: "currenciesApi.removeRate",
    call: (ids) => api.currenciesApi.removeRate(ids.currency, ids.rate),
    method: "DELETE",
    path: (ids) => `/currencies/${enc(ids.currency)}/rates/${enc(ids.rate)}`,
    scope: "company",
  }),
  ...flatRows(
    "budgetsApi",
    "/budgets",
    api.budgetsApi,
    [["limit", "100"]],
    (ids) => ({
      name: "Travel",
      financialYearId: ids.financialYear,
      targetType: "group",
      targetId: ids.group,
      period: "Q1",
      scenario: null,
      amount: "50000.00",
      drCr: "dr",
    }),
    { name: "Travel", amount: "60000.00", drCr: "dr", period: "Q1", scenario: "Stretch" },
    { fyId: "", limit: 100 },
  ),
  row({
    name: "budgetsApi.scenarios",
    call: (ids) => api.budgetsApi.scenarios({ fyId: ids.financialYear }),
    method: "GET",
    path: "/budget-scenarios",
    query: (ids) => [["fyId", ids.financialYear]],
    scope: "company",
  }),

  // Stock items and batches
  row({
    name: "stockItemsApi.list",
    call: () => api.stockItemsApi.list({ q: "", page: 1, limit: 50, withStock: true }),
    method: "GET",
    path: "/stock-items",
    query: [
      ["page", "1"],
      ["limit", "50"],
      ["withStock", "true"],
    ],
    scope: "company",
  }),
  row({
    name: "stockItemsApi.get",
    call: (ids) => api.stockItemsApi.get(ids.stockItem),
    method: "GET",
    path: (ids) => `/stock-items/${enc(ids.stockItem)}`,
    scope: "company",
  }),
  row({
    name: "stockItemsApi.create",
    call: () => api.stockItemsApi.create({ name: "Steel Rod 12mm", gstRate: "18.00" }),
    method: "POST",
    path: "/stock-items",
    body: () => ({ name: "Steel Rod 12mm", gstRate: "18.00" }),
    scope: "company",
  }),
  row({
    name: "stockItemsApi.update",
    call: (ids) => api.stockItemsApi.update(ids.stockItem, { name: "Steel Rod 16mm" }),
    method: "PATCH",
    path: (ids) => `/stock-items/${enc(ids.stockItem)}`,
    body: () => ({ name: "Steel Rod 16mm" }),
    scope: "company",
  }),
  row({
    name: "stockItemsApi.remove",
    call: (ids) => api.stockItemsApi.remove(ids.stockItem),
    method: "DELETE",
    path: (ids) => `/stock-items/${enc(ids.stockItem)}`,
    scope: "company",
  }),
  row({
    name: "batchesApi.list",
    call: (ids) => api.batchesApi.list(ids.stockItem, { stockItemId: ids.otherStockItem, limit: 200 }),
    method: "GET",
    path: "/batches",
    query: (ids) => [
      ["limit", "200"],
      ["stockItemId", ids.stockItem],
    ],
    scope: "company",
  }),
  row({
    name: "batchesApi.create",
    call: (ids) => api.batchesApi.create({ stockItemId: ids.stockItem, name: "LOT-42", mfgDate: "2026-11-01", expiryDate: null }),
    method: "POST",
    path: "/batches",
    body: (ids) => ({ stockItemId: ids.stockItem, name: "LOT-42", mfgDate: "2026-11-01", expiryDate: null }),
    scope: "company",
  }),
  row({
    name: "batchesApi.update",
    call: (ids) => api.batchesApi.update(ids.batch, { name: "LOT-43", mfgDate: null, expiryDate: "2027-06-30" }),
    method: "PATCH",
    path: (ids) => `/batches/${enc(ids.batch)}`,
    body: () => ({ name: "LOT-43", mfgDate: null, expiryDate: "2027-06-30" }),
    scope: "company",
  }),
  row({
    name: "batchesApi.remove",
    call: (ids) => api.batchesApi.remove(ids.batch),
    method: "DELETE",
    path: (ids) => `/batches/${enc(ids.batch)}`,
    scope: "company",
  }),

  // Reports
  ...reportRows(),
];

function voucherBody(ids: CaseIds) {
  return {
    clientId: "6f1c2a3e-0000-4000-8000-000000000001",
    voucherTypeId: ids.voucherType,
    date: "2026-12-01",
    narration: "Cash sale",
    status: "active",
    entries: [
      { ledgerId: ids.ledger, amount: "100.00", drCr: "dr" },
      { ledgerId: ids.ledger, amount: "100.00", drCr: "cr" },
    ],
  };
}

type BodyOf = object | ((ids: CaseIds) => object);
const bodyOf = (body: BodyOf, ids: CaseIds): object => (typeof body === "function" ? body(ids) : body);

const FLAT_IDS = {
  unitsApi: "unit",
  costCategoriesApi: "costCategory",
  tdsSectionsApi: "tdsSection",
  currenciesApi: "currency",
  budgetsApi: "budget",
} as const;

function flatRows(
  object: keyof typeof FLAT_IDS,
  base: string,
  target: object,
  listQuery: [string, string][],
  createBody: BodyOf,
  updateBody: BodyOf = createBody,
  listArgument: object = Object.fromEntries(listQuery),
): OperationCase[] {
  const o = target as {
    list: (q: object) => Promise<unknown>;
    create: (b: object) => Promise<unknown>;
    update: (id: string, b: object) => Promise<unknown>;
    remove: (id: string) => Promise<unknown>;
  };
  const idOf = (ids: CaseIds) => ids[FLAT_IDS[object]];
  return [
    row({ name: `${object}.list`, call: () => o.list(listArgument), method: "GET", path: base, query: listQuery, scope: "company" }),
    row({
      name: `${object}.create`,
      call: (ids) => o.create(bodyOf(createBody, ids)),
      method: "POST",
      path: base,
      body: (ids) => bodyOf(createBody, ids),
      scope: "company",
    }),
    row({
      name: `${object}.update`,
      call: (ids) => o.update(idOf(ids), bodyOf(updateBody, ids)),
      method: "PATCH",
      path: (ids) => `${base}/${enc(idOf(ids))}`,
      body: (ids) => bodyOf(updateBody, ids),
      scope: "company",
    }),
    row({
      name: `${object}.remove`,
      call: (ids) => o.remove(idOf(ids)),
      method: "DELETE",
      path: (ids) => `${base}/${enc(idOf(ids))}`,
      scope: "company",
    }),
  ];
}

function reportRows(): OperationCase[] {
  const r = api.reportsApi;
  const period: [string, string][] = [
    ["from", "2026-04-01"],
    ["to", "2026-12-17"],
  ];
  const periodQuery = { from: "2026-04-01", to: "2026-12-17" };
  const report = (
    name: keyof typeof api.reportsApi,
    path: string | ((ids: CaseIds) => string),
    call: (ids: CaseIds) => Promise<unknown>,
    query: [string, string][] | ((ids: CaseIds) => [string, string][]),
  ) => row({ name: `reportsApi.${name}`, call, method: "GET", path, query, scope: "company" });
  return [
    report("trialBalance", "/reports/trial-balance", () => r.trialBalance(), []),
    report("ledger", (ids) => `/reports/ledger/${enc(ids.ledger)}`, (ids) => r.ledger(ids.ledger, { ...periodQuery, limit: 100 }), [
      ...period,
      ["limit", "100"],
    ]),
    report(
      "dayBook",
      "/reports/day-book",
      () => r.dayBook({ ...periodQuery, baseType: null, status: "active", q: "", limit: 100 }),
      [...period, ["status", "active"], ["limit", "100"]],
    ),
    report("profitLoss", "/reports/profit-loss", () => r.profitLoss(periodQuery), period),
    report("balanceSheet", "/reports/balance-sheet", () => r.balanceSheet({ asOn: "2026-12-17" }), [["asOn", "2026-12-17"]]),
    report("gstr1", "/reports/gstr-1", () => r.gstr1(periodQuery), period),
    report("gstr3b", "/reports/gstr-3b", () => r.gstr3b(periodQuery), period),
    report(
      "outstanding",
      "/reports/outstanding",
      () => r.outstanding({ type: "receivable", asOn: "2026-12-17", limit: 100 }),
      [
        ["type", "receivable"],
        ["asOn", "2026-12-17"],
        ["limit", "100"],
      ],
    ),
    report(
      "stockSummary",
      "/reports/stock-summary",
      () => r.stockSummary({ ...periodQuery, q: "", groupId: undefined, godownId: null, valuation: "", limit: 200, sort: "name" }),
      [...period, ["limit", "200"], ["sort", "name"]],
    ),
    report(
      "stockItem",
      (ids) => `/reports/stock-item/${enc(ids.stockItem)}`,
      (ids) => r.stockItem(ids.stockItem, { ...periodQuery, limit: 200 }),
      [...period, ["limit", "200"]],
    ),
    report("godownSummary", "/reports/godown-summary", () => r.godownSummary({ asOn: "2026-12-17" }), [["asOn", "2026-12-17"]]),
    report(
      "costCentre",
      "/reports/cost-centre",
      (ids) => r.costCentre({ ...periodQuery, categoryId: ids.costCategory, detail: "centre" }),
      (ids) => [...period, ["categoryId", ids.costCategory], ["detail", "centre"]],
    ),
    report(
      "costCentreDrill",
      (ids) => `/reports/cost-centre/${enc(ids.costCentre)}`,
      (ids) => r.costCentreDrill(ids.costCentre, { ...periodQuery, page: 1, limit: 100 }),
      [...period, ["page", "1"], ["limit", "100"]],
    ),
    report("tdsSummary", "/reports/tds-summary", () => r.tdsSummary({ ...periodQuery, type: "tds" }), [...period, ["type", "tds"]]),
    report("forexGainLoss", "/reports/forex-gain-loss", () => r.forexGainLoss(periodQuery), period),
    report(
      "budgetVsActual",
      "/reports/budget-vs-actual",
      (ids) => r.budgetVsActual({ fyId: ids.financialYear, scenario: "" }),
      (ids) => [["fyId", ids.financialYear]],
    ),
  ];
}

/** Every operation of every endpoint object, as "<object>.<operation>". */
export function allOperationNames(): string[] {
  return Object.entries(api).flatMap(([object, operations]) =>
    Object.entries(operations as Record<string, unknown>)
      .filter(([, value]) => typeof value === "function")
      .map(([operation]) => `${object}.${operation}`),
  );
}
