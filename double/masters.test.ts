// @vitest-environment node
import { describe, expect, it } from "vitest";
import { call, doubleSuite, signIn } from "./test-client";
import { DEMO_EMAIL } from "./seed";

const d = doubleSuite({ signedIn: true });
const { api } = d;

function findNode(nodes: { id: string; name: string; children: unknown[] }[], name: string): { id: string; name: string; children: unknown[] } | undefined {
  for (const n of nodes) {
    if (n.name === name) return n;
    const c = findNode(n.children as never, name);
    if (c) return c;
  }
  return undefined;
}

describe("tree masters", () => {
  it.each(["/v1/stock-groups", "/v1/stock-categories", "/v1/godowns", "/v1/cost-centres"])("%s: create, rename, refuse duplicates and used nodes, delete", async (path) => {
    const top = await api("POST", path, { name: "Top Node", parentId: null });
    expect(top.status).toBe(201);
    const child = await api("POST", path, { name: "Child Node", parentId: top.json.id });
    expect(child.status).toBe(201);
    const tree = (await api("GET", path)).json.data;
    expect(findNode(tree, "Top Node")?.children).toEqual([expect.objectContaining({ name: "Child Node", children: [] })]);

    expect((await api("POST", path, { name: "child node", parentId: null })).json.error.code).toBe("CONFLICT");
    expect((await api("PATCH", `${path}/${child.json.id}`, { name: "Renamed Child" })).status).toBe(200);
    expect(findNode((await api("GET", path)).json.data, "Renamed Child")).toBeTruthy();

    expect((await api("DELETE", `${path}/${top.json.id}`)).json.error.code).toBe("IN_USE");
    expect((await api("DELETE", `${path}/${child.json.id}`)).status).toBe(204);
    expect((await api("DELETE", `${path}/${top.json.id}`)).status).toBe(204);
  });

  it("cost centres with postings and stock groups with items are IN_USE", async () => {
    const centres = (await api("GET", "/v1/cost-centres?flat=true&limit=200")).json.data;
    const head = centres.find((c: { name: string }) => c.name === "Head Office");
    expect((await api("DELETE", `/v1/cost-centres/${head.id}`)).json.error.code).toBe("IN_USE");
    const stationery = findNode((await api("GET", "/v1/stock-groups")).json.data, "Stationery")!;
    expect((await api("DELETE", `/v1/stock-groups/${stationery.id}`)).json.error.code).toBe("IN_USE");
  });
});

