// The trial balance by keyboard in Chromium against the double (answering in about 200 ms):
// opened with T from the Gateway, a typed period compared with the server's own answer, the
// tree walked with arrows, a ledger drilled into and left again, the level switched with F1
// from inside a field, Backspace editing a date, Escape leaving one step at a time.
import { beforeEach, describe, expect, it } from "vitest";
import { call } from "../../double/test-client";
import { harnessForFile } from "../support/fileHarness";
import { TrialBalanceScreen } from "./reportPages";

const h = harnessForFile();

beforeEach(async () => {
  await h().double.control.fault("GET /v1/reports/**", { delayMs: 200 });
});

async function reportRequests(path: string, since = 0) {
  return (await h().double.control.log(since)).filter((e) => e.method === "GET" && e.path === path);
}

async function openTrialBalance() {
  const session = await h().openSignedIn();
  const tb = new TrialBalanceScreen(session.gateway.page);
  await tb.press("t");
  await tb.waitUntilShown();
  return { ...session, tb };
}

describe("trial balance", () => {
  it("shows the typed period as the server computes it, walks the tree by keys and drills into a ledger and back", async () => {
    const { tb, page } = await openTrialBalance();
    expect(await tb.location()).toBe("#/app/reports/trial-balance");
    // Nothing chosen yet: the From field shows the period the server used.
    await page.waitForFunction(() => (document.getElementById("tb-from") as HTMLInputElement).value !== "");
    expect(await tb.fieldValue("From date")).toBe("01-04-2026");

    await tb.typePeriod("2026-04-01", "2026-11-30");
    await tb.press("Escape"); // out of the field
    await page.waitForFunction(() => (document.querySelector('[aria-label="To date"]') as HTMLInputElement).value === "30-11-2026");
    const asked = await reportRequests("/v1/reports/trial-balance");
    const last = asked[asked.length - 1];
    expect(last.query).toMatchObject({ from: "2026-04-01", to: "2026-11-30", detail: "ledger" });
    const answer = (await call(h().double.url, "GET", `/v1/reports/trial-balance?${last.search}`, {
      headers: { authorization: last.headers.authorization },
      company: last.headers["x-company-id"],
    })).json;
    const fmt = (s: string) => new Intl.NumberFormat("en-IN", { minimumFractionDigits: 2 }).format(Number(s));
    await page.waitForFunction((t) => document.body.innerText.includes(t), fmt(answer.totals.debit));
    expect(await tb.totalsRow()).toBe(`Total | ${fmt(answer.totals.debit)} | ${fmt(answer.totals.credit)}`);
    expect(answer.isBalanced).toBe(true);

    // First expansion: the top level open, one level of children visible, the first row focused.
    const rows = await tb.treeRows();
    expect(rows[0]).toMatch(/^Capital Account \|/);
    expect(await tb.focusedRow()).toBe(rows[0]);
    // ArrowUp at the top stays; ArrowDown moves one row.
    await tb.press("ArrowUp");
    expect(await tb.focusedRow()).toBe(rows[0]);
    await tb.press("ArrowDown");
    expect(await tb.focusedRow()).toMatch(/^Share Capital \|/);

    // A closed group opens with ArrowRight and closes with ArrowLeft.
    await tb.arrowTo("Bank OD A/c");
    const before = (await tb.treeRows()).length;
    await tb.press("ArrowRight");
    await page.waitForFunction((n) => document.querySelectorAll('[role="treegrid"] [aria-level]').length === n + 1, before);
    await tb.press("ArrowDown");
    expect(await tb.focusedRow()).toMatch(/^SBI Cash Credit \| — \| 2,50,000\.00$/);

    // Enter drills: one history entry, the name in the URL and the breadcrumb.
    const length = await tb.historyLength();
    const drill = await tb.drill();
    const drilledAt = new URLSearchParams((await tb.location()).split("?")[1]);
    expect([...drilledAt.keys()]).toEqual(["ledger", "ledgerName"]);
    expect(drilledAt.get("ledgerName")).toBe("SBI Cash Credit");
    expect(await tb.historyLength()).toBe(length + 1);
    expect(await tb.breadcrumb()).toMatch(/^Trial Balance SBI Cash Credit Ledger-wise · F1 toggles · Esc up one level$/);
    expect(await drill.header()).toMatch(/^SBI Cash Credit Bank OD A\/c Opening 2,50,000\.00 Cr$/);
    const drillAsk = (await reportRequests(`/v1/reports/ledger/${drilledAt.get("ledger")}`)).pop()!;
    expect(drillAsk.query).toEqual({ from: "2026-04-01", to: "2026-11-30", limit: "100" });
    await tb.waitForText("No vouchers touch this ledger in the period.");

    // Escape goes up, replacing the drill: Back afterwards does not return to it.
    await tb.press("Escape");
    await tb.waitUntilShown();
    expect(await tb.location()).toBe("#/app/reports/trial-balance");
    expect(await tb.historyLength()).toBe(length + 1);
    // The tree shows afresh: top level open, first row focused, the period kept.
    expect(await tb.focusedRow()).toMatch(/^Capital Account \|/);
    expect(await tb.fieldValue("To date")).toBe("30-11-2026");
    await page.goBack();
    await tb.waitUntilShown();
    expect(await tb.location()).toBe("#/app/reports/trial-balance");
  });

  it("a from date typed as digits asks only for the whole date and keeps what is typed, also when the first answer comes mid-date", async () => {
    const { gateway, page } = await h().openSignedIn();
    const tb = new TrialBalanceScreen(page);
    const since = await h().lastLogId();
    // Opened and typed at once: the first answer (no from date) arrives between the digits.
    await gateway.page.keyboard.press("t");
    await tb.heading("Trial Balance");
    await tb.press("F2");
    await tb.type("15052026");
    await page.waitForFunction(() => !document.body.innerText.includes("Loading trial balance…"));
    await tb.waitUntilShown();
    expect(await tb.fieldValue("From date")).toBe("15-05-2026");
    const asked = (await reportRequests("/v1/reports/trial-balance", since)).map((e) => e.query.from ?? "none");
    expect(asked.every((from) => from === "none" || from === "2026-05-15")).toBe(true);
    expect(asked[asked.length - 1]).toBe("2026-05-15");

    // Half a date: no request, the box keeps the digits, the figures of 15-05-2026 stay.
    const figures = await tb.totalsRow();
    const before = await h().lastLogId();
    await tb.press("End", "Shift+Home");
    await tb.type("0106");
    expect(await tb.fieldValue("From date")).toBe("01-06");
    // A pause that proves nothing is asked for a half-typed date.
    await page.waitForTimeout(400);
    expect(await reportRequests("/v1/reports/trial-balance", before)).toEqual([]);
    expect(await tb.totalsRow()).toBe(figures);
    await tb.type("2026");
    await tb.waitUntilShown();
    await page.waitForFunction(() => !document.body.innerText.includes("Loading trial balance…"));
    expect((await reportRequests("/v1/reports/trial-balance", before)).map((e) => e.query.from)).toEqual(["2026-06-01"]);
    expect(await tb.fieldValue("From date")).toBe("01-06-2026");

    // Left half typed, the box shows the period in force again.
    await tb.press("End", "Backspace", "Backspace", "Escape");
    expect(await tb.fieldValue("From date")).toBe("01-06-2026");
  });

  it("F2 at once, the first answer's period landing before the first digit: the typed date replaces it and is asked for", async () => {
    const { gateway, page } = await h().openSignedIn();
    const tb = new TrialBalanceScreen(page);
    const since = await h().lastLogId();
    await gateway.page.keyboard.press("t");
    await tb.heading("Trial Balance");
    await tb.press("F2");
    await tb.waitForFocus("From date");
    // The user has not typed yet when the answer shows the period the server used.
    await page.waitForFunction(() => (document.getElementById("tb-from") as HTMLInputElement).value === "01-04-2026");
    await tb.type("15052026");
    expect(await tb.fieldValue("From date")).toBe("15-05-2026");
    await expect
      .poll(async () => (await reportRequests("/v1/reports/trial-balance", since)).map((e) => e.query.from ?? "none"))
      .toEqual(["none", "2026-05-15"]);
    await page.waitForFunction(() => !document.body.innerText.includes("Loading trial balance…"));
    expect(await tb.fieldValue("From date")).toBe("15-05-2026");
  });

  it("F1 inside the From field switches the level once; Backspace edits a date; Escape blurs, then leaves", async () => {
    const { tb, page } = await openTrialBalance();
    const since = await h().lastLogId();
    await tb.press("F2");
    await tb.waitForFocus("From date");
    await tb.press("F1");
    await tb.waitForLevel("Group-wise");
    await page.getByRole("button", { name: "Detailed" }).waitFor();
    await page.waitForFunction(() => !document.body.innerText.includes("Loading trial balance…"));
    const asked = await reportRequests("/v1/reports/trial-balance", since);
    expect(asked.map((e) => e.query.detail)).toEqual(["group"]);
    // Condensed: groups only.
    expect((await tb.treeRows()).some((r) => r.startsWith("Share Capital"))).toBe(false);
    expect(await tb.focusedLabel()).toBe("From date");

    // Backspace in the To field clears it (entering selected its text): the to date is left out, the screen stays.
    await tb.tabTo("To date");
    await tb.press("Backspace");
    await page.waitForFunction(() => (document.querySelector('[aria-label="To date"]') as HTMLInputElement).value === "");
    await expect.poll(async () => (await reportRequests("/v1/reports/trial-balance", since)).at(-1)?.query).toEqual({ detail: "group" });
    expect(await tb.location()).toBe("#/app/reports/trial-balance");

    // Escape takes the focus out of the field; a second Escape leaves for the Gateway.
    await tb.press("Escape");
    expect(await tb.focusedLabel()).not.toBe("To date");
    expect(await tb.location()).toBe("#/app/reports/trial-balance");
    await tb.press("Escape");
    await tb.waitForLocation(/^#\/app$/);
  });

  it("F1 in the drill switches the level, which the tree shows on return; the palette's ledger link opens the drill", async () => {
    const { tb, page, gateway } = await openTrialBalance();
    const palette = await gateway.openPalette();
    await palette.type("Salaries");
    await palette.waitForLedgers();
    for (let i = 0; i < 10 && !/^Salaries/.test(await palette.highlighted()); i++) await tb.press("ArrowDown");
    await tb.press("Enter");
    await tb.waitForLocation(/ledgerName=Salaries$/);
    const drill = new (await import("./reportPages")).LedgerDrillModel(page);
    await drill.waitUntilShown();
    expect(await drill.header()).toMatch(/^Salaries Indirect Expenses Opening 0\.00 Dr$/);
    await tb.press("F1");
    await tb.waitForLevel("Group-wise");
    await tb.press("Backspace");
    await tb.waitUntilShown();
    expect(await tb.level()).toBe("Group-wise");
    expect(await tb.location()).toBe("#/app/reports/trial-balance");
  });
});
