// @vitest-environment node
// The returns and TDS/TCS figures the return screens rely on: how each kind of GST supply is sorted
// into GSTR-3B's 3.1 and 4 and GSTR-1's tables, GSTR-1's totals are the sums of its HSN rows, B2CL
// starts above ₹2,50,000, and the seed holds TDS under two deductees of one section and a TCS collection.
import { describe, expect, it } from "vitest";
import { doubleSuite } from "./test-client";
import { B2CL_LIMIT_PAISE } from "./routes/reports";

const d = doubleSuite({ signedIn: true });
const { api, ledgerId, typeId } = d;
const PERIOD = "from=2026-04-01&to=2026-11-30";

const paise = (text: string) => Math.round(Number(text) * 100);
const sum = (rows: Record<string, string>[], key: string) => rows.reduce((t, r) => t + paise(r[key]), 0);

interface LedgerRow {
  id: string;
  name: string;
  groupName: string;
  gstin: string | null;
  address: { stateCode?: string | null } | null;
}

async function ledgers(): Promise<LedgerRow[]> {
  return (await api("GET", "/v1/ledgers?limit=1000")).json.data;
}

// One voucher alone in January 2027, a month the seed leaves empty, so each return holds it alone.
const MONTH = "from=2027-01-01&to=2027-01-31";

type Party = "sez" | "registeredOtherState" | "registeredHome" | "unregisteredOtherState" | "supplier";

interface SupplyCase {
  name: string;
  base: "sales" | "credit_note" | "debit_note" | "purchase";
  party: Party;
  pos: string | null;
  supplyType: "inter" | null;
  rate: string;
  /** GSTR-3B taxable value by row, in paise, and IGST/CGST of 3.1(a)+(b) and of ITC. */
  a: number;
  b: number;
  c: number;
  itcIgst: number;
  itcCgst: number;
  outIgst: number;
  /** Where GSTR-1 lists it. */
  table: "b2b" | "b2b-sez" | "exp" | "cdnr-D" | "cdnr-C" | "b2cs" | "none";
  nil: boolean;
}

const cases: SupplyCase[] = [
  { name: "an export (place of supply outside India)", base: "sales", party: "registeredOtherState", pos: "96", supplyType: "inter", rate: "0.00", a: 0, b: 100000, c: 0, itcIgst: 0, itcCgst: 0, outIgst: 0, table: "exp", nil: false },
  { name: "an export with IGST paid", base: "sales", party: "registeredOtherState", pos: "96", supplyType: "inter", rate: "18.00", a: 0, b: 100000, c: 0, itcIgst: 0, itcCgst: 0, outIgst: 18000, table: "exp", nil: false },
  { name: "a supply to an SEZ unit under bond", base: "sales", party: "sez", pos: null, supplyType: "inter", rate: "0.00", a: 0, b: 100000, c: 0, itcIgst: 0, itcCgst: 0, outIgst: 0, table: "b2b-sez", nil: false },
  { name: "a 0 % inter-state domestic sale", base: "sales", party: "registeredOtherState", pos: null, supplyType: null, rate: "0.00", a: 0, b: 0, c: 100000, itcIgst: 0, itcCgst: 0, outIgst: 0, table: "b2b", nil: true },
  { name: "a 0 % sale to an unregistered buyer", base: "sales", party: "unregisteredOtherState", pos: null, supplyType: null, rate: "0.00", a: 0, b: 0, c: 100000, itcIgst: 0, itcCgst: 0, outIgst: 0, table: "none", nil: true },
  { name: "an 18 % sale within the state", base: "sales", party: "registeredHome", pos: null, supplyType: null, rate: "18.00", a: 100000, b: 0, c: 0, itcIgst: 0, itcCgst: 0, outIgst: 0, table: "b2b", nil: false },
  { name: "a debit note to a customer", base: "debit_note", party: "registeredOtherState", pos: null, supplyType: null, rate: "18.00", a: 100000, b: 0, c: 0, itcIgst: 0, itcCgst: 0, outIgst: 18000, table: "cdnr-D", nil: false },
  { name: "a credit note to a customer", base: "credit_note", party: "registeredOtherState", pos: null, supplyType: null, rate: "18.00", a: -100000, b: 0, c: 0, itcIgst: 0, itcCgst: 0, outIgst: -18000, table: "cdnr-C", nil: false },
  { name: "a debit note to a supplier", base: "debit_note", party: "supplier", pos: null, supplyType: null, rate: "18.00", a: 0, b: 0, c: 0, itcIgst: -18000, itcCgst: 0, outIgst: 0, table: "none", nil: false },
  { name: "a purchase", base: "purchase", party: "supplier", pos: null, supplyType: null, rate: "18.00", a: 0, b: 0, c: 0, itcIgst: 18000, itcCgst: 0, outIgst: 0, table: "none", nil: false },
];

