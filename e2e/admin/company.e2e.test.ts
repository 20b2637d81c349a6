// The company profile, a new company and the backup, by keyboard in Chromium against a late double.
import { mkdirSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { CompanyScreen } from "./adminScreens";
import { LATE_MS, lastLogId, masterHarness, requests, signIn } from "../masters/support";

const { h } = masterHarness();
const SHOTS = "/tmp/qv-admin";
mkdirSync(SHOTS, { recursive: true });

const TRADERS = "Kaveri Traders Pvt Ltd";
const EXPORTS = "Kaveri Exports LLP";
const ACCOUNTANT = { email: "accountant@quorvantix.in", password: "accountant1234" };

const bodies = async (since: number, method: string, path: RegExp) =>
  (await requests(h(), since, method, path)).map((r) => JSON.parse(r.body || "null"));

/** Puts a fault in front of the late answers that every test has. */
async function faultFirst(route: string, spec: Parameters<ReturnType<typeof h>["double"]["control"]["fault"]>[1]): Promise<void> {
  await h().double.control.clearFaults();
  await h().double.control.fault(route, spec);
  await h().double.control.fault("* /v1/**", { delayMs: LATE_MS });
}

describe("company profile", () => {
  it("keeps two digits of the state code, refuses a 14-character GSTIN, sends a blank address as null and renames the header's company", async () => {
    const screen = await CompanyScreen.open(await signIn(h()));
    await screen.waitForProfile();
    expect(await screen.fieldValue("Company name")).toBe(TRADERS);
    const since = await lastLogId(h());

    await screen.setField("State code", "2a7");
    expect(await screen.fieldValue("State code")).toBe("27");
    await screen.setField("GSTIN", "27aaack1234f1z");
    expect(await screen.fieldValue("GSTIN")).toBe("27AAACK1234F1Z");
    await screen.saveWithEnter();
    expect(await screen.profileError()).toBe("GSTIN must be exactly 15 characters (or left blank).");
    expect(await requests(h(), since, "PATCH", /^\/v1\/companies\//)).toHaveLength(0);

    await screen.type("9");
    for (const label of ["Address line 1", "Address line 2", "City", "State", "Pincode"]) await screen.setField(label, "");
    await screen.setField("Company name", "Kaveri Traders (Pune) Pvt Ltd");
    await screen.saveWithEnter();
    expect(await screen.toast("success", "Company settings saved.")).toBe("Company settings saved.");
    const [body] = await bodies(since, "PATCH", /^\/v1\/companies\//);
    expect(Object.keys(body)).toEqual(["name", "gstin", "stateCode", "address", "bankDetails", "invoiceTerms"]);
    expect(body).toMatchObject({ name: "Kaveri Traders (Pune) Pvt Ltd", gstin: "27AAACK1234F1Z9", stateCode: "27", address: null });
    expect(await requests(h(), since, "PATCH", /^\/v1\/companies\//)).toHaveLength(1);
    // The session is reloaded: the header's chooser carries the new name; the fields keep what was typed.
    await screen.page.waitForFunction(
      (name) => [...document.querySelectorAll("header select option")].some((o) => o.textContent === name),
      "Kaveri Traders (Pune) Pvt Ltd",
      { timeout: 15000 },
    );
    expect(await screen.header().selectedCompanyName()).toBe("Kaveri Traders (Pune) Pvt Ltd");
    expect(await screen.fieldValue("City")).toBe("");
    await screen.screenshot(`${SHOTS}/company-saved.png`);
  });

  it("lets the owner create a company from the dialog, which keeps its text when cancelled, and switches to it", async () => {
    const screen = await CompanyScreen.open(await signIn(h()));
    await screen.waitForProfile();
    const since = await lastLogId(h());
    let dialog = await screen.openNewCompany();
    expect(await screen.focusedName()).toBe("Company name");
    await screen.type("Godavari Foods");
    await screen.press("Tab");
    await screen.type("29aaacg1234f1z5");
    await screen.press("Tab");
    await screen.type("2");
    await screen.press("Enter");
    expect(await screen.errorText(dialog)).toBe("State code must be exactly 2 digits.");
    await screen.press("Escape");
    await screen.waitForNoDialog();

    dialog = await screen.openNewCompany();
    expect(await dialog.getByLabel("Company name").inputValue()).toBe("Godavari Foods");
    expect(await dialog.getByLabel("Financial year starts").inputValue()).toMatch(/^01-04-\d{4}$/);
    await screen.tabTo("State code");
    await screen.press("Backspace");
    // The year's start typed as digits; half a date is refused before anything is sent.
    await screen.tabTo("Financial year starts");
    await screen.type("0104");
    await screen.press("Enter");
    expect(await screen.errorText(dialog)).toBe("Enter a valid date as DD-MM-YYYY.");
    await screen.type("2027");
    await screen.screenshot(`${SHOTS}/company-new-dialog.png`);
    await screen.press("Enter");
    expect(await screen.toast("success", "Company 'Godavari Foods' created.")).toBe("Company 'Godavari Foods' created.");
    await screen.waitForNoDialog();
    await screen.page.waitForFunction(() => {
      const select = document.querySelector<HTMLSelectElement>("header select");
      return select?.selectedOptions[0]?.textContent === "Godavari Foods";
    }, null, { timeout: 15000 });
    const [body] = await bodies(since, "POST", /^\/v1\/companies$/);
    expect(body).toEqual({ name: "Godavari Foods", gstin: "29AAACG1234F1Z5", stateCode: "29", fyStart: "2027-04-01" });
    // The profile below is now the new company's.
    await screen.page.waitForFunction(() => (document.getElementById("company-name") as HTMLInputElement | null)?.value === "Godavari Foods", null, { timeout: 15000 });
  });

  it("shows an accountant no New company and a disabled Save changes with its tooltip", async () => {
    const screen = await CompanyScreen.open(await signIn(h(), ACCOUNTANT));
    await screen.waitForProfile();
    expect(await screen.hasButton("New company")).toBe(false);
    expect(await screen.saveButton().isDisabled()).toBe(true);
    expect(await screen.tooltipOf(screen.saveButton())).toBe("You don't have permission to change settings.");
    // Enter in a field does not submit while the button is disabled.
    const since = await lastLogId(h());
    await screen.tabTo("City");
    await screen.press("Enter");
    // Proves nothing happened: Enter has had its chance to send a PATCH.
    await screen.page.waitForTimeout(600);
    expect(await requests(h(), since, "PATCH", /^\/v1\/companies\//)).toHaveLength(0);
    // The accountant may still run exports.
    expect(await screen.backupButton().isDisabled()).toBe(false);
  });

  it("says when the server is down, and Retry loads the profile once it is back", async () => {
    const gateway = await signIn(h());
    await h().double.control.down(true);
    const screen = await CompanyScreen.open(gateway);
    expect(await screen.failureText()).toBe("Could not reach the Quorvantix server. Check the server URL in Settings and your connection.");
    // The backup section stays on screen.
    expect(await screen.backupButton().isVisible()).toBe(true);
    await h().double.control.down(false);
    await screen.retry();
    await screen.waitForProfile();
    expect(await screen.fieldValue("Company name")).toBe(TRADERS);
  });
});

describe("backup", () => {
  it("saves the server's archive under its name, remembers the time per company, and names it itself when the server does not", async () => {
    const screen = await CompanyScreen.open(await signIn(h()));
    expect(await screen.backupLine()).toBe("No backup downloaded on this machine yet.");
    await faultFirst("GET /v1/export/full", { delayMs: 800, times: 1 });
    const download = screen.page.waitForEvent("download");
    await screen.pressDownload();
    expect(await screen.backupButton().textContent()).toContain("Preparing…");
    const file = await download;
    expect(file.suggestedFilename()).toMatch(/^kaveri-traders-pvt-ltd-backup-\d{4}-\d{2}-\d{2}\.zip$/);
    expect(await screen.toast("success", "Backup downloaded.")).toBe("Backup downloaded.");
    expect(await screen.backupLine()).toMatch(/^Last downloaded \d{2} [A-Z][a-z]{2} \d{4}, .+\.$/);
    await screen.screenshot(`${SHOTS}/backup-downloaded.png`);

    await screen.switchCompany(EXPORTS);
    expect(await screen.backupLine()).toBe("No backup downloaded on this machine yet.");

    // An answer without a file name: the default name, the company's name unchanged in it.
    await faultFirst("GET /v1/export/full", { status: 200, body: "PK\u0005\u0006" + "\u0000".repeat(18), contentType: "application/zip", times: 1 });
    const unnamed = screen.page.waitForEvent("download");
    await screen.pressDownload();
    expect((await unnamed).suggestedFilename()).toMatch(new RegExp(`^quorvantix-backup-${EXPORTS}-\\d{4}-\\d{2}-\\d{2}\\.zip$`));
    await screen.switchCompany(TRADERS);
    expect(await screen.backupLine()).toMatch(/^Last downloaded /);
  });

  it("records a backup under the company selected at the click, even when the company is switched before it arrives", async () => {
    const gateway = await signIn(h());
    const ids = await gateway.page.evaluate(() => [...document.querySelectorAll("header select option")].map((o) => [(o as HTMLOptionElement).value, o.textContent]));
    const tradersId = ids.find(([, name]) => name === TRADERS)![0];
    const exportsId = ids.find(([, name]) => name === EXPORTS)![0];
    const screen = await CompanyScreen.open(gateway);
    await faultFirst("GET /v1/export/full", { delayMs: 2500, times: 1 });
    const since = await lastLogId(h());
    const download = screen.page.waitForEvent("download");
    await screen.pressDownload();
    // The switch comes while the backup's request is out (the double holds it).
    await expect.poll(async () => (await requests(h(), since, "GET", /^\/v1\/export\/full$/)).length).toBe(1);
    await screen.switchCompany(EXPORTS);
    const file = await download;
    expect(file.suggestedFilename()).toMatch(/^kaveri-traders-pvt-ltd-backup-/);
    const [request] = await requests(h(), since, "GET", /^\/v1\/export\/full$/);
    expect(request).toBeTruthy();
    const headers = ((await h().double.control.log(since)).find((e) => e.method === "GET" && e.path === "/v1/export/full")!).headers;
    expect(headers["x-company-id"]).toBe(tradersId);
    await screen.toast("success", "Backup downloaded.");
    const stored = await screen.page.evaluate(([a, b]) => [localStorage.getItem(`qv.lastBackup.${a}`), localStorage.getItem(`qv.lastBackup.${b}`)], [tradersId, exportsId]);
    expect(stored[0]).toMatch(/^\d{4}-\d{2}-\d{2}T/);
    expect(stored[1]).toBeNull();
    expect(await screen.backupLine()).toBe("No backup downloaded on this machine yet.");
    await screen.switchCompany(TRADERS);
    expect(await screen.backupLine()).toMatch(/^Last downloaded /);
  });

  it("shows the server's refusal and the unreachable text as error toasts, storing nothing", async () => {
    const screen = await CompanyScreen.open(await signIn(h()));
    await faultFirst("GET /v1/export/full", { status: 403, code: "FORBIDDEN", message: "You do not have permission to run exports", times: 1 });
    await screen.pressDownload();
    expect(await screen.toast("error", "You do not have permission to run exports")).toBe("You do not have permission to run exports");
    await h().double.control.down(true);
    await screen.pressDownload();
    expect(await screen.toast("error", "The Quorvantix API is not reachable. Start the API server, then retry.")).toContain("not reachable");
    await h().double.control.down(false);
    expect(await screen.backupLine()).toBe("No backup downloaded on this machine yet.");
    expect(await screen.backupButton().textContent()).toContain("Download full backup");
  });
});
