// The stock item picker, and the stock screens across a company switch, typed from the keyboard
// against the double answering late: the picker's typed-ahead Enter opens the item it answered, and
// after a switch nothing of the previous company (a group, a godown, an item) is asked of the new one.
import { describe, expect, it } from "vitest";
import { ALL_FILTER } from "../../web/reports/kit/filters";
import { switchCompanyByKeys } from "../support/companyKeys";
import { reportSuite } from "../reports/reportSession";
import { ReturnScreen, StockSummaryScreen, requestsForCompany } from "./returnPages";

const s = reportSuite();
const EXPORTS = "Kaveri Exports LLP";

/** Requests sent to the other company since the mark. */
const sentToExports = (since: number) => requestsForCompany(s.h.double.control, EXPORTS, since);

async function openPicker() {
  await s.h.double.control.fault("GET /v1/stock-items", { delayMs: 220 });
  const { page } = await s.open("Stock Item Movement");
  const screen = await new ReturnScreen(page).waitUntilShown("Stock Item Movement");
  await page.getByRole("combobox").and(page.locator(":focus")).waitFor({ timeout: 15000 });
  return { page, screen };
}

describe("stock item picker", () => {
  it("Enter typed ahead of the late answer opens the best hit's movement", async () => {
    const { page, screen } = await openPicker();
    await screen.type("toner");
    await screen.press("Enter");
    const at = await screen.waitForLocation(/^#\/app\/reports\/stock-item\/[^/]+$/);
    const id = at.split("/").pop()!;
    await page.locator("[data-closing]").waitFor({ timeout: 15000 });
    expect(await page.getByRole("heading", { level: 1 }).innerText()).toContain("Toner Cartridge");
    expect(await page.locator("[data-breadcrumb]").innerText()).toMatch(/FIFO/i);
    expect((await s.requests(`/v1/reports/stock-item/${id}`)).length).toBeGreaterThan(0);

    // F4 goes on to the stock summary.
    await screen.press("F4");
    await screen.waitForLocation(/^#\/app\/reports\/stock-summary$/);
  });

  it("a failed search says so and stays; the next answer is taken", async () => {
    const { page, screen } = await openPicker();
    // Every search fails until the faults are cleared (how many searches the typing sends depends on its pace).
    await s.h.double.control.clearFaults();
    await s.h.double.control.fault("GET /v1/stock-items", { status: 500, code: "INTERNAL", message: "Items are being re-indexed", delayMs: 180 });
    await screen.type("desk");
    await page.getByText("Could not load the stock items. Items are being re-indexed").waitFor({ timeout: 15000 });
    // Enter asks again (the read and its retry); that search fails too, is told the same way, and nothing is opened.
    const failedDesk = async () => (await s.requests("/v1/stock-items")).filter((e) => e.query.q === "desk" && e.status === 500).length;
    await expect.poll(failedDesk, { timeout: 15000 }).toBeGreaterThanOrEqual(2);
    const failedBefore = await failedDesk();
    await screen.press("Enter");
    await expect.poll(failedDesk, { timeout: 15000 }).toBe(failedBefore + 2);
    await page.getByText("Could not load the stock items. Items are being re-indexed").waitFor({ timeout: 15000 });
    // Proves nothing happened: Enter without a hit has had its chance to open a statement.
    await page.waitForTimeout(400);
    expect(await screen.location()).toBe("#/app/reports/stock-item");

    // The server is back, answering late.
    await s.h.double.control.clearFaults();
    await s.h.double.control.fault("GET /v1/stock-items", { delayMs: 200 });
    await s.h.double.control.fault("GET /v1/reports/**", { delayMs: 200 });
    await screen.press("Backspace", "Backspace", "Backspace", "Backspace");
    await screen.type("work");
    await screen.press("Enter");
    await screen.waitForLocation(/^#\/app\/reports\/stock-item\/[^/]+$/);
    await page.locator("[data-closing]").waitFor({ timeout: 15000 });
    expect(await page.getByRole("heading", { level: 1 }).innerText()).toContain("Workstation Desk");
  });
});

describe("stock screens on a company switch", () => {
  it("the group and godown return to All; the old ids are never sent to the new company", async () => {
    const { page } = await s.open("Stock Summary");
    const screen = new StockSummaryScreen(page);
    await screen.itemRows().first().waitFor({ timeout: 15000 });
    await screen.press("F2");
    await screen.tabTo("Stock group");
    await screen.press("ArrowDown");
    await screen.tabTo("Godown");
    await screen.press("ArrowDown");
    const group = page.getByLabel("Stock group");
    const godown = page.getByLabel("Godown");
    const [groupId, godownId] = [await group.inputValue(), await godown.inputValue()];
    expect(groupId).not.toBe(ALL_FILTER);
    expect(godownId).not.toBe(ALL_FILTER);
    await expect
      .poll(async () => (await s.requests("/v1/reports/stock-summary")).some((e) => e.search?.includes(groupId) && e.search.includes(godownId)), { timeout: 15000 })
      .toBe(true);
    const mark = await s.lastLogId();

    await switchCompanyByKeys(page, EXPORTS);
    await expect.poll(() => group.inputValue(), { timeout: 15000 }).toBe(ALL_FILTER);
    expect(await godown.inputValue()).toBe(ALL_FILTER);
    expect(await group.evaluate((el) => (el as HTMLSelectElement).selectedOptions[0]?.text)).toBe("All groups");
    expect(await godown.evaluate((el) => (el as HTMLSelectElement).selectedOptions[0]?.text)).toBe("All godowns");
    await expect.poll(async () => (await sentToExports(mark)).some((r) => r.startsWith("GET /v1/reports/stock-summary?")), { timeout: 15000 }).toBe(true);
    await page.waitForTimeout(600); // a late request would have been sent by now
    expect((await sentToExports(mark)).filter((r) => r.includes(groupId) || r.includes(godownId))).toEqual([]);
  });

  it("an open movement goes to the stock summary without asking the new company for the old item", async () => {
    const { page } = await s.open("Stock Summary");
    const screen = new StockSummaryScreen(page);
    await screen.itemRows().first().waitFor({ timeout: 15000 });
    await screen.press("ArrowDown", "Enter");
    const id = (await screen.waitForLocation(/^#\/app\/reports\/stock-item\/[^/]+$/)).split("/").pop()!;
    await page.locator("[data-closing]").waitFor({ timeout: 15000 });
    const mark = await s.lastLogId();

    await switchCompanyByKeys(page, EXPORTS);
    await screen.waitForLocation(/^#\/app\/reports\/stock-summary$/);
    await expect.poll(async () => (await sentToExports(mark)).some((r) => r.startsWith("GET /v1/reports/stock-summary?")), { timeout: 15000 }).toBe(true);
    await page.waitForTimeout(600); // Proves nothing happened: a late request would have been sent by now.
    expect((await sentToExports(mark)).filter((r) => r.includes(id))).toEqual([]);
  });
});
