// @vitest-environment node
import { describe, expect, it } from "vitest";
import { call, doubleSuite, signIn } from "./test-client";
import { DEMO_EMAIL, DEMO_PASSWORD } from "./seed";

const d = doubleSuite({ signedIn: true });
const { api, ledgerId, typeId } = d;

async function closing(id: string): Promise<string> {
  const l = (await api("GET", `/v1/ledgers/${id}`)).json;
  return `${l.closingBalance} ${l.closingDrCr}`;
}

/** A payment of rent in cash on 30 November, as the voucher screen sends it. */
async function rentPayment(amount: string, narration: string, clientId: string) {
  const line = (ledgerId: string, drCr: "dr" | "cr") => ({ ledgerId, amount, drCr, narration: null, costCentreId: null, costAllocations: null });
  const [cash, rent] = [await ledgerId("Cash"), await ledgerId("Rent")];
  const voucherTypeId = await typeId("payment");
  return { voucherTypeId, date: "2026-11-30", number: null, narration, partyLedgerId: null, reference: null, status: "active", entries: [line(rent, "dr"), line(cash, "cr")], clientId };
}

function rupees(s: string): number {
  const [amount, side] = s.split(" ");
  return side === "dr" ? Number(amount) : -Number(amount);
}

describe("vouchers", () => {
  it("a create posts into balances once, and a resend with the same clientId answers the first result", async () => {
    const rent = await ledgerId("Rent");
    const before = rupees(await closing(rent));
    const body = await rentPayment("1234.50", "November rent", "5b1f0a52-6a1e-4c55-9a4e-0d8f8a0d9b11");
    const first = await api("POST", "/v1/vouchers", body);
    expect(first.status).toBe(201);
    expect(first.json).toEqual(expect.objectContaining({ id: expect.any(String), number: expect.stringMatching(/^PMT\/26-27\/\d{4}$/) }));
    const second = await api("POST", "/v1/vouchers", body);
    expect(second.status).toBe(200);
    expect([second.json.id, second.json.number]).toEqual([first.json.id, first.json.number]);

    expect(rupees(await closing(rent))).toBeCloseTo(before + 1234.5, 2);
    const list = await api("GET", "/v1/vouchers?q=November%20rent&limit=50");
    expect(list.json.meta.total).toBe(1);

    const got = (await api("GET", `/v1/vouchers/${first.json.id}`)).json;
    expect(got).toEqual(expect.objectContaining({ voucherTypeName: "Payment", baseType: "payment", amount: "1234.50", isGst: false, status: "active" }));
    expect(got.entries.map((e: { ledgerName: string; drCr: string; amount: string }) => [e.ledgerName, e.drCr, e.amount])).toEqual([
      ["Rent", "dr", "1234.50"],
      ["Cash", "cr", "1234.50"],
    ]);
  });

  it.each([
    ["unbalanced", { entries: "unbalanced" }, 422, "UNBALANCED_VOUCHER"],
    ["one entry", { entries: "one" }, 422, "VALIDATION_ERROR"],
    ["unknown ledger", { entries: "unknown" }, 422, "VALIDATION_ERROR"],
    ["bad date", { date: "2026-02-30" }, 422, "VALIDATION_ERROR"],
    ["negative amount", { entries: "negative" }, 422, "VALIDATION_ERROR"],
    ["no voucher type", { voucherTypeId: null }, 422, "VALIDATION_ERROR"],
  ])("refused: %s", async (_n, change, status, code) => {
    const cash = await ledgerId("Cash");
    const rent = await ledgerId("Rent");
    const entries: Record<string, unknown[]> = {
      unbalanced: [
        { ledgerId: rent, amount: "100.00", drCr: "dr" },
        { ledgerId: cash, amount: "99.99", drCr: "cr" },
      ],
      one: [{ ledgerId: rent, amount: "100.00", drCr: "dr" }],
      unknown: [
        { ledgerId: "nope", amount: "100.00", drCr: "dr" },
        { ledgerId: cash, amount: "100.00", drCr: "cr" },
      ],
      negative: [
        { ledgerId: rent, amount: "-100.00", drCr: "dr" },
        { ledgerId: cash, amount: "-100.00", drCr: "cr" },
      ],
      ok: [
        { ledgerId: rent, amount: "100.00", drCr: "dr" },
        { ledgerId: cash, amount: "100.00", drCr: "cr" },
      ],
    };
    const count = (await api("GET", "/v1/vouchers?limit=1&status=all")).json.meta.total;
    const body = {
      voucherTypeId: await typeId("payment"),
      date: "2026-11-30",
      status: "active",
      clientId: crypto.randomUUID(),
      ...change,
      entries: entries[(change as { entries?: string }).entries ?? "ok"],
    };
    const res = await api("POST", "/v1/vouchers", body);
    expect(res.status).toBe(status);
    expect(res.json.error.code).toBe(code);
    expect((await api("GET", "/v1/vouchers?limit=1&status=all")).json.meta.total).toBe(count);
  });

  it("a GST sales invoice is taxed, rounded and posted; update and print read it back", async () => {
    const party = (await api("GET", "/v1/ledgers?q=Konkan%20Supermart")).json.data[0];
    const sales = await ledgerId("Sales - Goods");
    // A rounded intra-state sale of one line at 18 %.
    const sale = async (reference: string | null, line: { description: string | null; hsnSac: string | null; taxableValue: string }) =>
      api("POST", "/v1/vouchers", {
        voucherTypeId: await typeId("sales"),
        date: "2026-11-30",
        number: null,
        narration: null,
        partyLedgerId: party.id,
        reference,
        status: "active",
        gstInvoice: {
          supplyType: null,
          placeOfSupplyStateCode: "27",
          zeroRated: null,
          roundOff: true,
          lines: [{ ledgerId: sales, stockItemId: null, batchId: null, quantity: null, rate: null, discount: "0.00", gstRatePct: "18.00", cessRatePct: "0.00", costCentreId: null, costAllocations: null, ...line }],
        },
        clientId: crypto.randomUUID(),
      });
    const res = await sale("PO-77", { description: "Service", hsnSac: "9983", taxableValue: "1000.55" });
    expect(res.status).toBe(201);
    const v = (await api("GET", `/v1/vouchers/${res.json.id}`)).json;
    // 1000.55 + 9% + 9% (90.05 each) = 1180.65, rounded to 1181.00.
    expect(v.gstInvoice).toEqual(expect.objectContaining({ taxableTotal: "1000.55", cgstTotal: "90.05", sgstTotal: "90.05", igstTotal: "0.00" }));
    expect([v.supplyType, v.amount, v.roundOff]).toEqual(["intra", "1181.00", "0.35"]);

    // Rounded down, the round-off is posted on the party's side: the amount is still the grand total.
    const down = await sale(null, { description: null, hsnSac: null, taxableValue: "1000.41" });
    const rounded = (await api("GET", `/v1/vouchers/${down.json.id}`)).json;
    // 1000.41 + 90.04 + 90.04 = 1180.49, rounded to 1180.00.
    expect([rounded.amount, rounded.roundOff]).toEqual(["1180.00", "-0.49"]);
    const listed = (await api("GET", `/v1/vouchers?isGst=true&include=entries&q=${encodeURIComponent(rounded.number)}`)).json.data;
    expect(listed.find((r: { id: string }) => r.id === rounded.id)?.amount).toBe("1180.00");

    const upd = await api("PATCH", `/v1/vouchers/${v.id}`, { narration: "Changed" });
    expect(upd.status).toBe(200);
    expect(upd.json.number).toBe(v.number);
    expect(upd.json.tds).toEqual(expect.objectContaining({ applied: false, warnings: [] }));
    expect((await api("GET", `/v1/vouchers/${v.id}`)).json.amount).toBe("1181.00");

    const print = (await api("GET", `/v1/vouchers/${v.id}/print`)).json;
    expect(print.totals.grandTotal).toBe("1181.00");
    expect(print.amountInWords).toBe("Indian Rupees One Thousand One Hundred Eighty One Only");

    const pdf = await fetch(`${d.url}/v1/vouchers/${v.id}/pdf?copy=duplicate`, { headers: { Authorization: `Bearer ${d.token}`, "X-Company-Id": d.company } });
    expect(pdf.headers.get("content-type")).toBe("application/pdf");
    expect(pdf.headers.get("content-disposition")).toMatch(/^attachment; filename="INV-26-27-\d{4}-duplicate\.pdf"$/);
    expect(Buffer.from(await pdf.arrayBuffer()).subarray(0, 5).toString()).toBe("%PDF-");
  });

  it("a foreign-currency invoice's lines are in the currency: postings at the deal rate, fcAmount the foreign total", async () => {
    const party = (await api("GET", "/v1/ledgers?q=Konkan%20Supermart")).json.data[0];
    const sales = await ledgerId("Sales - Goods");
    const line = (taxableValue: string) => ({ ledgerId: sales, stockItemId: null, batchId: null, description: null, hsnSac: null, quantity: null, rate: null, discount: "0.00", taxableValue, gstRatePct: "18.00", cessRatePct: "0.00", costCentreId: null, costAllocations: null });
    const salesType = await typeId("sales");
    const body = (rate: string | null) => ({
      voucherTypeId: salesType,
      date: "2026-11-30",
      number: null,
      narration: null,
      partyLedgerId: party.id,
      reference: null,
      status: "active",
      gstInvoice: { supplyType: "inter", placeOfSupplyStateCode: "96", zeroRated: null, roundOff: true, lines: [line("100.05"), line("0.10")] },
      forex: { currencyCode: "USD", rate },
      clientId: crypto.randomUUID(),
    });
    const res = await api("POST", "/v1/vouchers", body("83.333333"));
    expect(res.status).toBe(201);
    const v = (await api("GET", `/v1/vouchers/${res.json.id}`)).json;
    // $100.15 + IGST $18.03 = $118.18, rounded to $118.00 (round-off -$0.18).
    expect([v.currencyCode, v.exchangeRate, v.fcAmount, v.roundOff]).toEqual(["USD", "83.333333", "118.00", "-0.18"]);
    expect(v.gstInvoice.lines.map((l: { taxableValue: string }) => l.taxableValue)).toEqual(["100.05", "0.10"]);
    const posted = Object.fromEntries(
      v.entries.map((e: { ledgerName: string; drCr: string; amount: string }) => [e.ledgerName, `${e.drCr} ${e.amount}`]),
    );
    // Each figure at the deal rate, half up: 100.05 → 8337.50, 0.10 → 8.33, 18.03 → 1502.50, 0.18 → 15.00.
    expect(posted).toEqual({
      [party.name]: "dr 9833.33",
      "Sales - Goods": expect.any(String),
      "Output IGST": "cr 1502.50",
      "Round Off": "dr 15.00",
    });
    // The amount is the rupee grand total: the party's 9,833.33, not the debits with the round-off.
    expect(v.amount).toBe("9833.33");
    const salesLines = v.entries.filter((e: { ledgerName: string }) => e.ledgerName === "Sales - Goods").map((e: { amount: string }) => e.amount);
    expect(salesLines).toEqual(["8337.50", "8.33"]);

    // Without a rate the latest dated rate on or before the invoice date is taken.
    const dated = (await api("GET", `/v1/vouchers/${(await api("POST", "/v1/vouchers", body(null))).json.id}`)).json;
    expect([dated.exchangeRate, dated.fcAmount]).toEqual(["84.450000", "118.00"]);
  });

  it("a hand-numbered type takes the typed number once, and goes on with its series without one", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    d.company = s.me.companies[1].id;
    const journal = (await api("GET", "/v1/voucher-types?baseType=journal")).json.data[0];
    expect(journal.numbering.method).toBe("manual");
    const cashOf = await ledgerId("Cash");
    const pettyOf = await ledgerId("Petty Cash");
    const body = (number: string | null) => ({
      voucherTypeId: journal.id,
      date: "2026-06-30",
      number,
      status: "active",
      clientId: crypto.randomUUID(),
      entries: [
        { ledgerId: cashOf, amount: "10.00", drCr: "dr" },
        { ledgerId: pettyOf, amount: "10.00", drCr: "cr" },
      ],
    });
    expect((await api("POST", "/v1/vouchers", body("JV-77"))).json.number).toBe("JV-77");
    const dup = await api("POST", "/v1/vouchers", body("JV-77"));
    expect([dup.status, dup.json.error.code]).toEqual([409, "CONFLICT"]);
    expect((await api("POST", "/v1/vouchers", body(null))).json.number).toMatch(/^JV\/26-27\/\d{4}$/);
  });

  it("withholding moves the tax to TDS Payable and keeps the voucher balanced", async () => {
    const sections = (await api("GET", "/v1/tds-sections?limit=100")).json.data;
    const s194j = sections.find((s: { code: string }) => s.code === "194J");
    const fees = await ledgerId("Professional Fees");
    const consultant = await ledgerId("Pinnacle Consultants");
    const res = await api("POST", "/v1/vouchers", {
      voucherTypeId: await typeId("journal"),
      date: "2026-11-30",
      status: "active",
      entries: [
        { ledgerId: fees, amount: "40000.00", drCr: "dr" },
        { ledgerId: consultant, amount: "40000.00", drCr: "cr" },
      ],
      tds: { sectionId: s194j.id, baseAmount: "40000.00", overrideRatePct: null, deducteeLedgerId: consultant },
    });
    expect(res.status).toBe(201);
    const v = (await api("GET", `/v1/vouchers/${res.json.id}`)).json;
    expect(v.tds).toEqual(expect.objectContaining({ applied: true, taxType: "tds", taxAmount: "4000.00" }));
    expect(v.entries.map((e: { ledgerName: string; drCr: string; amount: string }) => [e.ledgerName, e.drCr, e.amount])).toEqual([
      ["Professional Fees", "dr", "40000.00"],
      ["Pinnacle Consultants", "cr", "36000.00"],
      ["TDS Payable", "cr", "4000.00"],
    ]);
  });

  it("the trial balance and the balance sheet stay balanced after posting", async () => {
    const tb = (await api("GET", "/v1/reports/trial-balance")).json;
    expect(tb.isBalanced).toBe(true);
    expect(tb.totals.debit).toBe(tb.totals.credit);
    const bs = (await api("GET", "/v1/reports/balance-sheet?asOn=2027-03-31")).json;
    expect(bs.isBalanced).toBe(true);
    const names: string[] = [];
    const walk = (ns: { name: string; children: unknown[] }[]) => ns.forEach((n) => (names.push(n.name), walk(n.children as never)));
    walk(tb.rows);
    expect(names).toEqual(expect.arrayContaining(["Cash-in-Hand", "Bank Accounts", "Sundry Debtors", "Sundry Creditors"]));
  });
});

