// Users & Team by keyboard in Chromium against a late double: role changes, the last owner,
// removal, invitations and revocations; a member without "users:manage" sees only the panel.
import { describe, expect, it } from "vitest";
import { TeamScreen } from "./adminScreens";
import { LATE_MS, RESTRICTED, lastLogId, masterHarness, requests, signIn } from "../masters/support";

const { h } = masterHarness();
const SHOTS = "/tmp/qv-admin";

async function faultFirst(route: string, spec: Parameters<ReturnType<typeof h>["double"]["control"]["fault"]>[1]): Promise<void> {
  await h().double.control.clearFaults();
  await h().double.control.fault(route, spec);
  await h().double.control.fault("* /v1/**", { delayMs: LATE_MS });
}

describe("members", () => {
  it("changes a role at once, guards the last owner, and removes a member after the question", async () => {
    const screen = await TeamScreen.open(await signIn(h()));
    await screen.waitForMembers();
    const owner = screen.memberRow("Anita Deshpande");
    expect(await owner.innerText()).toContain("(you)");
    expect(await screen.roleSelect("Anita Deshpande").count()).toBe(0);
    const badge = owner.getByText("Owner", { exact: true });
    expect(await badge.getAttribute("title")).toBe("The last owner cannot be demoted.");
    expect(await screen.removeButton("Anita Deshpande").isDisabled()).toBe(true);
    expect(await screen.tooltipOf(screen.removeButton("Anita Deshpande"))).toBe("The last owner cannot be removed.");
    const perms = screen.memberRow("Farah Khan").getByText(/^\d+ perms$/);
    expect(await perms.textContent()).toBe("4 perms");
    expect(await perms.getAttribute("title")).toBe("masters:read, vouchers:read, reports:view, export:run");
    await screen.screenshot(`${SHOTS}/team.png`);

    const since = await lastLogId(h());
    // One letter on the focused select moves it to the next role with that letter, and that is sent at once.
    await screen.changeRole("Farah Khan", "a");
    expect(await screen.toast("success", "Farah Khan is now Admin.")).toBe("Farah Khan is now Admin.");
    const patches = await requests(h(), since, "PATCH", /^\/v1\/tenant\/members\//);
    expect(patches.map((p) => JSON.parse(p.body))).toEqual([{ role: "admin" }]);
    await screen.page.waitForFunction(() => document.querySelector("main")?.textContent?.includes("13 perms"), null, { timeout: 15000 });

    // Removal asks first; "Keep member" sends nothing.
    await screen.tabTo("Remove Sunil Pawar");
    await screen.press("Enter");
    const dialog = await screen.waitForDialog("Remove member?");
    expect(await dialog.innerText()).toContain("Sunil Pawar will lose access to this firm immediately. Their past vouchers and audit trail stay intact.");
    expect(await screen.focusedName()).toBe("Keep member");
    await screen.press("Enter");
    await screen.waitForNoDialog();
    expect(await screen.focusedName()).toBe("Remove Sunil Pawar");
    await screen.press("Enter");
    await screen.waitForDialog("Remove member?");
    await screen.press("Tab");
    await screen.press("Enter");
    expect(await screen.toast("success", "Member removed.")).toBe("Member removed.");
    await screen.waitForNoDialog();
    await screen.memberRow("Sunil Pawar").waitFor({ state: "detached", timeout: 15000 });
    expect(await requests(h(), since, "DELETE", /^\/v1\/tenant\/members\//)).toHaveLength(1);
  });

  it("shows the last-owner text for a refused role change and leaves the stored role", async () => {
    const screen = await TeamScreen.open(await signIn(h()));
    await screen.waitForMembers();
    await faultFirst("PATCH /v1/tenant/members/*", { status: 409, code: "CONFLICT", message: "The firm must keep at least one owner", times: 1 });
    await screen.changeRole("Rahul Iyer", "a");
    expect(await screen.toast("error", "A firm must keep at least one owner. Assign another owner first.")).toContain("at least one owner");
    expect(await screen.roleSelect("Rahul Iyer").inputValue()).toBe("admin");
  });

  it("offers an admin no owner role and keeps every owner's row out of reach", async () => {
    const screen = await TeamScreen.open(await signIn(h(), { email: "admin@quorvantix.in", password: "admin1234" }));
    await screen.waitForMembers();
    const options = await screen.roleSelect("Meera Kulkarni").locator("option").allTextContents();
    expect(options).toEqual(["Admin", "Accountant", "Data Entry", "Auditor"]);
    expect(await screen.removeButton("Anita Deshpande").isDisabled()).toBe(true);
    const dialog = await screen.openInvite();
    expect(await dialog.getByLabel("Role").locator("option").allTextContents()).toEqual(["Admin", "Accountant", "Data Entry", "Auditor"]);
    expect(await dialog.getByLabel("Role").inputValue()).toBe("accountant");
  });
});

describe("invitations", () => {
  it("refuses a duplicate invitation in the dialog, sends a new one, revokes it, and shows a refused revocation's reason", async () => {
    const screen = await TeamScreen.open(await signIn(h()));
    await screen.waitForMembers();
    expect(await screen.inviteEmails()).toEqual(["ca.partner@example.in"]);
    const since = await lastLogId(h());

    const dialog = await screen.openInvite();
    expect(await screen.focusedName()).toBe("Email");
    await screen.type("ca.partner@example.in");
    await screen.press("Enter");
    expect(await screen.errorText(dialog)).toBe("This person is already a member or has a pending invite.");
    await screen.retype("new.hire@example.in");
    await screen.press("Tab");
    await screen.chooseByTyping("D");
    await screen.tabTo("Send invite");
    await screen.press("Enter");
    expect(await screen.toast("success", "Invite sent to new.hire@example.in.")).toBe("Invite sent to new.hire@example.in.");
    await screen.waitForNoDialog();
    const posts = await requests(h(), since, "POST", /^\/v1\/tenant\/invites$/);
    expect(posts.map((p) => JSON.parse(p.body))).toEqual([
      { email: "ca.partner@example.in", role: "accountant" },
      { email: "new.hire@example.in", role: "data_entry" },
    ]);
    await screen.page.waitForFunction(() => document.querySelector("main")?.textContent?.includes("new.hire@example.in"), null, { timeout: 15000 });

    // The dialog starts afresh after a sent invitation.
    const again = await screen.openInvite();
    expect(await again.getByLabel("Email").inputValue()).toBe("");
    expect(await again.getByLabel("Role").inputValue()).toBe("accountant");
    await screen.press("Escape");
    await screen.waitForNoDialog();

    await screen.tabTo("Revoke new.hire@example.in");
    await screen.press("Enter");
    expect(await screen.toast("success", "Invite revoked.")).toBe("Invite revoked.");
    await screen.page.waitForFunction(() => !document.querySelector("main")?.textContent?.includes("new.hire@example.in"), null, { timeout: 15000 });

    // A refused revocation is not about owners: the server's reason is shown.
    await faultFirst("DELETE /v1/tenant/invites/*", { status: 409, code: "CONFLICT", message: "The invitation was already accepted", times: 1 });
    await screen.tabTo("Revoke ca.partner@example.in");
    await screen.press("Enter");
    expect(await screen.toast("error", "The invitation was already accepted")).toBe("The invitation was already accepted");
    expect(await screen.inviteEmails()).toEqual(["ca.partner@example.in"]);
  });
});

describe("without users:manage", () => {
  it("shows only the panel and asks the server nothing", async () => {
    const gateway = await signIn(h(), RESTRICTED);
    const since = await lastLogId(h());
    // No menu leads here for this user: the address is opened directly.
    await gateway.page.evaluate(() => (location.hash = "#/app/settings/team"));
    await gateway.page.getByText("You don't have permission to manage team members. Ask an owner or admin.").waitFor();
    await gateway.page.getByRole("heading", { name: "Users & Team" }).waitFor();
    // Proves nothing happened: the screen has had its chance to ask for the team.
    await gateway.page.waitForTimeout(800);
    const tenantCalls = (await h().double.control.log(since)).filter((e) => e.path.startsWith("/v1/tenant"));
    expect(tenantCalls).toEqual([]);
  });
});
