// Outstanding by keyboard: R and P switch sides (not inside the date field), bucket colours by
// position, a party's bills, the party name opening its statement, and an earlier as-on date
// re-ageing the same bills.
import { describe, expect, it } from "vitest";
import { LedgerStatementScreen, OutstandingScreen } from "./reportPages";
import { reportSuite, shown } from "./reportSession";

const s = reportSuite();

/** The outstanding request for an as-on date, once the double has answered it. */
async function askedFor(asOn: string, since: number) {
  for (let i = 0; i < 100; i++) {
    const hit = (await s.requests("/v1/reports/outstanding", since)).find((e) => e.query.asOn === asOn);
    if (hit) return hit;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no request for ${asOn}`);
}

describe("outstanding", () => {
  it("switches sides with R and P, colours the buckets, shows bills, re-ages on an earlier date and opens a party's statement", async () => {
    const { page } = await s.open("Outstanding");
    const os = await new OutstandingScreen(page).waitUntilShown();
    await page.waitForSelector("[data-party]");
    const since = await s.lastLogId();
    await os.press("p");
    await page.getByText("Bill-wise payables to Sundry Creditors", { exact: false }).waitFor();
    await os.press("Shift+R");
    await page.getByText("Bill-wise receivables from Sundry Debtors", { exact: false }).waitFor();
    await os.press("F4");
    await page.getByText("Bill-wise payables to Sundry Creditors", { exact: false }).waitFor();
    await os.press("Control+r"); // modifiers are not looked at
    await page.getByText("Bill-wise receivables from Sundry Debtors", { exact: false }).waitFor();
    const sides = (await s.requests("/v1/reports/outstanding", since)).map((e) => e.query.type);
    expect(sides.slice(0, 2)).toEqual(["payable", "receivable"]);

    // P typed inside the date field does not switch.
    await os.press("F2");
    await os.waitForFocus("As on date");
    await os.press("p");
    expect(await os.sideLine()).toMatch(/^Bill-wise receivables/);

    // As on 30 September: the request and the figures are the server's.
    await os.typeDate("2026-09-30");
    await page.waitForFunction(() => document.body.innerText.includes("as on 30-09-2026"));
    const asked = await askedFor("2026-09-30", since);
    expect(asked.query).toEqual({ type: "receivable", asOn: "2026-09-30", limit: "100" });
    const answer = await s.answerTo(asked);
    const party = answer.data.find((p: { buckets: string[] }) => p.buckets.filter((b) => Number(b) > 0).length >= 2) ?? answer.data[0];
    await page.waitForFunction((name) => !!document.querySelector(`[data-party="${name}"]`), party.partyName);
    const tones = await os.bucketTones(party.partyName);
    expect(tones).toEqual(
      party.buckets.map((b: string, i: number) => (Number(b) === 0 ? "muted-foreground" : i === 0 ? "foreground" : i === 1 ? "warning" : "overdue")),
    );
    expect(await os.partyRow(party.partyName)).toBe(
      [party.partyName, ...party.buckets.map((b: string) => (Number(b) === 0 ? "—" : shown(b))), shown(party.total)].join(" "),
    );
    // A click on the row shows the bills, as the server aged them on that date.
    await os.party(party.partyName).click({ position: { x: 600, y: 10 } });
    const bills = await os.bills(party.partyName);
    expect(bills).toHaveLength(party.bills.length);
    const b0 = party.bills[0];
    const dmy = (iso: string) => iso.split("-").reverse().join("-");
    expect(bills[0]).toBe([b0.refName, dmy(b0.date), b0.dueDate ? dmy(b0.dueDate) : "—", b0.overdueDays > 0 ? `${b0.overdueDays}d` : "—", shown(b0.pending)].join(" | "));

    // The same party a month later: its first bill has aged by 30 days more (or been settled).
    await os.press("F2");
    await os.typeDate("2026-10-30");
    await page.waitForFunction(() => document.body.innerText.includes("as on 30-10-2026"));
    const later = await s.answerTo(await askedFor("2026-10-30", since));
    const same = later.data.find((p: { partyLedgerId: string }) => p.partyLedgerId === party.partyLedgerId);
    const bill = same?.bills.find((b: { refName: string }) => b.refName === b0.refName);
    if (bill) expect(bill.overdueDays).toBe(b0.overdueDays + 30);

    // The party's name opens its statement without toggling the row.
    await os.press("Escape");
    const name = page.locator(`[data-party="${party.partyName}"] button`);
    await name.focus();
    await os.press("Enter");
    await os.waitForLocation(new RegExp(`^#/app/reports/ledger/${party.partyLedgerId}$`));
    await new LedgerStatementScreen(page).waitUntilShown(party.partyName);
  });
});