describe("flat masters", () => {
  const cases: [string, Record<string, unknown>, Record<string, unknown>, string][] = [
    ["/v1/units", { name: "Dozen", symbol: "Dz", isCompound: false, baseUnitId: null, conversion: null }, { name: "Dozens", symbol: "Dz", isCompound: false, baseUnitId: null, conversion: null }, "symbol"],
    ["/v1/cost-categories", { name: "Regions", allocateRevenue: true, allocateNonRevenue: false }, { name: "Regions", allocateRevenue: false, allocateNonRevenue: true }, "name"],
    ["/v1/tds-sections", { code: "194T", nature: "Partner payments", sectionType: "tds", ratePct: "10.00", thresholdSingle: "20000.00", thresholdAnnual: null }, { nature: "Payments to partners", ratePct: "10.00", thresholdSingle: null, thresholdAnnual: null, isActive: false }, "code"],
    ["/v1/currencies", { code: "JPY", name: "Japanese Yen", symbol: "¥", decimalPlaces: 0 }, { name: "Yen", symbol: "¥", decimalPlaces: 0, isActive: false }, "code"],
  ];

  it.each(cases)("%s: create, list, update, duplicate, delete", async (path, create, update, key) => {
    const made = await api("POST", path, create);
    expect(made.status).toBe(201);
    const list = (await api("GET", `${path}?limit=100`)).json.data;
    expect(list.some((x: { id: string }) => x.id === made.json.id)).toBe(true);
    const changed = await api("PATCH", `${path}/${made.json.id}`, update);
    expect(changed.status).toBe(200);
    expect(changed.json[key]).toBe(create[key]);
    const dup = await api("POST", path, create);
    expect([dup.status, dup.json.error.code]).toEqual([409, "CONFLICT"]);
    expect((await api("DELETE", `${path}/${made.json.id}`)).status).toBe(204);
    expect((await api("GET", `${path}?limit=100`)).json.data.some((x: { id: string }) => x.id === made.json.id)).toBe(false);
  });

  it("exchange rates are listed newest first and removed one by one", async () => {
    const usd = (await api("GET", "/v1/currencies?limit=100")).json.data.find((c: { code: string }) => c.code === "USD");
    const added = await api("POST", `/v1/currencies/${usd.id}/rates`, { rateDate: "2026-12-01", rate: "84.5" });
    expect(added.json).toEqual({ id: expect.any(String), rateDate: "2026-12-01", rate: "84.500000" });
    const rates = (await api("GET", `/v1/currencies/${usd.id}/rates?limit=100`)).json.data;
    expect(rates[0].rateDate).toBe("2026-12-01");
    expect((await api("POST", `/v1/currencies/${usd.id}/rates`, { rateDate: "2026-12-01", rate: "85" })).json.error.code).toBe("CONFLICT");
    expect((await api("DELETE", `/v1/currencies/${usd.id}/rates/${added.json.id}`)).status).toBe(204);
    expect((await api("DELETE", `/v1/currencies/${usd.id}`)).json.error.code).toBe("IN_USE");
  });

  it("budgets refuse a second one for the same target, period and scenario", async () => {
    const fy = (await call(d.url, "GET", `/v1/companies/${d.company}/financial-years`, { token: d.token })).json.data[0];
    const groups = (await api("GET", "/v1/account-groups")).json.data;
    const target = findNode(groups, "Indirect Expenses")!;
    const body = { name: "Overheads", financialYearId: fy.id, targetType: "group", targetId: target.id, period: "Q2", scenario: null, amount: "50000.00", drCr: "dr" };
    const made = await api("POST", "/v1/budgets", body);
    expect(made.status).toBe(201);
    expect(made.json.targetName).toBe("Indirect Expenses");
    expect((await api("POST", "/v1/budgets", { ...body, name: "Again" })).json.error.code).toBe("CONFLICT");
    expect((await api("POST", "/v1/budgets", { ...body, scenario: "Stretch" })).status).toBe(201);
    const report = (await api("GET", `/v1/reports/budget-vs-actual?fyId=${fy.id}`)).json;
    expect(report.rows.find((r: { budgetId: string }) => r.budgetId === made.json.id)).toEqual(expect.objectContaining({ budget: "50000.00", drCr: "dr" }));
    expect((await api("GET", `/v1/budget-scenarios?fyId=${fy.id}`)).json.data).toEqual(["Lean", "Stretch"]);
  });
});

describe("stock items and batches", () => {
  it("an item is created, read in both shapes, given batches and refused twice", async () => {
    const body = {
      name: "Label Printer",
      groupId: null,
      categoryId: null,
      unitId: null,
      hsnCode: "8443",
      gstRate: "18.00",
      cessRatePct: null,
      openingQty: "4.0000",
      openingValue: "36000.00",
      valuationMethod: "fifo",
      reorderLevel: "5.0000",
      isBatchTracked: true,
    };
    const made = await api("POST", "/v1/stock-items", body);
    expect([made.status, made.json.name]).toEqual([201, "Label Printer"]);
    expect((await api("GET", `/v1/stock-items/${made.json.id}`)).json).toEqual(expect.objectContaining({ hsnCode: "8443", cessRatePct: null, valuationMethod: "fifo" }));
    const row = (await api("GET", "/v1/stock-items?q=label&withStock=true&limit=50")).json.data[0];
    expect(row).toEqual(expect.objectContaining({ hsnSac: "8443", closingQty: "4.0000", closingValue: "36000.00", belowReorder: true, isBatchTracked: true }));
    const plain = (await api("GET", "/v1/stock-items?q=label&limit=200")).json.data[0];
    expect(plain).not.toHaveProperty("closingQty");
    expect(plain).not.toHaveProperty("belowReorder");
    expect((await api("POST", "/v1/stock-items", body)).json.error.code).toBe("CONFLICT");

    const batch = await api("POST", "/v1/batches", { stockItemId: made.json.id, name: "LOT-1", mfgDate: "2026-10-01", expiryDate: null });
    expect(batch.status).toBe(201);
    const batches = (await api("GET", `/v1/batches?limit=100&stockItemId=${made.json.id}`)).json.data;
    expect(batches.map((b: { name: string }) => b.name)).toEqual(["LOT-1"]);
    expect((await api("PATCH", `/v1/batches/${batch.json.id}`, { name: "LOT-1A", mfgDate: null, expiryDate: "2027-01-01" })).json.name).toBe("LOT-1A");
    expect((await api("DELETE", `/v1/batches/${batch.json.id}`)).status).toBe(204);
    expect((await api("DELETE", `/v1/stock-items/${made.json.id}`)).status).toBe(204);
  });
});

