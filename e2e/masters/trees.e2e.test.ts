// Account groups and the tree master (cost centres), by keyboard in Chromium against a late double.
import { describe, expect, it } from "vitest";
import { AccountGroupsScreen, TreeMasterScreen } from "./masterScreens";
import { call, signIn as signInAsOwner } from "../../double/test-client";
import { DEMO, RESTRICTED, failLoads, healLoads, lastLogId, masterHarness, requests, signIn } from "./support";

const { h } = masterHarness();
const SHOTS = "/tmp/qv-masters";

async function openCentres(who?: typeof RESTRICTED) {
  const screen = await TreeMasterScreen.open(await signIn(h(), who));
  await screen.waitForNode("Head Office");
  return screen;
}

describe("account groups", () => {
  it("adds a custom group under Sundry Debtors with its inherited nature and refuses blank, parentless and duplicate names", async () => {
    const screen = await AccountGroupsScreen.open(await signIn(h()));
    await screen.waitForTree();
    const dialog = await (async () => {
      await screen.pressNew();
      return screen.waitForDialog("Create group");
    })();
    const since = await lastLogId(h());
    await screen.type("  ");
    await screen.press("Tab");
    await screen.chooseByTyping("Sundry D");
    await screen.tabTo("Create group");
    await screen.press("Enter");
    expect(await screen.errorText()).toBe("Name is required.");
    await screen.press("Escape");
    await screen.waitForNoDialog();

    // Cancelling kept the name and the parent: the next opening shows them, with the error.
    await screen.pressNew();
    await screen.waitForDialog("Create group");
    expect(await dialog.getByRole("alert").textContent()).toBe("Name is required.");
    await screen.press("Control+a");
    await screen.type("Export Debtors");
    await screen.press("Tab");
    await screen.chooseByTyping("Select p");
    await screen.press("Shift+Tab");
    await screen.submit();
    expect(await screen.errorText()).toBe("Pick a parent group.");
    await screen.press("Tab");
    await screen.chooseByTyping("Sundry D");
    await screen.press("Shift+Tab");
    await screen.submit();
    expect(await screen.toast("success", "Group 'Export Debtors' created")).toBe("Group 'Export Debtors' created");
    await screen.waitForNoDialog();
    const row = screen.row("Export Debtors");
    await row.waitFor();
    expect((await row.innerText()).replace(/\s+/g, " ").trim()).toBe("Export Debtors asset custom");
    const posts = await requests(h(), since, "POST", /^\/v1\/account-groups$/);
    expect(posts).toHaveLength(1);
    expect(Object.keys(JSON.parse(posts[0].body)).sort()).toEqual(["name", "parentId"]);

    await screen.pressNew();
    await screen.waitForDialog("Create group");
    await screen.type("Export Debtors");
    await screen.press("Tab");
    await screen.chooseByTyping("Sundry D");
    await screen.press("Shift+Tab");
    await screen.submit();
    expect(await screen.errorText()).toBe("A group with this name already exists.");
    await screen.page.screenshot({ path: `${SHOTS}/groups-duplicate.png` });
  });

  it("collapses a group with everything under it and expands it with the inner states kept", async () => {
    // A third level: a custom group under Sundry Debtors.
    const owner = await signInAsOwner(h().double.url, DEMO.email, DEMO.password);
    const tree = (await call(h().double.url, "GET", "/v1/account-groups", { token: owner.accessToken, company: owner.companyId! })).json.data;
    const debtors = tree.flatMap((g: { children: { id: string; name: string }[] }) => g.children).find((g: { name: string }) => g.name === "Sundry Debtors");
    await call(h().double.url, "POST", "/v1/account-groups", { token: owner.accessToken, company: owner.companyId!, body: { name: "Export Debtors", parentId: debtors.id } });

    const screen = await AccountGroupsScreen.open(await signIn(h()));
    await screen.waitForTree();
    await screen.row("Export Debtors").waitFor();
    await screen.toggle("Sundry Debtors");
    const innerCollapsed = await screen.visibleRows();
    expect(innerCollapsed).not.toContain("Export Debtors");
    await screen.toggle("Current Assets");
    const outer = await screen.visibleRows();
    expect(outer).not.toContain("Sundry Debtors");
    expect(outer).not.toContain("Bank Accounts");
    expect(outer).toContain("Current Assets");
    await screen.toggle("Current Assets");
    expect(await screen.visibleRows()).toEqual(innerCollapsed);
    await screen.page.screenshot({ path: `${SHOTS}/groups-tree.png` });
  });
});

