// @vitest-environment node
// The report figures the screens rely on: realised forex (first in, first out, at the settling
// day's rate), the budget verdict's 5 % band, opening bills dated from the books' start, and the
// bulk journals used by large-list tests and the benchmark.
import { describe, expect, it } from "vitest";
import { doubleSuite } from "./test-client";
import { budgetVerdict } from "./routes/reports";

const d = doubleSuite({ signedIn: true });
const { api, ledgerId, typeId } = d;

async function receive(party: string, date: string, amount: string) {
  const res = await api("POST", "/v1/vouchers", {
    voucherTypeId: await typeId("receipt"),
    date,
    number: null,
    narration: "Collection",
    partyLedgerId: party,
    reference: null,
    status: "active",
    entries: [
      { ledgerId: await ledgerId("HDFC Bank Current A/c"), amount, drCr: "dr", narration: null, costCentreId: null, costAllocations: null },
      { ledgerId: party, amount, drCr: "cr", narration: null, costCentreId: null, costAllocations: null },
    ],
  });
  expect(res.status).toBe(201);
}

const forex = async (from: string, to: string) => (await api("GET", `/v1/reports/forex-gain-loss?from=${from}&to=${to}`)).json;

describe("forex gain and loss", () => {
  it("counts a foreign bill once settled, at the settling day's rate; an open bill never", async () => {
    const report = await forex("2026-04-01", "2026-12-17");
    const byParty = Object.fromEntries(report.rows.map((r: { partyName: string }) => [r.partyName, r]));
    expect(byParty["Pacific Rim Traders Inc"]).toMatchObject({
      date: "2026-08-05", currencyCode: "USD", fcAmount: "5000.00", settleRate: "83.900000", glAmount: "3250.00", type: "gain",
    });
    expect(byParty["Rhine Maschinen GmbH"]).toMatchObject({
      date: "2026-10-12", currencyCode: "EUR", fcAmount: "3000.00", settleRate: "91.750000", glAmount: "4950.00", type: "loss",
    });
    expect(byParty["Atlas Global LLC"]).toBeUndefined();
    // The totals are the rows' own sums, the net with its side.
    const paise = (s: string) => Math.round(Number(s) * 100);
    const gain = report.rows.filter((r: { type: string }) => r.type === "gain").reduce((s: number, r: { glAmount: string }) => s + paise(r.glAmount), 0);
    const loss = report.rows.filter((r: { type: string }) => r.type === "loss").reduce((s: number, r: { glAmount: string }) => s + paise(r.glAmount), 0);
    expect([paise(report.totals.gain), paise(report.totals.loss)]).toEqual([gain, loss]);
    expect(report.totals).toMatchObject({ net: (Math.abs(gain - loss) / 100).toFixed(2), netDrCr: gain >= loss ? "cr" : "dr" });
    // A period that ends before the settlement shows nothing of it.
    const before = await forex("2026-04-01", "2026-08-04");
    expect(before.rows.map((r: { partyName: string }) => r.partyName)).not.toContain("Pacific Rim Traders Inc");
    const after = await forex("2026-08-06", "2026-12-17");
    expect(after.rows.map((r: { partyName: string }) => r.partyName)).not.toContain("Pacific Rim Traders Inc");
  });

  it("a part payment realises nothing; the payment that completes the bill realises it at its own day's rate", async () => {
    const atlas = await ledgerId("Atlas Global LLC");
    await receive(atlas, "2026-11-20", "100000.00");
    expect((await forex("2026-04-01", "2026-12-17")).rows.some((r: { partyName: string }) => r.partyName === "Atlas Global LLC")).toBe(false);
    await receive(atlas, "2026-12-01", "68900.00");
    const row = (await forex("2026-04-01", "2026-12-17")).rows.find((r: { partyName: string }) => r.partyName === "Atlas Global LLC");
    // USD 2,000 invoiced at 84.45 and settled while 84.45 still holds: no difference, shown as a zero gain.
    expect(row).toMatchObject({ date: "2026-12-01", settleRate: "84.450000", glAmount: "0.00", type: "gain" });
  });
});

describe("budget against actual", () => {
  it.each([
    [0, 100000, "on_track"],
    [5000, 100000, "on_track"],
    [-5000, 100000, "on_track"],
    [5001, 100000, "over"],
    [-5001, 100000, "under"],
    [1, 0, "over"],
  ])("variance %i on a budget of %i paise reads %s", (variance, budget, verdict) => {
    expect(budgetVerdict(variance, budget)).toBe(verdict);
  });

  it("a budget within 5 % of its actual is on track", async () => {
    const res = await api("GET", "/v1/reports/budget-vs-actual");
    const row = res.json.rows.find((r: { name: string }) => r.name === "Salaries Q2");
    expect(row).toMatchObject({ budget: "560000.00", actual: "555000.00", variance: "5000.00", status: "on_track" });
  });
});

describe("outstanding", () => {
  it("dates opening-balance bills at the earliest year's start", async () => {
    const me = await api("GET", "/v1/auth/me");
    const exportsId = me.json.companies.find((c: { name: string }) => c.name === "Kaveri Exports LLP").id;
    d.company = exportsId;
    const res = await api("GET", "/v1/reports/outstanding?type=receivable&asOn=2026-12-17");
    const openings = res.json.data.flatMap((p: { bills: { refName: string; date: string; overdueDays: number }[] }) =>
      p.bills.filter((b) => b.refName === "Opening balance"),
    );
    expect(openings.length).toBeGreaterThan(0);
    for (const bill of openings) expect(bill.date).toBe("2025-04-01");
  });
});

describe("bulk vouchers", () => {
  it("posts balanced journals: one ledger each in the trial balance, one clearing statement, one cost centre", async () => {
    const made = await d.control.bulkVouchers(d.company, 250);
    expect(made.created).toBe(250);
    const tb = (await api("GET", "/v1/reports/trial-balance?detail=ledger")).json;
    expect(tb.isBalanced).toBe(true);
    const names: string[] = [];
    const walk = (nodes: { name: string; children: unknown[] }[]) => nodes.forEach((n) => (names.push(n.name), walk(n.children as never)));
    walk(tb.rows);
    expect(names.filter((n) => n.startsWith("Bulk Expense "))).toHaveLength(250);

    const statement = (await api("GET", `/v1/reports/ledger/${made.clearingLedgerId}?limit=100`)).json;
    expect(statement.data).toHaveLength(100);
    const sum = Array.from({ length: 250 }, (_, i) => 100000 + (i + 1) * 37).reduce((a, b) => a + b, 0);
    expect(statement.totals.credit).toBe((sum / 100).toFixed(2));

    const drill = (await api("GET", `/v1/reports/cost-centre/${made.costCentreId}?page=3&limit=100`)).json;
    expect(drill.meta).toMatchObject({ page: 3, limit: 100, total: 250, totalPages: 3 });
    expect(drill.data).toHaveLength(50);
  });
});
