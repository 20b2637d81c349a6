// Stock items by keyboard in Chromium against a late double.
import { describe, expect, it } from "vitest";
import { unknownOutcomeText } from "../../web/api/errors";
import { StockItemsScreen } from "./inventoryScreens";
import { RESTRICTED, failLoads, healLoads, lastLogId, masterHarness, requests, signIn } from "./support";

const { h } = masterHarness();
const SHOTS = "/tmp/qv-inventory";

async function openItems(who?: typeof RESTRICTED) {
  const screen = await StockItemsScreen.open(await signIn(h(), who));
  await screen.waitForFirstRow("");
  return screen;
}

describe("stock items", () => {
  it("creates an item by keyboard with group, category and unit chosen, keeping a four-decimal quantity typed up to Ctrl+A", async () => {
    const screen = await openItems();
    const since = await lastLogId(h());
    await screen.pressNew();
    await screen.waitForItemForm("New stock item");
    await screen.waitForChoices();
    expect(await screen.focusedName()).toBe("Name");
    await screen.type("Hex Bolt M8");
    await screen.press("Tab");
    await screen.chooseByTyping("Stat");
    await screen.press("Tab");
    await screen.chooseByTyping("Who");
    await screen.press("Tab");
    await screen.chooseByTyping("Kg");
    await screen.press("Tab");
    await screen.type("7318");
    await screen.tabTo("Opening quantity");
    await screen.type("1.2345");
    // Saved from inside the box, without leaving it.
    await screen.press("Control+a");
    expect(await screen.toast("success", "Item 'Hex Bolt M8' created")).toBe("Item 'Hex Bolt M8' created");
    await screen.waitForNoDialog();
    const posts = await requests(h(), since, "POST", /^\/v1\/stock-items$/);
    expect(posts).toHaveLength(1);
    const body = JSON.parse(posts[0].body);
    expect(Object.keys(body)).toEqual([
      "name", "groupId", "categoryId", "unitId", "hsnCode", "gstRate", "cessRatePct",
      "openingQty", "openingValue", "valuationMethod", "reorderLevel", "isBatchTracked",
    ]);
    expect(body).toMatchObject({ name: "Hex Bolt M8", hsnCode: "7318", gstRate: "18.00", openingQty: "1.2345", openingValue: "0.00", reorderLevel: null });
    expect([body.groupId, body.categoryId, body.unitId].every((id: unknown) => typeof id === "string" && id !== "")).toBe(true);

    // The same name again: the server refuses it.
    await screen.pressNew();
    await screen.waitForItemForm("New stock item");
    await screen.type("hex bolt m8");
    await screen.press("Enter");
    expect(await screen.errorText()).toBe("A stock item with this name already exists.");
    await screen.press("Escape");
    await screen.waitForNoDialog();
  });

  it("F2 opens the highlighted item; an edit, reopened, shows what was saved", async () => {
    const screen = await openItems();
    await screen.press("ArrowDown");
    expect(await screen.highlightedName()).toBe((await screen.rowNames())[1]);
    const name = await screen.highlightedName();
    await screen.press("F2");
    const dialog = await screen.waitForItemForm(name);
    await screen.tabTo("Reorder level");
    await screen.type("7.125");
    await screen.tabTo("Opening value");
    await screen.type("1500.5");
    const since = await lastLogId(h());
    await screen.press("Control+a");
    expect(await screen.toast("success", `Item '${name}' updated`)).toBe(`Item '${name}' updated`);
    await screen.waitForNoDialog();
    const [patch] = await requests(h(), since, "PATCH", /^\/v1\/stock-items\//);
    expect(JSON.parse(patch.body)).toMatchObject({ reorderLevel: "7.1250", openingValue: "1500.50" });

    await screen.press("Enter");
    await screen.waitForItemForm(name);
    expect(await dialog.getByLabel("Reorder level").inputValue()).toBe("7.1250");
    expect(await dialog.getByLabel("Opening value").inputValue()).toBe("1,500.50");
    await screen.screenshot(`${SHOTS}/item-edit.png`);
  });

  it("searches with a no-match text and pages by 50", async () => {
    await h().double.control.bulkStockItems(120);
    const screen = await openItems();
    expect(await screen.pagerText()).toMatch(/^Showing 1–50 of 1\d\d$/);
    await screen.search("Bulk Item");
    await screen.waitForFirstRow("Bulk Item 00001");
    expect(await screen.pagerText()).toBe("Showing 1–50 of 120");
    await screen.tabTo("Next page");
    await screen.press("Enter");
    await screen.waitForFirstRow("Bulk Item 00051");
    expect(await screen.pagerText()).toBe("Showing 51–100 of 120");
    await screen.press("Enter");
    await screen.waitForFirstRow("Bulk Item 00101");
    expect(await screen.rowNames()).toHaveLength(20);
    // Tab into the box selects its text, so the typing replaces the search.
    await screen.tabTo("Search stock items", { back: true });
    await screen.type("zzq");
    await screen.main().getByText("No item matches 'zzq'.").waitFor();
  });

  it("offers a restricted user no button, and Enter and F2 open nothing", async () => {
    const screen = await openItems(RESTRICTED);
    expect(await screen.hasButton("New item Alt+N")).toBe(false);
    for (const key of ["Alt+n", "Enter", "F2"]) await screen.press(key);
    // Proves nothing happened: the keys have had their chance to open a dialog.
    await screen.page.waitForTimeout(500);
    expect(await screen.dialog().count()).toBe(0);
  });

  it("tells the user, when the connection drops, that the item may have been saved, and keeps the dialog", async () => {
    const screen = await openItems();
    await screen.pressNew();
    await screen.waitForItemForm("New stock item");
    await screen.type("Offline Widget");
    await h().double.control.down(true);
    await screen.press("Enter");
    expect(await screen.errorText()).toBe(unknownOutcomeText("stock item", "the stock item list"));
    await h().double.control.down(false);
    expect(await screen.field("Name").inputValue()).toBe("Offline Widget");
  });

  it("shows a failed list with Retry, which then loads", async () => {
    const gateway = await signIn(h());
    await failLoads(h(), "GET /v1/stock-items");
    const screen = await StockItemsScreen.open(gateway);
    expect(await screen.failureText()).toMatch(/^Could not load the [A-Za-z /&-]+\. The books are being closed$/);
    await healLoads(h());
    await screen.retry();
    await screen.waitForFirstRow("");
  });
});