describe("firm and companies", () => {
  it("members change role, the last owner stays, invitations come and go", async () => {
    const members = (await call(d.url, "GET", "/v1/tenant/members", { token: d.token })).json.data;
    const owner = members.find((m: { role: string }) => m.role === "owner");
    const auditor = members.find((m: { role: string }) => m.role === "auditor");
    expect((await call(d.url, "PATCH", `/v1/tenant/members/${owner.id}`, { token: d.token, body: { role: "admin" } })).json.error.code).toBe("CONFLICT");
    const changed = await call(d.url, "PATCH", `/v1/tenant/members/${auditor.id}`, { token: d.token, body: { role: "accountant" } });
    expect(changed.json).toEqual(expect.objectContaining({ email: "auditor@quorvantix.in", role: "accountant" }));
    const inv = await call(d.url, "POST", "/v1/tenant/invites", { token: d.token, body: { email: "new.person@example.in", role: "data_entry" } });
    expect([inv.status, inv.json.email]).toEqual([201, "new.person@example.in"]);
    expect((await call(d.url, "POST", "/v1/tenant/invites", { token: d.token, body: { email: "new.person@example.in", role: "data_entry" } })).json.error.code).toBe("CONFLICT");
    expect((await call(d.url, "POST", "/v1/tenant/invites", { token: d.token, body: { email: DEMO_EMAIL, role: "admin" } })).json.error.code).toBe("CONFLICT");
    expect((await call(d.url, "DELETE", `/v1/tenant/invites/${inv.json.id}`, { token: d.token })).status).toBe(204);
    expect((await call(d.url, "DELETE", `/v1/tenant/members/${auditor.id}`, { token: d.token })).status).toBe(204);
  });

  it("a new company starts with the chart and is offered at the next /auth/me; its profile saves", async () => {
    const made = await call(d.url, "POST", "/v1/companies", { token: d.token, body: { name: "Kaveri Retail", gstin: null, stateCode: "29", fyStart: "2026-04-01" } });
    expect(made.status).toBe(201);
    const me = (await call(d.url, "GET", "/v1/auth/me", { token: d.token })).json;
    expect(me.companies.map((c: { name: string }) => c.name)).toContain("Kaveri Retail");
    const fys = (await call(d.url, "GET", `/v1/companies/${made.json.id}/financial-years`, { token: d.token })).json.data;
    expect(fys).toEqual([expect.objectContaining({ label: "2026-27", isClosed: false })]);
    const tb = (await call(d.url, "GET", "/v1/account-groups", { token: d.token, company: made.json.id })).json.data;
    expect(findNode(tb, "Sundry Debtors")).toBeTruthy();
    const upd = await call(d.url, "PATCH", `/v1/companies/${made.json.id}`, {
      token: d.token,
      body: { name: "Kaveri Retail", gstin: null, stateCode: "29", address: { line1: "1 MG Road", line2: null, city: "Bengaluru", state: "Karnataka", pincode: "560001" }, bankDetails: null, invoiceTerms: null },
    });
    expect(upd.status).toBe(200);
    expect((await call(d.url, "GET", `/v1/companies/${made.json.id}`, { token: d.token })).json.address.city).toBe("Bengaluru");
    expect((await call(d.url, "POST", "/v1/companies", { token: d.token, body: { name: "kaveri retail" } })).json.error.code).toBe("CONFLICT");
  });
});

