// The ledger list and the ledger create dialog, by keyboard in Chromium against a late double.
import { describe, expect, it } from "vitest";
import { GatewayScreen } from "../support/pages";
import { LedgersScreen } from "./masterScreens";
import { RESTRICTED, failLoads, healLoads, lastLogId, masterHarness, requests, signIn } from "./support";

const { h } = masterHarness();
const SHOTS = "/tmp/qv-masters";

async function openLedgers(who?: typeof RESTRICTED) {
  const gateway = await signIn(h(), who);
  const screen = await LedgersScreen.open(gateway);
  await screen.waitForRows();
  return screen;
}

describe("ledger list", () => {
  it("searches with the text as typed, says when nothing matches and shows no pager", async () => {
    const screen = await openLedgers();
    expect(await screen.pagerText()).toMatch(/^Showing 1–\d+ of \d+$/);
    const since = await lastLogId(h());
    await screen.search("zzq ");
    await screen.page.getByText("No ledger matches 'zzq '.").waitFor();
    expect(await screen.pagerText()).toBeNull();
    const asked = await requests(h(), since, "GET", /^\/v1\/ledgers$/);
    expect(asked.at(-1)?.query).toMatchObject({ q: "zzq ", page: "1", limit: "50", withBalances: "true", sort: "name" });
  });

  it("pages 120 ledgers to the third page with the range and the next button disabled", async () => {
    await h().double.control.bulkLedgers(120, undefined, "Bulk Ledger");
    const screen = await openLedgers();
    await screen.search("Bulk Ledger");
    await screen.page.getByText("Showing 1–50 of 120").waitFor();
    await screen.tabTo("›");
    await screen.press("Enter");
    await screen.page.getByText("Showing 51–100 of 120").waitFor();
    await screen.press("Enter");
    await screen.page.getByText("Showing 101–120 of 120").waitFor();
    expect(await screen.nextPageButton().isDisabled()).toBe(true);
    await screen.page.getByRole("cell", { name: "Bulk Ledger 00101" }).waitFor();
    expect((await screen.rowTexts())[0]).toMatch(/^Bulk Ledger 00101/);
  });

  it("creates a ledger with Alt+N from the search box and Ctrl+A while the amount is still being typed", async () => {
    const screen = await openLedgers();
    await screen.focusSearch();
    const dialog = await screen.openCreate();
    await screen.type("Ramesh & Sons");
    await screen.press("Tab");
    await screen.chooseByTyping("Sundry D");
    await screen.press("Tab"); // the amount
    await screen.press("Tab"); // the Dr/Cr switch
    await screen.press("c");
    expect(await dialog.getByRole("radio", { checked: true }).textContent()).toBe("Cr");
    await screen.press("Shift+Tab");
    await screen.type("1500");
    await screen.page.screenshot({ path: `${SHOTS}/ledger-create.png` });
    const since = await lastLogId(h());
    await screen.press("Control+a");
    expect(await screen.toast("success", "Ledger 'Ramesh & Sons' created")).toBe("Ledger 'Ramesh & Sons' created");
    await screen.waitForNoDialog();
    const posts = await requests(h(), since, "POST", /^\/v1\/ledgers$/);
    expect(posts).toHaveLength(1);
    const body = JSON.parse(posts[0].body);
    expect(body).toMatchObject({ name: "Ramesh & Sons", openingBalance: "1500.00", openingDrCr: "cr" });
    expect(Object.keys(body).sort()).toEqual(["groupId", "name", "openingBalance", "openingDrCr"]);

    // The same name again: the server's CONFLICT in the dialog's own words, the dialog kept open.
    await screen.pressNew();
    await screen.waitForDialog("Create ledger");
    await screen.type("Ramesh & Sons");
    await screen.press("Tab");
    await screen.chooseByTyping("Sundry D");
    await screen.press("Shift+Tab");
    await screen.submit();
    expect(await screen.errorText()).toBe("A ledger with this name already exists in this company.");
    await screen.press("Escape");
    await screen.waitForNoDialog();

    // The new ledger, found and opened in the trial balance with its name encoded.
    const router = new GatewayScreen(screen.page);
    await router.recordLocations();
    await screen.search("Ramesh");
    await screen.page.getByRole("cell", { name: "Ramesh & Sons" }).waitFor();
    await screen.press("Enter"); // in the search box: stays
    await screen.press("Escape");
    expect(await router.takeLocations()).toEqual([]);
    await screen.tabTo("Ledger list");
    await screen.press("ArrowDown");
    await screen.press("ArrowUp");
    await screen.press("Enter");
    const moves: string[] = [];
    await expect.poll(async () => moves.push(...(await router.takeLocations()))).toBeGreaterThan(0);
    const [drill] = moves;
    expect(drill).toMatch(/^#\/app\/reports\/trial-balance\?ledger=[^&]+&ledgerName=Ramesh%20%26%20Sons$/);
  });

  it("refuses a blank name without a request and keeps other keys from the screen while the dialog is open", async () => {
    const screen = await openLedgers();
    await screen.tabTo("Ledger list");
    await screen.openCreate();
    await screen.type("   ");
    const since = await lastLogId(h());
    await screen.press("Control+a");
    expect(await screen.errorText()).toBe("Name is required.");
    await screen.press("F5"); // the function-key bar is not heard under the dialog
    await screen.press("Tab");
    await screen.chooseByTyping("Sundry D");
    await screen.press("Control+a");
    expect(await screen.errorText()).toBe("Name is required.");
    expect(await screen.location()).toBe("#/app/ledgers");
    expect(await requests(h(), since, "POST", /^\/v1\/ledgers$/)).toHaveLength(0);
    // Tab stays inside the dialog, and the focus returns to the list on close.
    for (let i = 0; i < 8; i++) await screen.press("Tab");
    expect(await screen.page.evaluate(() => Boolean(document.activeElement?.closest('[role="dialog"]')))).toBe(true);
    await screen.press("Escape");
    await screen.waitForNoDialog();
    expect(await screen.focusedName()).toBe("Ledger list");
  });

  it("for a user without masters:write: no button, Alt+N swallowed; F5 still opens a payment", async () => {
    const screen = await openLedgers(RESTRICTED);
    expect(await screen.hasButton("New ledger Alt+N")).toBe(false);
    await screen.focusSearch();
    await screen.pressNew();
    // Proves nothing happened: Alt+N has had its chance to open a dialog.
    await screen.page.waitForTimeout(400);
    expect(await screen.dialog().count()).toBe(0);
    await screen.press("F5");
    await screen.page.waitForFunction(() => location.hash === "#/app/vouchers?type=payment");
  });

  it("shows a failed load with Retry, which then loads", async () => {
    const screen = await openLedgers();
    await failLoads(h(), "GET /v1/ledgers");
    await screen.search("Cash");
    expect(await screen.failureText()).toMatch(/^Could not load the [A-Za-z /&-]+\. The books are being closed$/);
    await healLoads(h());
    await screen.retry();
    await screen.page.getByText(/^Showing 1–/).waitFor();
  });
});