describe("masters", () => {
  it("duplicate names are CONFLICT, deleting a used ledger is IN_USE, an unused one goes", async () => {
    const debtors = (await api("GET", "/v1/account-groups")).json.data
      .flatMap((g: { children: { name: string; id: string }[] }) => g.children)
      .find((g: { name: string }) => g.name === "Sundry Debtors");
    const made = await api("POST", "/v1/ledgers", { name: "Test Party", groupId: debtors.id, openingBalance: "500.00", openingDrCr: "dr" });
    expect([made.status, made.json.name]).toEqual([201, "Test Party"]);
    const dup = await api("POST", "/v1/ledgers", { name: "test party", groupId: debtors.id });
    expect([dup.status, dup.json.error.code]).toEqual([409, "CONFLICT"]);
    const used = await api("DELETE", `/v1/ledgers/${await ledgerId("Cash")}`);
    expect([used.status, used.json.error.code]).toEqual([409, "IN_USE"]);
    expect((await api("DELETE", `/v1/ledgers/${made.json.id}`)).status).toBe(204);

    const groupDup = await api("POST", "/v1/account-groups", { name: "Sundry Debtors", parentId: debtors.id });
    expect(groupDup.json.error.code).toBe("CONFLICT");
    const groupInUse = await api("DELETE", `/v1/account-groups/${debtors.id}`);
    expect(groupInUse.json.error.code).toBe("IN_USE");
  });

  it("sync pull answers changes after its cursor, and everything for a cursor of an earlier state", async () => {
    const full = (await api("GET", "/v1/sync/pull")).json;
    expect(full.ledgers.length).toBeGreaterThan(50);
    expect(full.accountGroups.length).toBeGreaterThan(20);
    expect(full.voucherTypes).toHaveLength(8);
    const quiet = (await api("GET", `/v1/sync/pull?since=${encodeURIComponent(full.cursor)}`)).json;
    expect([quiet.ledgers, quiet.accountGroups, quiet.voucherTypes]).toEqual([[], [], []]);
    const group = full.accountGroups.find((g: { name: string }) => g.name === "Sundry Creditors");
    await api("POST", "/v1/ledgers", { name: "New Supplier", groupId: group.id });
    const delta = (await api("GET", `/v1/sync/pull?since=${encodeURIComponent(quiet.cursor)}`)).json;
    expect(delta.ledgers.map((l: { name: string }) => l.name)).toEqual(["New Supplier"]);

    await d.control.reset();
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const afterReset = (await call(d.url, "GET", `/v1/sync/pull?since=${encodeURIComponent(delta.cursor)}`, { token: s.accessToken, company: s.companyId })).json;
    expect(afterReset.ledgers.length).toBe(full.ledgers.length);
  });

  it("ledger pages carry meta, search narrows, balances come on request", async () => {
    const p2 = (await api("GET", "/v1/ledgers?page=2&limit=20&sort=name")).json;
    expect(p2.meta).toEqual({ page: 2, limit: 20, total: expect.any(Number), totalPages: Math.ceil(p2.meta.total / 20) });
    expect(p2.data).toHaveLength(20);
    expect(p2.data[0]).not.toHaveProperty("closingBalance");
    const found = (await api("GET", "/v1/ledgers?q=hdfc&withBalances=true")).json;
    expect(found.data.map((l: { name: string }) => l.name)).toEqual(["Fixed Deposit - HDFC", "HDFC Bank Current A/c"]);
    expect(found.data[1]).toEqual(expect.objectContaining({ closingBalance: expect.stringMatching(/^\d+\.\d{2}$/), closingDrCr: "dr" }));
    const bad = await api("GET", "/v1/ledgers?page=0");
    expect([bad.status, bad.json.error.code]).toEqual([422, "VALIDATION_ERROR"]);
  });

  it("bulk seeding adds ledgers that list and pull like any other", async () => {
    expect(await d.control.bulkLedgers(10000, d.company)).toBe(10000);
    const page = (await api("GET", "/v1/ledgers?q=Bulk%20Ledger&limit=50")).json;
    expect(page.meta.total).toBe(10000);
    expect(page.data[0].name).toBe("Bulk Ledger 00001");
    expect((await api("GET", "/v1/sync/pull")).json.ledgers.length).toBeGreaterThan(10000);
  });
});