describe("GSTR-3B and GSTR-1 sort each kind of supply", () => {
  it.each(cases)("$name", async (c) => {
    const all = await ledgers();
    const home = "27";
    const debtor = (l: LedgerRow) => l.groupName === "Sundry Debtors";
    const pick: Record<Party, (l: LedgerRow) => boolean> = {
      sez: (l) => l.name === "Santacruz SEZ Electronics Unit",
      registeredOtherState: (l) => debtor(l) && !!l.gstin && !!l.address?.stateCode && l.address.stateCode !== home,
      registeredHome: (l) => debtor(l) && !!l.gstin && l.address?.stateCode === home && !l.name.includes("SEZ"),
      unregisteredOtherState: (l) => debtor(l) && !l.gstin && !!l.address?.stateCode && l.address.stateCode !== home,
      supplier: (l) => l.groupName === "Sundry Creditors" && !!l.gstin && !!l.address?.stateCode && l.address.stateCode !== home,
    };
    const party = all.find(pick[c.party]);
    expect(party, c.party).toBeDefined();
    const lineLedger = await ledgerId(c.base === "purchase" || (c.base === "debit_note" && c.party === "supplier") ? "Purchase - Goods" : "Sales - Goods");
    const res = await api("POST", "/v1/vouchers", {
      voucherTypeId: await typeId(c.base),
      date: "2027-01-15",
      number: null,
      narration: c.name,
      partyLedgerId: party!.id,
      reference: null,
      status: "active",
      gstInvoice: {
        supplyType: c.supplyType,
        placeOfSupplyStateCode: c.pos,
        zeroRated: null,
        roundOff: false,
        lines: [{ ledgerId: lineLedger, stockItemId: null, batchId: null, description: "Goods", hsnSac: "8471", quantity: "1.0000", rate: "1000.0000", discount: "0.00", taxableValue: "1000.00", gstRatePct: c.rate, cessRatePct: "0.00", costCentreId: null, costAllocations: null }],
      },
    });
    expect(res.status).toBe(201);

    const g3 = (await api("GET", `/v1/reports/gstr-3b?${MONTH}`)).json;
    const o = g3.outwardSupplies;
    expect([paise(o.taxable.taxableValue), paise(o.zeroRated.taxableValue), paise(o.nilExempt.taxableValue)]).toEqual([c.a, c.b, c.c]);
    expect(paise(o.taxable.igst) + paise(o.zeroRated.igst)).toBe(c.outIgst);
    expect([paise(g3.itc.net.igst), paise(g3.itc.net.cgst)]).toEqual([c.itcIgst, c.itcCgst]);

    const g1 = (await api("GET", `/v1/reports/gstr-1?${MONTH}`)).json;
    const listed = {
      b2b: g1.b2b.flatMap((g: { invoices: { invoiceType?: string }[] }) => g.invoices.map((i) => (i.invoiceType === "SEZ" ? "b2b-sez" : "b2b"))),
      cdnr: g1.cdnr.flatMap((g: { invoices: { noteType: string }[] }) => g.invoices.map((i) => `cdnr-${i.noteType}`)),
      exp: g1.exp.map(() => "exp"),
      b2cl: g1.b2cl.map(() => "b2cl"),
      b2cs: g1.b2cs.map(() => "b2cs"),
    };
    const tables = [...listed.b2b, ...listed.cdnr, ...listed.exp, ...listed.b2cl, ...listed.b2cs];
    expect(tables).toEqual(c.table === "none" ? [] : [c.table]);
    expect(g1.nil.length > 0).toBe(c.nil);
    // Whatever its table, an outward supply counts in GSTR-1's totals exactly as in 3.1.
    expect(paise(g1.totals.taxableValue)).toBe(c.a + c.b + c.c);
    expect(paise(g1.totals.igst)).toBe(c.outIgst);
  });
});

