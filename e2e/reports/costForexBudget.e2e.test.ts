// Cost centre (F1, drill by keys, the 250-entry pager, Escape up then out), forex gain and loss
// (gain, loss and the net with its side) and budget against actual (default year, a scenario sent
// by name, an empty year, the company switch) by keyboard in Chromium.
import { describe, expect, it } from "vitest";
import { GatewayScreen } from "../support/pages";
import { BudgetScreen, CostCentreScreen, ForexScreen } from "./reportPages";
import { reportSuite, shown } from "./reportSession";

const s = reportSuite();

describe("cost centre report", () => {
  it("F1 closes and opens all, Enter drills, the pager walks 250 entries, Escape goes up and then out", async () => {
    const seed = await s.h.double.control.seed();
    await s.h.double.control.bulkVouchers(seed.tenants[0].companies[0].id, 250);
    const { page } = await s.open("Cost Centre Report");
    const cc = await new CostCentreScreen(page).waitUntilShown();
    const asked = (await s.requests("/v1/reports/cost-centre")).pop()!;
    expect(asked.query).toMatchObject({ detail: "category" });
    expect("categoryId" in asked.query).toBe(false);
    const answer = await s.answerTo(asked);
    const all = (nodes: { children: unknown[] }[]): number => nodes.reduce((n, x) => n + 1 + all(x.children as never), 0);
    // Every parent open at first.
    expect((await cc.treeRows()).length).toBe(all(answer.rows));
    await cc.press("F1");
    await page.waitForFunction((n) => document.querySelectorAll('[aria-label="Cost centres"] [aria-selected]').length === n, answer.rows.length);
    await cc.press("F1");
    await page.waitForFunction((n) => document.querySelectorAll('[aria-label="Cost centres"] [aria-selected]').length === n, all(answer.rows));

    // Reach "Bulk Centre" by keys and drill: page 1 of 3.
    await cc.press("F2");
    await cc.tabTo("Cost centres");
    await cc.arrowTo("Bulk Centre");
    await cc.press("Enter");
    await cc.heading("Bulk Centre");
    await cc.drillTable.waitFor();
    expect(await cc.pager()).toBe("Showing 1–100 of 250");
    expect(await page.getByRole("button", { name: "Previous page" }).isDisabled()).toBe(true);
    // The pager's buttons are reached by Tab.
    await cc.tabTo("Next page");
    await cc.press("Enter");
    await page.getByText("Showing 101–200 of 250").waitFor();
    await cc.press("Enter");
    await page.getByText("Showing 201–250 of 250").waitFor();
    expect(await page.getByRole("button", { name: "Next page" }).isDisabled()).toBe(true);
    const pages = (await s.requests(/^\/v1\/reports\/cost-centre\/[^/]+$/)).map((e) => e.query.page);
    expect(pages).toEqual(["1", "2", "3"]);

    // Escape goes up to the report; a second Escape leaves for the Gateway.
    await cc.press("Escape");
    await cc.waitUntilShown();
    expect(await cc.location()).toBe("#/app/reports/cost-centre");
    await cc.press("Escape");
    await new GatewayScreen(page).waitUntilShown();
  });
});

