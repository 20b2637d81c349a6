// The day book by keyboard: a typed period of the seed's months (100 lines, the count and totals
// as the server sends them), the filters and the untrimmed search as sent, every status, line
// focus reset by a filter, and Enter opening the voucher.
import { describe, expect, it } from "vitest";
import { DayBookScreen } from "./reportPages";
import { reportSuite, shown } from "./reportSession";

const s = reportSuite();

describe("day book", () => {
  it("lists April to November as the server answers, filters and searches as typed, and opens a voucher with Enter", async () => {
    const { page } = await s.open("Day Book");
    const book = await new DayBookScreen(page).waitUntilShown();
    // Both dates start today, shown as DD-MM-YYYY.
    const today = await page.evaluate(() => {
      const d = new Date();
      return `${String(d.getDate()).padStart(2, "0")}-${String(d.getMonth() + 1).padStart(2, "0")}-${d.getFullYear()}`;
    });
    expect([await book.fieldValue("From date"), await book.fieldValue("To date")]).toEqual([today, today]);

    const since = await s.lastLogId();
    await book.typePeriod("2026-04-01", "2026-11-30");
    await page.waitForFunction(() => document.querySelectorAll('[aria-label="Day book"] [aria-selected]').length === 100);
    const asked = (await s.requests("/v1/reports/day-book", since)).pop()!;
    expect(asked.query).toEqual({ from: "2026-04-01", to: "2026-11-30", status: "active", limit: "100" });
    const answer = await s.answerTo(asked);
    expect(answer.summary.count).toBeGreaterThan(100);
    expect(await book.totalsRow()).toBe(`Total | ${answer.summary.count} vouchers |  |  | ${shown(answer.summary.totalDebit)} | ${shown(answer.summary.totalCredit)} | `);
    const lines = await book.lines();
    expect(lines[0]).toContain(answer.data[0].number);
    // Debit and Credit both show the voucher's amount.
    expect(lines[0]).toContain(`${shown(answer.data[0].amount)} | ${shown(answer.data[0].amount)}`);

    // The table is one keyboard stop; arrows move the line focus.
    await book.tabToTable();
    expect(await book.focusedLine()).toBe(0);
    await book.press("ArrowDown", "ArrowDown");
    expect(await book.focusedLine()).toBe(2);

    // Status "All statuses" (the last choice): sent as "all", a Status column, no totals row.
    await book.press("Shift+Tab");
    await book.waitForFocus("Status filter");
    await book.press("End");
    await page.waitForFunction(() => document.body.innerText.includes("cancelled"));
    const all = (await s.requests("/v1/reports/day-book", since)).pop()!;
    expect(all.query.status).toBe("all");
    expect((await book.lines()).some((l) => / \| cancelled \| /.test(l))).toBe(true);
    expect(await page.locator("main").getByText(/ vouchers?$/).count()).toBe(0);

    // The type filter: "Payment" sent as baseType, the focus back on the first line.
    await book.press("Shift+Tab");
    await book.waitForFocus("Voucher type filter");
    await book.press("ArrowDown");
    await page.waitForFunction(() => [...document.querySelectorAll('[aria-label="Day book"] [aria-selected]')].every((r) => r.textContent?.includes("Payment")));
    expect((await s.requests("/v1/reports/day-book", since)).pop()!.query).toMatchObject({ baseType: "payment", status: "all" });
    await book.tabToTable();
    expect(await book.focusedLine()).toBe(0);

    // The search is sent as typed, trailing blanks included; cleared, it is left out.
    await book.press("F2", "ArrowLeft", "ArrowLeft", "Shift+Tab");
    await book.waitForFocus("Search vouchers");
    await book.type("rent  ");
    await page.waitForFunction(() => document.querySelectorAll('[aria-label="Day book"] [aria-selected]').length > 0 && [...document.querySelectorAll('[aria-label="Day book"] [aria-selected]')].every((r) => /rent/i.test(r.textContent ?? "")));
    const searched = (await s.requests("/v1/reports/day-book", since)).map((e) => e.query.q);
    expect(searched).toContain("rent  ");
    for (let i = 0; i < 6; i++) await book.press("Backspace");
    await expect.poll(async () => "q" in (await s.requests("/v1/reports/day-book", since)).pop()!.query).toBe(false);

    // Enter on the focused line opens the voucher's page.
    await book.tabToTable();
    await book.recordLocations();
    await book.press("ArrowDown", "Enter");
    const lastAnswer = await s.answerTo((await s.requests("/v1/reports/day-book", since)).pop()!);
    expect(await book.reached(/^#\/app\/vouchers\//)).toBe(`#/app/vouchers/${lastAnswer.data[1].id}`);
  });

  it("counts one voucher in the singular and offers Print only on GST lines", async () => {
    const { page } = await s.open("Day Book");
    const book = await new DayBookScreen(page).waitUntilShown();
    await book.typePeriod("2026-06-19", "2026-06-19");
    await page.waitForFunction(() => document.querySelectorAll('[aria-label="Day book"] [aria-selected]').length > 0);
    const answer = await s.answerTo((await s.requests("/v1/reports/day-book")).pop()!);
    const count = answer.summary.count as number;
    expect(await book.totalsRow()).toContain(`| ${count} voucher${count === 1 ? "" : "s"} |`);
    for (const line of answer.data as { number: string; baseType: string }[]) {
      expect(await page.getByRole("button", { name: `Edit ${line.number}` }).count()).toBe(1);
      const gst = ["sales", "purchase", "credit_note", "debit_note"].includes(line.baseType);
      expect(await page.getByRole("button", { name: `Print ${line.number}` }).count()).toBe(gst ? 1 : 0);
    }
  });
});