describe("GSTR-1 and GSTR-3B over the seed", () => {
  it("agree on outward supplies, and GSTR-1 totals are the sums of its HSN rows per head", async () => {
    const g1 = (await api("GET", `/v1/reports/gstr-1?${PERIOD}`)).json;
    const g3 = (await api("GET", `/v1/reports/gstr-3b?${PERIOD}`)).json;
    for (const [head, key] of [["taxableValue", "taxableValue"], ["cgst", "cgst"], ["sgst", "sgst"], ["igst", "igst"], ["cess", "cess"]]) {
      expect(paise(g1.totals[head]), head).toBe(sum(g1.hsnSummary, key));
    }
    const o = g3.outwardSupplies;
    expect(paise(g1.totals.taxableValue)).toBe(paise(o.taxable.taxableValue) + paise(o.zeroRated.taxableValue) + paise(o.nilExempt.taxableValue));
    // The seed holds one supply of each kind the returns sort apart.
    for (const row of [o.taxable, o.zeroRated, o.nilExempt]) expect(paise(row.taxableValue)).toBeGreaterThan(0);
    expect(g1.exp.length).toBeGreaterThan(0);
    expect(g1.nil.length).toBeGreaterThan(0);
    expect(g1.b2b.some((g: { invoices: { invoiceType?: string }[] }) => g.invoices.some((i) => i.invoiceType === "SEZ"))).toBe(true);
    expect(g1.cdnr.some((g: { invoices: { noteType: string }[] }) => g.invoices.some((i) => i.noteType === "D"))).toBe(true);
    for (const head of ["igst", "cgst", "sgst", "cess"]) {
      const zeroRatedTax = head === "igst" || head === "cess" ? paise(o.zeroRated[head]) : 0;
      expect(paise(g3.netTaxPayable[head]), head).toBe(Math.max(0, paise(o.taxable[head]) + zeroRatedTax - paise(g3.itc.net[head])));
    }
  });

  it("lists as B2CL only unregistered inter-state invoices above ₹2,50,000, and keeps one in the seed", async () => {
    const g1 = (await api("GET", `/v1/reports/gstr-1?${PERIOD}`)).json;
    expect(g1.b2cl.length).toBeGreaterThanOrEqual(1);
    for (const inv of g1.b2cl) expect(paise(inv.invoiceValue)).toBeGreaterThan(B2CL_LIMIT_PAISE);
  });
});

describe("TDS/TCS summary", () => {
  it("has two deductees under 194C and a TCS collection", async () => {
    const tds = (await api("GET", `/v1/reports/tds-summary?${PERIOD}&type=tds`)).json;
    const c = tds.sections.find((s: { code: string }) => s.code === "194C");
    expect(c.deducteeCount).toBe(2);
    expect(c.deductions).toHaveLength(2);
    const tcs = (await api("GET", `/v1/reports/tds-summary?${PERIOD}&type=tcs`)).json;
    expect(tcs.sections.length).toBeGreaterThanOrEqual(1);
    expect(paise(tcs.totals.taxTotal)).toBeGreaterThan(0);
  });
});

describe("bulk GST sales control", () => {
  it("adds that many sales invoices to GSTR-1", async () => {
    const YEAR = "from=2026-04-01&to=2027-03-31";
    const before = (await api("GET", `/v1/reports/gstr-1?${YEAR}`)).json;
    const res = await api("POST", "/__control/bulk-gst-sales", { count: 25 });
    expect(res.status).toBe(200);
    const after = (await api("GET", `/v1/reports/gstr-1?${YEAR}`)).json;
    expect(after.totals.invoiceCount).toBe(before.totals.invoiceCount + 25);
    const invoices = (g: { b2b: { invoices: unknown[] }[] }) => g.b2b.reduce((n, p) => n + p.invoices.length, 0);
    expect(invoices(after)).toBe(invoices(before) + 25);
    expect((await api("POST", "/__control/bulk-gst-sales", { count: 0 })).status).toBe(422);
  });
});