describe("forex gain and loss", () => {
  it("lists the realised gain and loss of the period with the net and its side", async () => {
    const { page } = await s.open("Forex Gain / Loss");
    const fx = await new ForexScreen(page).waitUntilShown();
    await fx.typePeriod("2026-04-01", "2026-11-30");
    await page.waitForFunction(() => document.body.innerText.includes("Rhine Maschinen GmbH"));
    const answer = await s.answerTo((await s.requests("/v1/reports/forex-gain-loss")).pop()!);
    const lines = await fx.lines();
    expect(lines).toContain("05-08-2026 | INV/26-27/0043 | Pacific Rim Traders Inc | USD 5,000.00 | 83.900000 | 3,250.00 | Gain");
    expect(lines.find((l) => l.includes("Rhine"))).toMatch(/^12-10-2026 \| JNL\/\S+ \| Rhine Maschinen GmbH \| EUR 3,000\.00 \| 91\.750000 \| 4,950\.00 \| Loss$/);
    expect(lines.some((l) => l.includes("Atlas Global LLC"))).toBe(false);
    const side = answer.totals.netDrCr === "cr" ? "gain" : "loss";
    expect(await fx.totals()).toBe(`Net ${side} | Gain ${shown(answer.totals.gain)} | Loss ${shown(answer.totals.loss)} | ${shown(answer.totals.net)}${answer.totals.netDrCr === "cr" ? "Cr" : "Dr"} | `);
    expect(side).toBe("loss");
    // Up to September only the gains are realised: a net gain.
    await fx.press("F2");
    await fx.tabTo("To date");
    await fx.typeDate("2026-09-30");
    await page.waitForFunction(() => document.body.innerText.includes("Net gain"));
    expect((await fx.lines()).some((l) => l.includes("Rhine"))).toBe(false);
    // Escape inside a field does nothing; outside it leaves.
    await fx.press("Escape");
    expect(await fx.location()).toBe("#/app/reports/forex-gain-loss");
  });
});

describe("budget against actual", () => {
  it("selects the first year, sends a scenario by name, shows an empty year, and starts afresh for another company", async () => {
    const { page, gateway } = await s.open("Budget vs Actual");
    const budget = await new BudgetScreen(page).waitUntilShown();
    await page.waitForSelector("[data-budget]");
    const years = (await s.requests(/\/financial-years$/)).pop()!;
    const first = (await s.answerTo(years)).data[0];
    expect(await budget.selected("Financial year")).toBe(first.label);
    const base = (await s.requests("/v1/reports/budget-vs-actual")).pop()!;
    expect(base.query).toEqual({ fyId: first.id });
    expect(await budget.row("Salaries Q2")).toMatch(/^LDG Salaries · Salaries Q2 \| 5,60,000\.00 ?Dr \| 5,55,000\.00 ?Dr \| 5,000\.00 \| 0\.89% \| On track$/);
    expect(await budget.row("Rent budget")).toMatch(/\| Favourable$/);
    expect(await budget.row("Sales target")).toMatch(/\| Adverse$/);

    // F2 focuses the year; Shift+Tab to the scenario; "Lean" is sent by name.
    await budget.press("F2");
    await budget.waitForFocus("Financial year");
    await budget.press("Shift+Tab");
    await budget.waitForFocus("Scenario");
    await budget.press("ArrowDown");
    await page.waitForFunction(() => document.querySelector("[data-budget]")?.getAttribute("data-budget") === "Office expenses");
    const lean = (await s.requests("/v1/reports/budget-vs-actual")).pop()!;
    expect(lean.query).toEqual({ fyId: first.id, scenario: "Lean" });
    // Escape in a select does nothing.
    await budget.press("Escape");
    expect(await budget.location()).toBe("#/app/reports/budget-vs-actual");

    // Another company: its own first year and the base scenario.
    await gateway.switchCompany("Kaveri Exports LLP");
    await page.waitForFunction(() => {
      const s = document.querySelector('[aria-label="Scenario"]') as HTMLSelectElement;
      return s && s.value === "__all__";
    });
    await page.waitForFunction(() => (document.querySelector('[aria-label="Financial year"]') as HTMLSelectElement).options.length > 0);
    const exportsYears = (await s.answerTo((await s.requests(/\/financial-years$/)).pop()!)).data;
    await page.waitForFunction((label) => {
      const s = document.querySelector('[aria-label="Financial year"]') as HTMLSelectElement;
      return s.options[s.selectedIndex]?.text === label;
    }, exportsYears[0].label);
    const after = (await s.requests("/v1/reports/budget-vs-actual")).pop()!;
    expect(after.query).toEqual({ fyId: exportsYears[0].id });
    // Its second year has no budgets: the empty card.
    await budget.press("F2", "ArrowDown");
    await budget.waitForText("No budgets to compare for this financial year. Add budgets under Masters → Budgets first.");
  });
});