describe("e-invoice, e-way bill and import", () => {
  it("an e-invoice and an e-way bill are generated once and show on the voucher and its print", async () => {
    const list = (await api("GET", "/v1/vouchers?isGst=true&baseType=sales&limit=50")).json.data;
    const ledgers = new Map<string, { gstin: string | null }>();
    for (const v of list) ledgers.set(v.partyLedgerId, (await api("GET", `/v1/ledgers/${v.partyLedgerId}`)).json);
    const v = list.find((x: { partyLedgerId: string }) => ledgers.get(x.partyLedgerId)?.gstin);
    const ein = await api("POST", `/v1/vouchers/${v.id}/einvoice`);
    expect(ein.json).toEqual(expect.objectContaining({ testMode: true, irn: expect.stringMatching(/^[0-9a-f]{64}$/) }));
    expect((await api("POST", `/v1/vouchers/${v.id}/einvoice`)).json.error.code).toBe("CONFLICT");
    const ewb = await api("POST", `/v1/vouchers/${v.id}/eway`, {});
    expect(ewb.json.testMode).toBe(true);
    const got = (await api("GET", `/v1/vouchers/${v.id}`)).json;
    expect([got.irn, got.einvoiceStatus, got.ewbNo]).toEqual([ein.json.irn, "generated", ewb.json.ewbNo]);
    const print = (await api("GET", `/v1/vouchers/${v.id}/print`)).json;
    expect(print.einvoice).toEqual(expect.objectContaining({ irn: ein.json.irn, signedQr: expect.any(String) }));
    expect(print.eway).toEqual({ ewbNo: ewb.json.ewbNo, ewbValidUpto: expect.any(String) });
    expect((await api("POST", `/v1/vouchers/${v.id}/einvoice/cancel`, { reason: "Wrong" })).json.status).toBe("cancelled");
  });

  it("an import dry run counts without writing; the real run writes the same counts and matches on a second run", async () => {
    const xml = `<ENVELOPE><BODY><TALLYMESSAGE>
      <GROUP NAME="Branch Offices"><PARENT>Current Liabilities</PARENT></GROUP>
      <LEDGER NAME="Imported Party"><PARENT>Sundry Debtors</PARENT><OPENINGBALANCE>-1500.00</OPENINGBALANCE></LEDGER>
      <LEDGER NAME="Cash"><PARENT>Cash-in-Hand</PARENT></LEDGER>
      <UNIT NAME="Pcs"></UNIT>
      <STOCKITEM NAME="Imported Widget"><BASEUNITS>Pcs</BASEUNITS></STOCKITEM>
      <VOUCHER VCHTYPE="Receipt"><DATE>20261115</DATE><VOUCHERNUMBER>R-1</VOUCHERNUMBER>
        <ALLLEDGERENTRIES.LIST><LEDGERNAME>Imported Party</LEDGERNAME><AMOUNT>500.00</AMOUNT></ALLLEDGERENTRIES.LIST>
        <ALLLEDGERENTRIES.LIST><LEDGERNAME>Cash</LEDGERNAME><AMOUNT>-500.00</AMOUNT></ALLLEDGERENTRIES.LIST>
      </VOUCHER>
      <VOUCHER VCHTYPE="Journal"><DATE>20261116</DATE><VOUCHERNUMBER>J-1</VOUCHERNUMBER>
        <ALLLEDGERENTRIES.LIST><LEDGERNAME>Imported Party</LEDGERNAME><AMOUNT>-10.00</AMOUNT></ALLLEDGERENTRIES.LIST>
        <ALLLEDGERENTRIES.LIST><LEDGERNAME>Cash</LEDGERNAME><AMOUNT>9.00</AMOUNT></ALLLEDGERENTRIES.LIST>
      </VOUCHER>
    </TALLYMESSAGE></BODY></ENVELOPE>`;
    const body = (dryRun: boolean) => ({ dryRun, onUnbalanced: "suspense", xmlBase64: Buffer.from(xml).toString("base64") });
    const counts = (r: { counts: Record<string, { created: number; matched: number; skipped: number }> }) =>
      Object.fromEntries(Object.entries(r.counts).map(([k, c]) => [k, [c.created, c.matched, c.skipped]]));
    const dry = (await api("POST", "/v1/imports/tally", body(true))).json;
    expect(dry.dryRun).toBe(true);
    const expected = { groups: [1, 0, 0], ledgers: [1, 1, 0], units: [1, 0, 0], stockItems: [1, 0, 0], vouchers: [2, 0, 0] };
    expect(counts(dry)).toEqual(expected);
    expect((await api("GET", "/v1/ledgers?q=Imported%20Party")).json.meta.total).toBe(0);
    const real = (await api("POST", "/v1/imports/tally", body(false))).json;
    expect(counts(real)).toEqual(expected);
    expect(real.issues.some((i: { action: string }) => i.action === "balanced_via_suspense")).toBe(true);
    expect((await api("GET", "/v1/ledgers?q=Imported%20Party")).json.meta.total).toBe(1);
    const again = (await api("POST", "/v1/imports/tally", body(false))).json;
    expect(counts(again)).toEqual({ groups: [0, 1, 0], ledgers: [0, 2, 0], units: [0, 1, 0], stockItems: [0, 1, 0], vouchers: [0, 2, 0] });
    // The imported opening of 1,500 Dr has no counterpart: the trial balance shows the difference as its own line.
    const tb = (await api("GET", "/v1/reports/trial-balance")).json;
    expect(tb.isBalanced).toBe(true);
    expect(tb.rows.at(-1)).toEqual(expect.objectContaining({ type: "computed", name: "Difference in Opening Balances", credit: "1500.00" }));
    expect((await api("GET", "/v1/reports/balance-sheet?asOn=2027-03-31")).json.isBalanced).toBe(true);
  });
});