describe("cost centres on the tree master", () => {
  it("creates at the top level and under a node, renames without a parent, and deletes only after OK", async () => {
    const screen = await openCentres();
    const since = await lastLogId(h());
    await screen.pressNew();
    await screen.waitForDialog("Create cost centre");
    await screen.type("Warehouse");
    await screen.submit();
    expect(await screen.toast("success", "Cost centre created")).toBe("Cost centre created");
    await screen.waitForNode("Warehouse");

    await screen.pressNew();
    await screen.waitForDialog("Create cost centre");
    await screen.type("East Zone");
    await screen.press("Tab");
    await screen.chooseByTyping("Sales T");
    await screen.tabTo("Create cost centre");
    await screen.press("Enter");
    await screen.waitForNode("East Zone");

    const posts = (await requests(h(), since, "POST", /^\/v1\/cost-centres$/)).map((p) => JSON.parse(p.body));
    expect(posts[0]).toEqual({ name: "Warehouse", parentId: null });
    expect(posts[1].name).toBe("East Zone");
    expect(posts[1].parentId).toMatch(/\S/);

    await screen.tabTo("Rename Warehouse");
    await screen.press("Enter");
    await screen.waitForDialog("Rename cost centre");
    await screen.press("Control+a");
    await screen.type("Central Warehouse");
    await screen.submit();
    expect(await screen.toast("success", "Cost centre renamed")).toBe("Cost centre renamed");
    await screen.waitForNode("Central Warehouse");
    const patches = await requests(h(), since, "PATCH", /^\/v1\/cost-centres\//);
    expect(patches.map((p) => JSON.parse(p.body))).toEqual([{ name: "Central Warehouse" }]);

    // The focus came back to the rename button after the dialog; walk on to the delete button.
    expect(await screen.deleteRow("Delete Central Warehouse", "cancel")).toBe("Delete 'Central Warehouse'?");
    // Proves nothing happened: a cancelled delete has had its chance to be sent.
    await screen.page.waitForTimeout(500);
    expect(await requests(h(), since, "DELETE", /^\/v1\/cost-centres\//)).toHaveLength(0);
    await screen.deleteRow("Delete Central Warehouse", "ok");
    expect(await screen.toast("success", "Cost centre deleted")).toBe("Cost centre deleted");
    await screen.waitForNodeGone("Central Warehouse");
    expect(await requests(h(), since, "DELETE", /^\/v1\/cost-centres\//)).toHaveLength(1);
  });

  it("refuses a centre with allocations (IN_USE) and a duplicate name in the entity's words", async () => {
    const screen = await openCentres();
    await screen.deleteRow("Delete Head Office", "ok");
    expect(await screen.toast("error", "This cost centre has items or sub-entries and cannot be deleted.")).toBe("This cost centre has items or sub-entries and cannot be deleted.");
    await screen.pressNew();
    await screen.waitForDialog("Create cost centre");
    await screen.type("north zone");
    await screen.submit();
    expect(await screen.errorText()).toBe("A cost centre with this name already exists.");
  });

  it("shows every node locked to a user without masters:write, with no buttons and Alt+N swallowed", async () => {
    const screen = await openCentres(RESTRICTED);
    const names = await screen.nodeNames();
    expect(await screen.lockCount()).toBe(names.length);
    expect(await screen.rowButtonUsable("Delete Head Office")).toBe(false);
    expect(await screen.hasButton("New cost centre Alt+N")).toBe(false);
    await screen.pressNew();
    // Proves nothing happened: Alt+N has had its chance to open a dialog.
    await screen.page.waitForTimeout(400);
    expect(await screen.dialog().count()).toBe(0);
    await screen.page.screenshot({ path: `${SHOTS}/centres-restricted.png` });
  });

  it("shows a failed load with Retry, which then loads", async () => {
    const gateway = await signIn(h());
    await failLoads(h(), "GET /v1/cost-centres");
    const screen = await TreeMasterScreen.open(gateway);
    expect(await screen.failureText()).toMatch(/^Could not load the [A-Za-z /&-]+\. The books are being closed$/);
    await healLoads(h());
    await screen.retry();
    await screen.waitForNode("Head Office");
  });
});
