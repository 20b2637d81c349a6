// Quantities are kept to four decimals; every screen that lists one shows it as stored
// (1,250.1234, 1.125, 12.50), never rounded to two. One item with a four-decimal opening
// stock and a sale of 1.125 of it, followed through the stock item list, the stock summary,
// the item's movement, the invoice's detail and its print page.
import { describe, expect, it } from "vitest";
import { call, signIn } from "../../double/test-client";
import { StockItemsScreen } from "../masters/inventoryScreens";
import { reportSuite } from "../reports/reportSession";
import { openByPalette } from "../reports/reportPages";
import { DEMO } from "../support/harness";
import { StockSummaryScreen } from "./returnPages";

const s = reportSuite();

async function api() {
  const session = await signIn(s.h.double.url, DEMO.email, DEMO.password);
  const as = { token: session.accessToken, company: session.companyId! };
  return {
    get: async (path: string) => (await call(s.h.double.url, "GET", path, as)).json,
    post: async (path: string, body: unknown) => (await call(s.h.double.url, "POST", path, { ...as, body })).json,
  };
}

/** Brass shims: 1,250.1234 in stock at the year's start, 1.125 of them sold in June. */
async function seedShims() {
  const a = await api();
  const unit = (await a.get("/v1/units?limit=100")).data[0] as { id: string; symbol: string };
  const item = await a.post("/v1/stock-items", {
    name: "Brass Shim 0.05", groupId: null, categoryId: null, unitId: unit.id, hsnCode: "7409", gstRate: "18.00", cessRatePct: null,
    openingQty: "1250.1234", openingValue: "12501.23", valuationMethod: "weighted_avg", reorderLevel: "12.5000", isBatchTracked: false,
  });
  const sales = (await a.get("/v1/ledgers?q=Sales%20-%20Goods")).data[0];
  const party = (await a.get("/v1/ledgers?q=Malabar")).data[0];
  const type = (await a.get("/v1/voucher-types?limit=100")).data.find((t: { baseType: string; isSystem: boolean }) => t.baseType === "sales" && t.isSystem);
  const sale = await a.post("/v1/vouchers", {
    voucherTypeId: type.id, date: "2026-06-10", number: null, narration: null, partyLedgerId: party.id, reference: null, status: "active",
    gstInvoice: {
      supplyType: null, placeOfSupplyStateCode: "27", zeroRated: null, roundOff: false,
      lines: [{
        ledgerId: sales.id, stockItemId: item.id, batchId: null, description: "Brass Shim 0.05", hsnSac: "7409", quantity: "1.1250", rate: "100.0000",
        discount: "0.00", taxableValue: "112.50", gstRatePct: "18.00", cessRatePct: "0.00", costCentreId: null, costAllocations: null,
      }],
    },
  });
  return { unit, sale: sale as { id: string; number: string } };
}

describe("quantities as stored", () => {
  it("the item list, stock summary, movement, invoice detail and print show four-decimal quantities as kept", async () => {
    const { unit, sale } = await seedShims();
    const { page, gateway } = await s.h.openSignedIn();

    const items = await StockItemsScreen.open(gateway);
    await items.search("Brass Shim");
    await items.waitForFirstRow("Brass Shim 0.05");
    const row = items.table().locator("tbody tr").first().locator("td");
    // Closing Qty and Reorder.
    expect([await row.nth(4).innerText(), await row.nth(6).innerText()]).toEqual(["1,248.9984", "12.50"]);

    await openByPalette(page, "Stock Summary");
    const summary = new StockSummaryScreen(page);
    await summary.itemRows().first().waitFor({ timeout: 15000 });
    await summary.press("F2");
    await summary.tabTo("Search item");
    await summary.type("Brass Shim");
    const shims = summary.itemRows().filter({ hasText: "Brass Shim 0.05" });
    await expect.poll(() => summary.itemRows().count(), { timeout: 15000 }).toBe(1);
    // Opening, inwards, outwards and closing quantities.
    expect(await shims.locator("[data-qty]").allInnerTexts()).toEqual(["1,250.1234", "—", "1.125", "1,248.9984"]);

    await summary.press("Escape", "ArrowDown", "ArrowUp", "Enter");
    await summary.waitForLocation(/\/app\/reports\/stock-item\/.+/);
    await page.locator("[data-closing]").waitFor({ timeout: 15000 });
    const movement = page.locator("main").getByText("1.125", { exact: true });
    expect(await movement.count()).toBe(1);
    expect(await page.locator("main").getByText("1,248.9984", { exact: true }).count()).toBe(2); // the row's balance and the closing line
    expect(await page.locator("main").getByText("1,250.1234", { exact: true }).count()).toBe(1); // the opening line

    await page.evaluate((hash) => (location.hash = hash), `#/app/vouchers/${sale.id}`);
    const lines = page.getByRole("table", { name: "Invoice lines" });
    await lines.waitFor({ timeout: 15000 });
    expect(await lines.locator("tbody tr").first().locator("td").nth(3).innerText()).toBe("1.125");

    await page.evaluate((hash) => (location.hash = hash), `#/app/vouchers/${sale.id}/print`);
    await page.getByText(`1.125 ${unit.symbol}`, { exact: true }).first().waitFor({ timeout: 15000 });
  });
});