describe("master writes need masters:write", () => {
  it("refuses every master write of a member without it with 403 FORBIDDEN, and still lets it read", async () => {
    const s = await signIn(d.url, "restricted@quorvantix.in", "restricted1234");
    const as = (method: string, path: string, body?: unknown) => call(d.url, method, path, { token: s.accessToken, company: s.companyId!, body });
    const usd = (await as("GET", "/v1/currencies?limit=100")).json.data.find((c: { code: string }) => c.code === "USD");
    const writes: [string, string, unknown][] = [
      ["POST", "/v1/ledgers", { name: "Nope", groupId: "x" }],
      ["POST", "/v1/account-groups", { name: "Nope", parentId: "x" }],
      ["POST", "/v1/cost-centres", { name: "Nope", parentId: null }],
      ["PATCH", "/v1/godowns/x", { name: "Nope" }],
      ["DELETE", "/v1/stock-groups/x", undefined],
      ["POST", "/v1/cost-categories", { name: "Nope", allocateRevenue: true, allocateNonRevenue: false }],
      ["POST", "/v1/currencies", { code: "AED", name: "Dirham", symbol: null, decimalPlaces: 2 }],
      ["POST", `/v1/currencies/${usd.id}/rates`, { rateDate: "2026-05-01", rate: "83.250000" }],
      ["POST", "/v1/budgets", { name: "Nope" }],
      ["PATCH", "/v1/tds-sections/x", { nature: "Nope" }],
      ["POST", "/v1/units", { name: "Nope", symbol: "N" }],
      ["POST", "/v1/stock-items", { name: "Nope" }],
      ["DELETE", "/v1/batches/x", undefined],
    ];
    for (const [method, path, body] of writes) {
      const r = await as(method, path, body);
      expect([method, path, r.status, r.json?.error?.code]).toEqual([method, path, 403, "FORBIDDEN"]);
      expect(r.json.error.message).toMatch(/permission/);
    }
    expect((await as("GET", "/v1/cost-centres")).status).toBe(200);
    // The owner's writes still pass.
    expect((await api("POST", `/v1/currencies/${usd.id}/rates`, { rateDate: "2026-05-01", rate: "83.250000" })).status).toBe(201);
  });
});

describe("bulk tree nodes", () => {
  it("adds the count in the asked depth, shared among the top nodes", async () => {
    expect(await d.control.bulkTreeNodes("cost-centres", { count: 2000, depth: 4, tops: 4, companyId: d.company })).toBe(2000);
    const tree = (await api("GET", "/v1/cost-centres")).json.data as { name: string; children: unknown[] }[];
    const count = (n: { children: unknown[] }): number => 1 + (n.children as never[]).reduce((a: number, c) => a + count(c), 0);
    const depth = (n: { children: unknown[] }): number => 1 + Math.max(0, ...(n.children as never[]).map(depth));
    const tops = tree.filter((n) => n.name.startsWith("Node "));
    expect(tops.map(count)).toEqual([500, 500, 500, 500]);
    expect(tops.map(depth)).toEqual([4, 4, 4, 4]);
  });
});

describe("bulk stock items", () => {
  it("adds items that list in pages of 50 with stock figures, some below their reorder level", async () => {
    expect(await d.control.bulkStockItems(5000, d.company)).toBe(5000);
    const page = (await api("GET", "/v1/stock-items?q=Bulk%20Item&page=2&limit=50&withStock=true")).json;
    expect(page.meta).toEqual(expect.objectContaining({ page: 2, total: 5000, totalPages: 100 }));
    expect(page.data[0]).toEqual(expect.objectContaining({ name: "Bulk Item 00051", closingQty: expect.stringMatching(/^\d+\.\d{4}$/) }));
    expect(page.data.some((r: { belowReorder: boolean }) => r.belowReorder)).toBe(true);
  });
});
