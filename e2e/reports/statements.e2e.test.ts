// Profit and loss, balance sheet and ledger statement by keyboard: a typed period matched with
// the server's figures, a group opened and a ledger's statement opened with Enter, Escape back,
// F1 to the balance sheet and F1 there opening every row of both columns; the statement's own
// keys and a ledger of more than 100 lines.
import { describe, expect, it } from "vitest";
import { LedgerStatementScreen, StatementTreesScreen } from "./reportPages";
import { reportSuite, shown } from "./reportSession";

const s = reportSuite();

function countNodes(nodes: { children: unknown[] }[]): number {
  return nodes.reduce((n, x) => n + 1 + countNodes(x.children as { children: unknown[] }[]), 0);
}

describe("profit and loss, balance sheet, ledger statement", () => {
  it("profit and loss → a ledger's statement → Escape back; F1 opens the balance sheet, whose F1 opens both columns", async () => {
    const { page } = await s.open("Profit & Loss");
    const pl = new StatementTreesScreen(page);
    await pl.heading("Profit & Loss");
    const since = await s.lastLogId();
    await pl.typePeriod("2026-04-01", "2026-11-30");
    await page.waitForFunction(() => document.body.innerText.includes("Net Profit"));
    await expect.poll(async () => (await s.requests("/v1/reports/profit-loss", since)).at(-1)?.query).toEqual({ from: "2026-04-01", to: "2026-11-30" });
    const asked = (await s.requests("/v1/reports/profit-loss", since)).pop()!;
    const answer = await s.answerTo(asked);
    const net = answer.incomeStatement;
    await page.waitForFunction((t) => document.body.innerText.replace(/\s+/g, " ").includes(t), `${shown(net.netProfit)} ${net.netDrCr === "cr" ? "Cr" : "Dr"}`);
    expect(await page.locator("main").innerText()).toContain(`Net Profit ${net.netDrCr === "cr" ? "(profit)" : "(loss)"}`);

    // Tab from the To field into the first tree (condensed: everything closed).
    await pl.tabTo("Report rows");
    const first = await pl.treeRows(0);
    expect(first.map((r) => r.split(" | ")[0])).toEqual(answer.trading.debit.map((n: { name: string }) => n.name));
    // Enter opens the closed group, a second Enter closes it, a third opens it again.
    await pl.press("Enter");
    await page.waitForFunction((n) => document.querySelectorAll('[aria-label="Report rows"]')[0].querySelectorAll("[aria-level]").length > n, first.length);
    await pl.press("Enter");
    await page.waitForFunction((n) => document.querySelectorAll('[aria-label="Report rows"]')[0].querySelectorAll("[aria-level]").length === n, first.length);
    await pl.press("ArrowRight");
    await pl.arrowTo(0, "Purchase - Goods");
    const history = await pl.historyLength();
    await pl.press("Enter");
    await pl.waitForLocation(/^#\/app\/reports\/ledger\/[^/]+$/);
    const statement = await new LedgerStatementScreen(page).waitUntilShown("Purchase - Goods");
    expect(await statement.historyLength()).toBe(history + 1);
    const rows = await statement.bodyRows();
    expect(rows[0]).toMatch(/^01-04-2026 \| Opening balance \|/);

    // Escape goes back to the profit and loss account.
    await statement.press("Escape");
    await pl.waitForLocation(/^#\/app\/reports\/profit-loss$/);
    await page.getByRole("treegrid", { name: "Report rows" }).first().waitFor();

    // F1 opens the balance sheet; F1 there switches to detailed and opens every row in both columns.
    await pl.press("F1");
    await pl.waitForLocation(/^#\/app\/reports\/balance-sheet$/);
    await pl.heading("Balance Sheet");
    await pl.trees().nth(1).waitFor();
    const bs = (await s.requests("/v1/reports/balance-sheet")).pop()!;
    const sheet = await s.answerTo(bs);
    expect([(await pl.treeRows(0)).length, (await pl.treeRows(1)).length]).toEqual([sheet.liabilities.length, sheet.assets.length]);
    await pl.press("F2");
    await pl.waitForFocus("As on date");
    await pl.press("F1"); // inside the field: switches once
    await page.getByText("Detailed ·").waitFor();
    await page.waitForFunction((n) => document.querySelectorAll('[aria-label="Report rows"]')[0].querySelectorAll("[aria-level]").length === n, countNodes(sheet.liabilities));
    expect((await pl.treeRows(1)).length).toBe(countNodes(sheet.assets));
    const total = (await pl.rows(pl.trees().nth(0))).pop();
    expect(total).toBe(`Total | ${shown(sheet.totals.liabilities)}`);
    await pl.press("F1");
    await page.getByText("Condensed ·").waitFor();
    expect((await pl.treeRows(0)).length).toBe(sheet.liabilities.length);
    // F3 goes to profit and loss; the balance sheet has no F8.
    expect(await page.getByRole("button", { name: /F8/ }).count()).toBe(0);
    await pl.press("F3");
    await pl.waitForLocation(/^#\/app\/reports\/profit-loss$/);
  });

  it("a statement: the opening line first with zeros shown, arrows and Enter open the editor, 100 lines of a longer ledger", async () => {
    const seed = await s.h.double.control.seed();
    const company = seed.tenants[0].companies[0].id;
    const bulk = await s.h.double.control.bulkVouchers(company, 130);
    const { page } = await s.open("Ledger Statement");
    const landing = new LedgerStatementScreen(page);
    await landing.heading("Ledger Statement");
    await landing.waitForFocus("Ledger");
    await landing.type("Bulk Clearing");
    await page.getByRole("option", { name: /Bulk Clearing/ }).first().waitFor();
    await landing.press("Enter");
    await landing.waitForLocation(new RegExp(`^#/app/reports/ledger/${bulk.clearingLedgerId}$`));
    const statement = await landing.waitUntilShown("Bulk Clearing");
    await page.waitForFunction(() => document.querySelectorAll("main tbody tr[data-line]").length > 0);
    const asked = (await s.requests(`/v1/reports/ledger/${bulk.clearingLedgerId}`)).pop()!;
    const answer = await s.answerTo(asked);
    expect(asked.query).toMatchObject({ limit: "100" });
    const rows = await statement.bodyRows();
    expect(rows[0]).toBe(`01-04-2026 | Opening balance |  |  |  | 0.00 Dr`);
    expect(rows).toHaveLength(1 + Math.min(100, answer.data.length));
    expect(rows.length).toBe(101);
    expect(await statement.closingRow()).toBe(`Closing |  |  | ${shown(answer.totals.debit)} | ${shown(answer.totals.credit)} | ${shown(answer.closingBalance)} ${answer.closingDrCr === "cr" ? "Cr" : "Dr"}`);

    // Line focus: the first line, arrows move it; Enter opens that voucher in the editor.
    expect(await statement.focusedLine()).toBe(0);
    await statement.press("ArrowUp", "ArrowDown", "ArrowDown");
    expect(await statement.focusedLine()).toBe(2);
    // Backspace inside a date field edits it and does not leave.
    await statement.press("F2");
    await statement.waitForFocus("From date");
    await statement.press("Backspace");
    expect(await statement.location()).toMatch(/^#\/app\/reports\/ledger\//);
    await statement.press("Escape"); // only out of the field
    expect(await statement.location()).toMatch(/^#\/app\/reports\/ledger\//);
    await statement.recordLocations();
    await statement.press("Enter");
    expect(await statement.reached(/\/edit$/)).toBe(`#/app/vouchers/${answer.data[2].voucherId}/edit`);
  });

  it("a statement opened as the first history entry goes back to the ledger search", async () => {
    const { page } = await s.open("Ledger Statement");
    const landing = new LedgerStatementScreen(page);
    await landing.waitForFocus("Ledger");
    await landing.type("Salaries");
    await page.getByRole("option", { name: /^Salaries/ }).first().waitFor();
    await landing.press("Enter");
    await landing.waitUntilShown("Salaries");
    const at = await landing.location();
    // A reload makes the statement the first entry the application knows.
    await page.goto(page.url().replace(/#.*$/, "") + at);
    await page.reload();
    const again = await new LedgerStatementScreen(page).waitUntilShown("Salaries");
    await page.waitForFunction(() => document.querySelectorAll("main tbody tr[data-line]").length > 0);
    expect((await again.bodyRows())[1]).toMatch(/^\S+ \| Salary Payable Journal \|/);
    await again.press("Escape");
    await again.waitForLocation(/^#\/app\/reports\/ledger-statement$/);
  });
});
