// Cost categories, currencies with their rates, budgets and TDS/TCS sections, by keyboard in
// Chromium against a late double.
import { describe, expect, it } from "vitest";
import { BudgetsScreen, CostCategoriesScreen, CurrenciesScreen, TdsSectionsScreen } from "./masterScreens";
import { RESTRICTED, answerWith, failLoads, healLoads, lastLogId, masterHarness, requests, signIn } from "./support";

const { h } = masterHarness();
const SHOTS = "/tmp/qv-masters";

const bodies = async (since: number, method: string, path: RegExp) =>
  (await requests(h(), since, method, path)).map((r) => JSON.parse(r.body || "null"));

describe("cost categories", () => {
  it("starts a new category with revenue ticked, edits with all three fields and reports IN_USE", async () => {
    const screen = await CostCategoriesScreen.open(await signIn(h()));
    await screen.page.getByRole("cell", { name: "Primary Cost Category", exact: true }).waitFor();
    const since = await lastLogId(h());
    await screen.pressNew();
    const dialog = await screen.waitForDialog("Create category");
    expect(await dialog.getByRole("checkbox", { name: "Allocate revenue items" }).isChecked()).toBe(true);
    expect(await dialog.getByRole("checkbox", { name: "Allocate non-revenue items" }).isChecked()).toBe(false);
    await screen.type("Region");
    await screen.submit();
    expect(await screen.toast("success", "Category created")).toBe("Category created");
    await screen.page.getByRole("cell", { name: "Region", exact: true }).waitFor();

    await screen.tabTo("Edit Region");
    await screen.press("Enter");
    await screen.waitForDialog("Edit category");
    await screen.press("Tab");
    await screen.press("Tab");
    await screen.press("Space"); // non-revenue on
    await screen.tabTo("Save changes");
    await screen.press("Enter");
    expect(await screen.toast("success", "Category updated")).toBe("Category updated");
    expect(await bodies(since, "POST", /^\/v1\/cost-categories$/)).toEqual([{ name: "Region", allocateRevenue: true, allocateNonRevenue: false }]);
    expect(await bodies(since, "PATCH", /^\/v1\/cost-categories\//)).toEqual([{ name: "Region", allocateRevenue: true, allocateNonRevenue: true }]);
    await screen.page.getByRole("row", { name: /Region revenue non-revenue/ }).waitFor();

    // The double keeps at least one category: deleting all but the last is allowed, the last is IN_USE.
    for (const name of ["Region", "Projects"]) {
      await screen.deleteRow(`Delete ${name}`, "ok");
      await screen.page.getByRole("cell", { name, exact: true }).waitFor({ state: "detached" });
    }
    expect(await screen.deleteRow("Delete Primary Cost Category", "ok")).toBe("Delete category 'Primary Cost Category'?");
    expect(await screen.toast("error", "A cost centre still uses this category — reassign it first.")).toBe("A cost centre still uses this category — reassign it first.");
  });
});

describe("currencies and exchange rates", () => {
  it("adds AED typed in lower case, refuses a two-letter code, and adds a rate by keyboard", async () => {
    const screen = await CurrenciesScreen.open(await signIn(h()));
    await screen.page.getByText("US Dollar", { exact: true }).waitFor();
    const since = await lastLogId(h());
    await screen.pressNew();
    const dialog = await screen.waitForDialog("Add currency");
    await screen.type("US");
    await screen.press("Tab");
    await screen.press("Tab");
    await screen.type("Something");
    await screen.submit();
    expect(await screen.errorText()).toBe("Enter a 3-letter ISO currency code (e.g. USD).");
    await screen.tabTo("Cancel");
    await screen.press("Enter");
    await screen.waitForNoDialog();

    await screen.pressNew();
    await screen.waitForDialog("Add currency");
    await screen.type("aed");
    expect(await screen.dialog().getByLabel("ISO code").inputValue()).toBe("AED");
    await screen.press("Tab");
    await screen.press("Tab");
    await screen.type("UAE Dirham");
    await screen.press("Tab");
    await screen.press("Backspace");
    await screen.type("0x3");
    await screen.submit();
    expect(await screen.toast("success", "Currency added")).toBe("Currency added");
    void dialog;
    expect(await bodies(since, "POST", /^\/v1\/currencies$/)).toEqual([{ code: "AED", name: "UAE Dirham", symbol: null, decimalPlaces: 3 }]);

    // Rates of USD: open with the toggle, type the rate, Enter adds.
    await screen.tabTo("Show rates");
    await screen.press("Enter");
    await screen.rates("USD").waitFor();
    // The effective date as DD-MM-YYYY digits (entering the box selected today's date).
    await screen.tabTo("Effective date");
    await screen.type("15112026");
    await screen.tabTo("USD rate in INR");
    await screen.type("0.0000004");
    await screen.press("Enter");
    expect(await screen.errorText(screen.main())).toBe("Enter a valid rate (e.g. 83.25).");
    await screen.press("Control+a");
    await screen.type("83.25");
    await screen.press("Enter");
    expect(await screen.toast("success", "Rate saved for USD")).toBe("Rate saved for USD");
    const rates = await bodies(since, "POST", /^\/v1\/currencies\/[^/]+\/rates$/);
    expect(rates).toHaveLength(1);
    expect(rates[0].rate).toBe("83.250000");
    expect(rates[0].rateDate).toBe("2026-11-15");
    // The same date again: the server's own message under the field.
    await screen.type("84");
    await screen.press("Enter");
    expect(await screen.errorText(screen.main())).toBe("A rate for that date already exists");
    await screen.page.screenshot({ path: `${SHOTS}/currencies-rates.png` });
  });

  it("lets a restricted user try a rate and shows the server's refusal; no edit or delete buttons", async () => {
    const screen = await CurrenciesScreen.open(await signIn(h(), RESTRICTED));
    await screen.page.getByText("US Dollar", { exact: true }).waitFor();
    expect(await screen.hasButton("New currency Alt+N")).toBe(false);
    expect(await screen.rowButtonUsable("Edit USD")).toBe(false);
    expect(await screen.rowButtonUsable("Delete USD")).toBe(false);
    // The base currency has neither a rates toggle nor a delete button.
    expect(await screen.main().getByRole("row", { name: /INR/ }).getByRole("button", { name: "Rates" }).count()).toBe(0);
    await screen.tabTo("Show rates");
    await screen.press("Enter");
    await screen.tabTo("USD rate in INR");
    await screen.type("83.5");
    await screen.press("Enter");
    expect(await screen.errorText(screen.main())).toBe("You do not have permission to change masters");
  });

  it("shows a failed load with Retry, which then loads", async () => {
    const gateway = await signIn(h());
    await failLoads(h(), "GET /v1/currencies");
    const screen = await CurrenciesScreen.open(gateway);
    expect(await screen.failureText()).toMatch(/^Could not load the [A-Za-z /&-]+\. The books are being closed$/);
    await healLoads(h());
    await screen.retry();
    await screen.page.getByText("US Dollar", { exact: true }).waitFor();
  });
});

describe("budgets", () => {
  it("creates group and ledger budgets, empties the target on a type switch, reports CONFLICT and edits without year or target", async () => {
    const screen = await BudgetsScreen.open(await signIn(h()));
    await screen.page.getByRole("cell", { name: "Rent budget", exact: true }).waitFor();
    const since = await lastLogId(h());

    await screen.pressNew();
    await screen.waitForDialog("New budget");
    await screen.type("Indirect plan");
    await screen.tabTo("Target group");
    await screen.chooseByTyping("Indirect E");
    await screen.tabTo("Planned ₹");
    await screen.type("250000");
    await screen.submit();
    expect(await screen.toast("success", "Budget created")).toBe("Budget created");

    await screen.pressNew();
    await screen.waitForDialog("New budget");
    await screen.type("Rent again");
    await screen.tabTo("Target group");
    await screen.chooseByTyping("Indirect E");
    await screen.press("Shift+Tab");
    await screen.chooseByTyping("L"); // Ledger: the chosen group is dropped
    await screen.tabTo("Planned ₹");
    await screen.type("1000");
    await screen.submit();
    expect(await screen.errorText()).toBe("Select the ledger to budget.");
    await screen.tabTo("Target ledger", { back: true });
    await screen.type("Rent");
    await screen.page.getByRole("option", { name: /^Rent/ }).first().waitFor();
    // Down to the hit named exactly Rent (other names hold the word too).
    const highlighted = screen.page.locator('[role="option"][aria-selected="true"] span').first();
    for (let i = 0; i < 10 && (await highlighted.textContent()) !== "Rent"; i++) await screen.press("ArrowDown");
    await screen.press("Enter");
    expect(await screen.dialog().getByLabel("Target ledger").inputValue()).toBe("Rent");
    await screen.tabTo("Planned ₹");
    await screen.submit();
    expect(await screen.errorText()).toBe("A budget already exists for this target, period and scenario.");
    await screen.press("Escape");
    await screen.waitForNoDialog();

    const created = await bodies(since, "POST", /^\/v1\/budgets$/);
    expect(Object.keys(created[0])).toEqual(["name", "financialYearId", "targetType", "targetId", "period", "scenario", "amount", "drCr"]);
    expect(created[0]).toMatchObject({ name: "Indirect plan", targetType: "group", period: "year", scenario: null, amount: "250000.00", drCr: "cr" });
    expect(created[1]).toMatchObject({ name: "Rent again", targetType: "ledger", amount: "1000.00" });

    await screen.page.getByRole("cell", { name: "Indirect plan", exact: true }).waitFor();
    await screen.tabTo("Edit Indirect plan");
    await screen.press("Enter");
    await screen.waitForDialog("Edit budget");
    await screen.tabTo("Planned ₹");
    await screen.press("Control+a");
    await screen.type("300000");
    await screen.submit();
    expect(await screen.toast("success", "Budget updated")).toBe("Budget updated");
    const [update] = await bodies(since, "PATCH", /^\/v1\/budgets\//);
    expect(update).toEqual({ name: "Indirect plan", amount: "300000.00", drCr: "cr", period: "year", scenario: null });
    await screen.page.screenshot({ path: `${SHOTS}/budgets.png` });
  });

  it("resets the year filter to the new company's first year on a company switch", async () => {
    const gateway = await signIn(h());
    const screen = await BudgetsScreen.open(gateway);
    await screen.page.getByRole("cell", { name: "Rent budget", exact: true }).waitFor();
    const before = await screen.yearFilter().inputValue();
    await gateway.switchCompany("Kaveri Exports LLP");
    await screen.page.waitForFunction(
      (old) => {
        const select = document.querySelector('select[aria-label="Financial year filter"]') as HTMLSelectElement | null;
        return Boolean(select && select.value !== "" && select.value !== old);
      },
      before,
    );
    // The list now asked is the new company's first year, never the old company's year.
    const shown = await screen.yearFilter().inputValue();
    await expect.poll(async () => (await requests(h(), 0, "GET", /^\/v1\/budgets$/)).at(-1)?.query.fyId).toBe(shown);
    const last = (await requests(h(), 0, "GET", /^\/v1\/budgets$/)).at(-1)!;
    expect(last.query.fyId).not.toBe(before);
  });

  it("shows a failed load of the financial years with Retry, not an empty year", async () => {
    const gateway = await signIn(h());
    await failLoads(h(), "GET /v1/companies/*/financial-years");
    const screen = await BudgetsScreen.open(gateway);
    expect(await screen.failureText()).toMatch(/^Could not load the [A-Za-z /&-]+\. The books are being closed$/);
    expect(await screen.page.getByText("No budgets for this financial year yet.").count()).toBe(0);
    await healLoads(h());
    await screen.retry();
    await screen.page.getByRole("cell", { name: "Rent budget", exact: true }).waitFor();
  });
});

describe("TDS/TCS sections", () => {
  it("sends rate 10 as 10.00 and blank limits as null, lists them as —, filters TCS in the client and refuses a used section", async () => {
    const screen = await TdsSectionsScreen.open(await signIn(h()));
    await screen.page.getByRole("cell", { name: "194J", exact: true }).waitFor();
    const since = await lastLogId(h());
    await screen.pressNew();
    await screen.waitForDialog("Add section");
    await screen.type("194t");
    await screen.press("Tab");
    await screen.press("Tab");
    await screen.type("Partner payments");
    await screen.press("Tab");
    await screen.type("10");
    await screen.submit();
    expect(await screen.toast("success", "Section created")).toBe("Section created");
    expect(await bodies(since, "POST", /^\/v1\/tds-sections$/)).toEqual([
      { code: "194t", nature: "Partner payments", sectionType: "tds", ratePct: "10.00", thresholdSingle: null, thresholdAnnual: null },
    ]);
    const row = screen.main().getByRole("row", { name: /^194t/ });
    await row.waitFor();
    expect((await row.innerText()).replace(/\s+/g, " ").trim()).toBe("194t Partner payments TDS 10.00% — —");

    await screen.tabTo("Edit 194t");
    await screen.press("Enter");
    const dialog = await screen.waitForDialog("Edit section 194t");
    expect(await dialog.getByLabel("Code").isDisabled()).toBe(true);
    await screen.submit();
    expect(await screen.toast("success", "Section updated")).toBe("Section updated");
    const [update] = await bodies(since, "PATCH", /^\/v1\/tds-sections\//);
    expect(Object.keys(update).sort()).toEqual(["isActive", "nature", "ratePct", "thresholdAnnual", "thresholdSingle"]);

    await screen.deleteRow("Delete 194J", "ok");
    expect(await screen.toast("error", "This section has deductions recorded — disable it instead of deleting.")).toBe("This section has deductions recorded — disable it instead of deleting.");

    // TCS only, then with the TCS sections gone the filter shows the empty state.
    await screen.tabTo("Section type filter", { back: true });
    await screen.chooseByTyping("TC");
    expect((await screen.rowTexts()).every((r) => / TCS /.test(r))).toBe(true);
  });

  it("shows the empty state for TCS when only TDS sections are loaded", async () => {
    await answerWith(h(), "GET /v1/tds-sections", JSON.stringify({ data: [{ id: "s1", code: "194C", nature: "Contracts", sectionType: "tds", ratePct: "1.00", thresholdSingle: null, thresholdAnnual: null, isActive: true }], meta: { page: 1, limit: 100, total: 1, totalPages: 1 } }));
    const screen = await TdsSectionsScreen.open(await signIn(h()));
    await screen.page.getByRole("cell", { name: "194C", exact: true }).waitFor();
    await screen.tabTo("Section type filter");
    await screen.chooseByTyping("TC");
    await screen.page.getByText("No sections yet. Add the sections you deduct under.").waitFor();
    expect(await screen.hasButton("Add section")).toBe(true);
  });
});