describe("faults after the commit and the clientId switch", () => {
  const rentBody = (clientId: string) => rentPayment("10.00", `After commit ${clientId}`, clientId);
  const stored = async (clientId: string) =>
    (await api("GET", `/v1/vouchers?q=${encodeURIComponent(`After commit ${clientId}`)}&limit=50`)).json.meta.total;

  it.each([
    ["drops the connection", { drop: true }, "dropped"],
    ["never answers", { hang: true }, "hung"],
    ["answers an HTML page", { body: "<html>portal</html>" }, "answered"],
    ["answers an empty body", { body: "" }, "answered"],
    ["answers {}", { body: "{}", contentType: "application/json" }, "answered"],
  ] as const)("commits the voucher, then %s", async (_, spec, outcome) => {
    const clientId = crypto.randomUUID();
    await d.control.fault("POST /v1/vouchers", { afterCommit: true, times: 1, ...spec });
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), 500);
    const sent = await call(d.url, "POST", "/v1/vouchers", {
      token: d.token,
      company: d.company,
      body: await rentBody(clientId),
      signal: abort.signal,
    }).catch(() => null);
    clearTimeout(timer);
    if (outcome === "answered") expect([sent?.status, sent?.text]).toEqual([200, spec.body]);
    else expect(sent).toBeNull();
    expect(await stored(clientId)).toBe(1);
    const [entry] = (await d.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
    await expect.poll(async () => (await d.control.log()).find((e) => e.id === entry.id)?.endedAt).not.toBeNull();
    expect(entry.outcome).toBe(outcome);
  });

  it("with de-duplication off, a repeated clientId makes a second voucher; a reset turns it back on", async () => {
    const clientId = crypto.randomUUID();
    const body = await rentBody(clientId);
    await d.control.dedupe(false);
    expect((await api("POST", "/v1/vouchers", body)).status).toBe(201);
    expect((await api("POST", "/v1/vouchers", body)).status).toBe(201);
    expect(await stored(clientId)).toBe(2);
    await d.control.reset();
    const again = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const post = () => call(d.url, "POST", "/v1/vouchers", { token: again.accessToken, company: again.companyId!, body });
    expect((await post()).status).toBe(201);
    expect((await post()).status).toBe(200);
  });
});
