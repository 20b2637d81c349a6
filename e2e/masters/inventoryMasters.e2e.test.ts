// Stock groups, godowns and units of measure by keyboard in Chromium against a late double.
import { describe, expect, it } from "vitest";
import { call, signIn as signInAsOwner } from "../../double/test-client";
import { InventoryTreeScreen, UnitsScreen } from "./inventoryScreens";
import { DEMO, RESTRICTED, failLoads, healLoads, lastLogId, masterHarness, requests, signIn } from "./support";

const { h } = masterHarness();
const SHOTS = "/tmp/qv-inventory";

describe("stock groups, categories and godowns", () => {
  it("locks Main Location and nothing else among the godowns", async () => {
    const screen = await InventoryTreeScreen.openTree(await signIn(h()), "Godowns");
    await screen.waitForNode("Main Location");
    expect(await screen.lockOf("Main Location").count()).toBe(1);
    expect(await screen.lockOf("City Warehouse").count()).toBe(0);
    expect(await screen.rowButtonUsable("Rename Main Location")).toBe(false);
    expect(await screen.rowButtonUsable("Delete Main Location")).toBe(false);
    expect(await screen.rowButtonUsable("Rename City Warehouse")).toBe(true);
    await screen.screenshot(`${SHOTS}/godowns.png`);
  });

  it("creates a nested stock group, renames it with the name alone, and refuses deleting a group with items", async () => {
    const screen = await InventoryTreeScreen.openTree(await signIn(h()), "Stock Groups");
    await screen.waitForNode("Stationery");
    const since = await lastLogId(h());
    await screen.pressNew();
    await screen.waitForDialog("Create stock group");
    await screen.type("Tablets");
    await screen.press("Tab");
    await screen.chooseByTyping("Elec");
    await screen.tabTo("Create stock group");
    await screen.press("Enter");
    expect(await screen.toast("success", "Stock group created")).toBe("Stock group created");
    await screen.waitForNode("Tablets");
    const [post] = (await requests(h(), since, "POST", /^\/v1\/stock-groups$/)).map((p) => JSON.parse(p.body));
    expect(post.name).toBe("Tablets");
    expect(post.parentId).toMatch(/\S/);

    await screen.tabTo("Rename Tablets");
    await screen.press("Enter");
    await screen.waitForDialog("Rename stock group");
    await screen.press("Control+a");
    await screen.type("Tablets & Phones");
    await screen.submit();
    await screen.waitForNode("Tablets & Phones");
    expect((await requests(h(), since, "PATCH", /^\/v1\/stock-groups\//)).map((p) => JSON.parse(p.body))).toEqual([{ name: "Tablets & Phones" }]);

    await screen.deleteRow("Delete Stationery", "ok");
    const refusal = "This stock group has items or sub-entries and cannot be deleted.";
    expect(await screen.toast("error", refusal)).toBe(refusal);
  });

  it("shows a failed tree load with Retry, which then loads", async () => {
    const gateway = await signIn(h());
    await failLoads(h(), "GET /v1/stock-categories");
    const screen = await InventoryTreeScreen.openTree(gateway, "Stock Categories");
    expect(await screen.failureText()).toMatch(/^Could not load the [A-Za-z /&-]+\. The books are being closed$/);
    await healLoads(h());
    await screen.retry();
    await screen.waitForNode("Wholesale");
  });
});

describe("units of measure", () => {
  it("creates a compound unit shown as stored, offers as base only other simple units, and refuses a conversion that rounds to nothing", async () => {
    const screen = await UnitsScreen.open(await signIn(h()));
    await screen.waitForUnit("Kg");
    const since = await lastLogId(h());
    // A simple unit first, then one defined in it.
    await screen.pressNew();
    await screen.waitForDialog("Create unit");
    await screen.type("Pcs");
    await screen.press("Tab");
    await screen.type("Pieces");
    await screen.submit();
    expect(await screen.toast("success", "Unit 'Pcs' created")).toBe("Unit 'Pcs' created");
    await screen.waitForUnit("Pieces");

    await screen.pressNew();
    await screen.waitForDialog("Create unit");
    await screen.type("Crt");
    await screen.press("Tab");
    await screen.type("Crate");
    await screen.press("Tab");
    await screen.press("Space");
    await screen.press("Tab");
    await screen.chooseByTyping("Pcs");
    await screen.press("Tab");
    await screen.type("0.00004");
    await screen.submit();
    expect(await screen.errorText()).toBe("Conversion must be greater than 0.");
    expect(await requests(h(), since, "POST", /^\/v1\/units$/)).toHaveLength(1);
    await screen.press("Control+a");
    await screen.type("12");
    expect(await screen.dialog().getByText(/^1 Crt = 12 Pcs$/).count()).toBe(1);
    await screen.submit();
    await screen.waitForUnit("1 Crt = 12.0000 Pcs");
    const posts = (await requests(h(), since, "POST", /^\/v1\/units$/)).map((p) => JSON.parse(p.body));
    expect(posts[1]).toMatchObject({ name: "Crate", symbol: "Crt", isCompound: true, conversion: "12.0000" });
    expect(await screen.rowTexts()).toContain("Box Box of 12 Compound 1 Box = 12.0000 Nos");

    // Editing Kg and ticking compound: neither Kg itself nor a compound unit is offered.
    await screen.tabTo("Edit Kg");
    await screen.press("Enter");
    await screen.waitForDialog("Edit unit");
    await screen.tabTo("Compound unit (defined in terms of a base unit)");
    await screen.press("Space");
    expect(await screen.baseOptions()).toEqual(["Select base unit", "Nos — Numbers", "Mtr — Metres", "Ltr — Litres", "Pcs — Pieces"]);
    await screen.screenshot(`${SHOTS}/unit-edit.png`);
    await screen.press("Escape");
    await screen.waitForNoDialog();
  });

  it("shows a system unit without delete, asks before a delete, sends nothing when declined, and reports a unit in use", async () => {
    const owner = await signInAsOwner(h().double.url, DEMO.email, DEMO.password);
    const auth = { token: owner.accessToken, company: owner.companyId! };
    const units = (await call(h().double.url, "GET", "/v1/units?limit=100", auth)).json.data as { id: string; symbol: string }[];
    const kg = units.find((u) => u.symbol === "Kg")!;
    await call(h().double.url, "POST", "/v1/stock-items", { ...auth, body: { name: "Rice (Kg)", unitId: kg.id, openingQty: "0.0000", openingValue: "0.00", valuationMethod: "weighted_avg", isBatchTracked: false } });

    const screen = await UnitsScreen.open(await signIn(h()));
    await screen.waitForUnit("Kg");
    expect((await screen.rowTexts()).find((r) => r.startsWith("Nos "))).toMatch(/^Nos Numbers\s?system Simple —$/);
    expect(await screen.rowButtonUsable("Delete Nos")).toBe(false);
    expect(await screen.rowButtonUsable("Edit Nos")).toBe(true);
    const since = await lastLogId(h());
    expect(await screen.deleteRow("Delete Mtr", "cancel")).toBe("Delete unit 'Mtr'?");
    // Proves nothing happened: a cancelled delete has had its chance to be sent.
    await screen.page.waitForTimeout(500);
    expect(await requests(h(), since, "DELETE", /^\/v1\/units\//)).toHaveLength(0);
    await screen.deleteRow("Delete Kg", "ok");
    const refusal = "This unit is used by an item or another unit and cannot be deleted.";
    expect(await screen.toast("error", refusal)).toBe(refusal);
    await screen.deleteRow("Delete Ltr", "ok");
    expect(await screen.toast("success", "Unit deleted")).toBe("Unit deleted");
  });

  it("offers a restricted user no row buttons and no New unit", async () => {
    const screen = await UnitsScreen.open(await signIn(h(), RESTRICTED));
    await screen.waitForUnit("Kg");
    expect(await screen.main().getByRole("button", { name: /^(Edit|Delete) /, includeHidden: true }).count()).toBe(0);
    expect(await screen.hasButton("New unit Alt+N")).toBe(false);
    await screen.pressNew();
    // Proves nothing happened: Alt+N has had its chance to open a dialog.
    await screen.page.waitForTimeout(400);
    expect(await screen.dialog().count()).toBe(0);
  });

  it("shows a failed load with Retry, which then loads", async () => {
    const gateway = await signIn(h());
    await failLoads(h(), "GET /v1/units");
    const screen = await UnitsScreen.open(gateway);
    expect(await screen.failureText()).toMatch(/^Could not load the [A-Za-z /&-]+\. The books are being closed$/);
    await healLoads(h());
    await screen.retry();
    await screen.waitForUnit("Kg");
  });
});
