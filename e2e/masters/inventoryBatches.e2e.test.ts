// Batches by keyboard in Chromium against a late double, and the invoice grid reading them.
import { describe, expect, it } from "vitest";
import { GstInvoiceScreen } from "../gst/gstInvoicePage";
import { BatchesScreen } from "./inventoryScreens";
import { answerWith, failLoads, healLoads, lastLogId, masterHarness, requests, signIn } from "./support";

const { h } = masterHarness();
const SHOTS = "/tmp/qv-inventory";

async function openWithToner() {
  const gateway = await signIn(h());
  const screen = await BatchesScreen.open(gateway);
  await screen.chooseItem("Toner");
  await screen.waitForBatch("B-2601");
  return { gateway, screen };
}

describe("batches", () => {
  it("keeps New batch and Alt+N idle until an item is chosen", async () => {
    const screen = await BatchesScreen.open(await signIn(h()));
    await screen.main().getByText("Pick a batch-tracked item above to manage its batches.").waitFor();
    expect(await screen.main().getByRole("button", { name: "New batch Alt+N" }).isDisabled()).toBe(true);
    await screen.pressNew();
    // Proves nothing happened: Alt+N has had its chance to open a dialog.
    await screen.page.waitForTimeout(400);
    expect(await screen.dialog().count()).toBe(0);
  });

  it("creates a batch with dates, refuses an expiry before manufacture, and the invoice grid offers the new batch", async () => {
    const { gateway, screen } = await openWithToner();
    const since = await lastLogId(h());
    // From the item choice, Tab to "New batch".
    await screen.press("Tab");
    await screen.press("Enter");
    await screen.waitForDialog("Create batch");
    await screen.type("LOT-2026-009");
    await screen.press("Tab");
    // A half-typed date is refused, not saved as no date.
    await screen.type("1005");
    await screen.press("Enter");
    expect(await screen.errorText()).toBe("Enter a valid date as DD-MM-YYYY.");
    await screen.press("Shift+Tab");
    await screen.press("Tab");
    await screen.typeDate("2026-05-10");
    await screen.press("Tab");
    await screen.typeDate("2026-05-09");
    await screen.press("Enter");
    expect(await screen.errorText()).toBe("Expiry date cannot be before the manufacturing date.");
    expect(await requests(h(), since, "POST", /^\/v1\/batches$/)).toHaveLength(0);
    // Back to the manufacturing date and forward again: the expiry box's text selected.
    await screen.press("Shift+Tab");
    await screen.press("Tab");
    await screen.typeDate("2028-05-10");
    await screen.press("Enter");
    expect(await screen.toast("success", "Batch created")).toBe("Batch created");
    await screen.waitForBatch("LOT-2026-009");
    const posts = await requests(h(), since, "POST", /^\/v1\/batches$/);
    expect(posts).toHaveLength(1);
    const body = JSON.parse(posts[0].body);
    expect(Object.keys(body)).toEqual(["stockItemId", "name", "mfgDate", "expiryDate"]);
    expect(body).toMatchObject({ name: "LOT-2026-009", mfgDate: "2026-05-10", expiryDate: "2028-05-10" });
    expect(await screen.rowTexts()).toContain("LOT-2026-009 10-05-2026 10-05-2028");
    await screen.screenshot(`${SHOTS}/batches.png`);

    const invoice = await GstInvoiceScreen.openFrom(gateway);
    await invoice.chooseParty("sahyadri", "Sahyadri Retail LLP");
    await invoice.pickItem(1, "toner");
    await invoice.tabTo("Line 1 batch");
    const options = await invoice.page.getByRole("combobox", { name: "Line 1 batch" }).locator("option").allInnerTexts();
    expect(options).toContain("LOT-2026-009");
  });

  it("sends a cleared date as null and no item id on an update; reports a duplicate, a declined delete and a batch in use", async () => {
    const { screen } = await openWithToner();
    const since = await lastLogId(h());
    await screen.tabTo("Edit B-2604");
    await screen.press("Enter");
    await screen.waitForDialog("Edit batch");
    await screen.tabTo("Expiry date");
    await screen.clearDate();
    await screen.press("Enter");
    expect(await screen.toast("success", "Batch updated")).toBe("Batch updated");
    await screen.waitForNoDialog();
    const [patch] = await requests(h(), since, "PATCH", /^\/v1\/batches\//);
    expect(JSON.parse(patch.body)).toEqual({ name: "B-2604", mfgDate: "2026-04-02", expiryDate: null });
    await expect.poll(() => screen.rowTexts()).toContain("B-2604 02-04-2026 —");

    await screen.pressNew();
    await screen.waitForDialog("Create batch");
    await screen.type("B-2607");
    await screen.press("Enter");
    expect(await screen.errorText()).toBe("A batch with this name already exists for this item.");
    await screen.press("Escape");
    await screen.waitForNoDialog();

    expect(await screen.deleteRow("Delete B-2607", "cancel")).toBe("Delete batch 'B-2607'?");
    // Proves nothing happened: a cancelled delete has had its chance to be sent.
    await screen.page.waitForTimeout(500);
    expect(await requests(h(), since, "DELETE", /^\/v1\/batches\//)).toHaveLength(0);
    await screen.deleteRow("Delete B-2601", "ok");
    expect(await screen.toast("error", "This batch has stock movements and cannot be deleted.")).toBe("This batch has stock movements and cannot be deleted.");
  });

  it("empties the item choice on a company switch", async () => {
    const { screen } = await openWithToner();
    await screen.tabToCompany();
    await screen.chooseByTyping("Kaveri E");
    await screen.main().getByText(/Pick a batch-tracked item above|No batch-tracked items yet/).waitFor();
    expect(await screen.chosenItem()).toBe("");
    expect(await screen.main().getByRole("table", { name: "Batches" }).count()).toBe(0);
  });

  it("shows a failed item list and a failed batch list as failures with Retry", async () => {
    const gateway = await signIn(h());
    await failLoads(h(), "GET /v1/stock-items");
    const screen = await BatchesScreen.open(gateway);
    expect(await screen.failureText()).toMatch(/^Could not load the [A-Za-z /&-]+\. The books are being closed$/);
    expect(await screen.main().getByText("No batch-tracked items yet.", { exact: false }).count()).toBe(0);
    await healLoads(h());
    await screen.retry();
    await failLoads(h(), "GET /v1/batches");
    await screen.chooseItem("Toner");
    expect(await screen.failureText()).toMatch(/^Could not load the [A-Za-z /&-]+\. The books are being closed$/);
    await healLoads(h());
    await screen.retry();
    await screen.waitForBatch("B-2601");
  });

  it("offers only the batch-tracked items of the list", async () => {
    const gateway = await signIn(h());
    await answerWith(
      h(),
      "GET /v1/stock-items",
      JSON.stringify({
        data: [
          { id: "a", name: "Alpha Plain", hsnSac: null, gstRate: null, cessRate: null, unit: null, isBatchTracked: false },
          { id: "b", name: "Beta Lots", hsnSac: null, gstRate: null, cessRate: null, unit: null, isBatchTracked: true },
        ],
        meta: { page: 1, limit: 200, total: 2, totalPages: 1 },
      }),
    );
    const screen = await BatchesScreen.open(gateway);
    await screen.itemChoice().locator("option").nth(1).waitFor({ state: "attached" });
    expect(await screen.itemChoice().locator("option").allInnerTexts()).toEqual(["Select a batch-tracked item", "Beta Lots"]);
    const [list] = await requests(h(), 0, "GET", /^\/v1\/stock-items$/);
    expect(list.query).toEqual({ limit: "200" });
  });
});
