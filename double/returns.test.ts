// @vitest-environment node
// The returns and TDS/TCS figures the return screens rely on: GSTR-1 and GSTR-3B agree on what is an
// outward supply, GSTR-1's totals are the sums of its HSN rows, B2CL starts above ₹2,50,000, and the
// seed holds TDS under two deductees of one section and a TCS collection.
import { describe, expect, it } from "vitest";
import { doubleSuite } from "./test-client";
import { B2CL_LIMIT_PAISE } from "./routes/reports";

const d = doubleSuite({ signedIn: true });
const { api } = d;
const PERIOD = "from=2026-04-01&to=2026-11-30";

const paise = (text: string) => Math.round(Number(text) * 100);
const sum = (rows: Record<string, string>[], key: string) => rows.reduce((t, r) => t + paise(r[key]), 0);

describe("GSTR-1 and GSTR-3B", () => {
  it("agree on outward taxable value, and GSTR-1 totals are the sums of its HSN rows per head", async () => {
    const g1 = (await api("GET", `/v1/reports/gstr-1?${PERIOD}`)).json;
    const g3 = (await api("GET", `/v1/reports/gstr-3b?${PERIOD}`)).json;
    for (const [head, key] of [["taxableValue", "taxableValue"], ["cgst", "cgst"], ["sgst", "sgst"], ["igst", "igst"], ["cess", "cess"]]) {
      expect(paise(g1.totals[head]), head).toBe(sum(g1.hsnSummary, key));
    }
    const o = g3.outwardSupplies;
    expect(paise(g1.totals.taxableValue)).toBe(paise(o.taxable.taxableValue) + paise(o.zeroRated.taxableValue) + paise(o.nilExempt.taxableValue));
    // Debit notes to suppliers are purchase returns, not outward supplies.
    for (const group of g1.cdnr) for (const inv of group.invoices) expect(inv.noteType).toBe("C");
    for (const head of ["igst", "cgst", "sgst", "cess"]) {
      expect(paise(g3.netTaxPayable[head]), head).toBe(Math.max(0, paise(o.taxable[head]) - paise(g3.itc.net[head])));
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
