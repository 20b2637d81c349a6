// The sign-in screens and the shell, driven by keyboard in Chromium against the API double.
import { describe, expect, it } from "vitest";
import { harnessForFile } from "../support/fileHarness";
import { DEMO } from "../support/harness";
import { GatewayScreen, LoginScreen, ServerSettingsScreen } from "../support/pages";
import { localStoreValue, paymentVoucherBody, pendingRecord } from "../support/seedOutbox";

const pw = (email: string) => `${email.split("@")[0]}1234`;

const h = harnessForFile();

describe("start-up and sign-in", () => {
  it("cold start with an empty location waits for the books, then shows login, then the Gateway", async () => {
    // A stored token makes the restore ask the server; the answer is held back a moment.
    await h().double.control.fault("GET /v1/auth/me", { delayMs: 1500, times: 1 });
    const { page } = await h().openApp({ hash: "", storage: { "qv.accessToken": "stale", "qv.refreshToken": "stale" } });
    await page.getByText("Opening your books…").waitFor();
    const login = await new LoginScreen(page).waitUntilShown();
    expect(await page.evaluate(() => location.hash)).toBe("#/login");
    expect(await login.serverLinkText()).toBe(`Server: ${h().apiUrl}`);
    // A plain browser has no host: no title bar.
    expect(await page.locator('[data-testid="title-bar"]').count()).toBe(0);
    const gateway = await login.signIn(DEMO.email, DEMO.password);
    expect(await gateway.location()).toBe("#/app");
    const cards = await gateway.cardValues();
    for (const value of Object.values(cards)) expect(value).toMatch(/^₹ [\d,]+\.\d\d$/);
  });

  it("shows the firm chooser for an account of two firms and signs into the chosen one", async () => {
    const { login, page } = await h().openApp();
    const firms = await login.signInExpectingFirmChoice("multi@quorvantix.in", "multi1234");
    expect(firms).toEqual(["Kaveri Enterprises", "Narmada Textiles"]);
    await expect(page.locator("#email").count()).resolves.toBe(0);
    const gateway = await login.chooseFirm("Narmada Textiles");
    await expect(gateway.selectedCompanyName()).resolves.toBe("Narmada Textiles Pvt Ltd");
  });

  it.each([
    ["a wrong password", { email: DEMO.email, password: "nope" }, "Wrong email or password."],
  ])("refuses %s with its text and keeps the fields", async (_case, creds, text) => {
    const { login, page } = await h().openApp();
    expect(await login.signInExpectingError(creds.email, creds.password)).toBe(text);
    await expect(page.locator("#email").inputValue()).resolves.toBe(creds.email);
    await expect(page.getByRole("button", { name: "Sign in" })).toBeTruthy();
  });

  it("tells an unreachable server apart when signing in", async () => {
    await h().double.control.down(true);
    const { login } = await h().openApp();
    expect(await login.signInExpectingError(DEMO.email, DEMO.password)).toBe(
      "Could not reach the Quorvantix server. Check the server URL in Settings and your connection.",
    );
  });

  it("after the guard's redirect, Back does not return to the guarded location", async () => {
    const { page } = await h().openApp({ hash: "/login" });
    await new LoginScreen(page).waitUntilShown();
    await page.evaluate(() => (location.hash = "#/app/ledgers"));
    await page.waitForFunction(() => location.hash === "#/login");
    await page.goBack();
    // Proves nothing happened: Back has had its chance to land on the guarded location.
    await page.waitForTimeout(200);
    expect(await page.evaluate(() => location.hash)).not.toBe("#/app/ledgers");
  });

  it("with the dark theme stored, the very first frame is dark", async () => {
    const { context } = await h().openApp({ theme: "dark", hash: "/login" });
    const page = await context.newPage();
    await page.addInitScript(() => {
      requestAnimationFrame(() => {
        (window as unknown as { firstFrame: unknown }).firstFrame = {
          dark: document.documentElement.classList.contains("dark"),
          background: getComputedStyle(document.body).backgroundColor,
        };
      });
    });
    await page.goto(`${h().app.url}/#/login`);
    await page.waitForFunction(() => "firstFrame" in window);
    const first = await page.evaluate(() => (window as unknown as { firstFrame: { dark: boolean; background: string } }).firstFrame);
    expect(first.dark).toBe(true);
    const [r, g, b] = first.background.match(/\d+/g)!.map(Number);
    expect(r + g + b).toBeLessThan(120);
  });

  it("sends unknown locations to /app", async () => {
    const { page, gateway } = await h().openSignedIn();
    for (const hash of ["#/xyz", "#/app/nothing", "#/"]) {
      await page.evaluate((h2) => (location.hash = h2), hash);
      await page.waitForFunction(() => location.hash === "#/app");
      await gateway.waitUntilShown();
    }
    // The login screen stays open to a signed-in user (a new sign-in replaces the tokens).
    await page.evaluate(() => (location.hash = "#/login"));
    await new LoginScreen(page).waitUntilShown();
    expect(await page.evaluate(() => location.hash)).toBe("#/login");
  });
});

describe("server settings", () => {
  it("refuses a malformed address without a request, and an address where nothing answers", async () => {
    const { login, page } = await h().openApp();
    const settings = await login.openServerSettings();
    await h().double.control.clearLog();
    for (const bad of ["ftp://example.in", "HTTPS://example.in", "example.in", "https://"]) {
      await settings.submitAddress(bad);
      expect(await settings.errorText()).toBe("Enter the full server address, starting with http:// or https://");
    }
    expect((await h().double.control.log()).filter((e) => e.path.includes("openapi"))).toHaveLength(0);
    await settings.submitAddress("http://127.0.0.1:9");
    await page.getByText("Server did not respond.", { exact: false }).waitFor();
    expect(await settings.errorText()).toBe(
      "Server did not respond. Check the address and that the Quorvantix API is running.",
    );
    // Escape goes back to the login screen it came from.
    await settings.pressEscape();
    await login.waitUntilShown();
  });

  it("stores a trimmed address; a server of another origin ends the session and its tokens", async () => {
    const { page, gateway } = await h().openSignedIn();
    await page.evaluate(() => (location.hash = "#/app/settings"));
    const settings = await new ServerSettingsScreen(page).waitUntilShown();

    // Same server, typed with blanks and trailing slashes: stays signed in.
    await settings.submitAddress(`  ${h().apiUrl}///  `);
    await gateway.waitUntilShown();
    await page.getByText("Server saved").waitFor();
    expect(await page.evaluate(() => localStorage.getItem("qv.apiUrl"))).toBe(h().apiUrl);
    expect(await page.evaluate(() => localStorage.getItem("qv.accessToken"))).not.toBeNull();

    // Another origin (the application's own server answers any path): tokens go, login follows.
    await page.evaluate(() => (location.hash = "#/app/settings"));
    await settings.waitUntilShown();
    await h().double.control.clearLog();
    await settings.submitAddress(h().app.url);
    const login = await new LoginScreen(page).waitUntilShown();
    expect(await page.evaluate(() => [localStorage.getItem("qv.accessToken"), localStorage.getItem("qv.refreshToken")])).toEqual([null, null]);
    expect(await login.serverLinkText()).toBe(`Server: ${h().app.url}`);
    // Nothing carrying the old bearer token went anywhere after the switch.
    expect((await h().double.control.log()).filter((e) => e.headers.authorization)).toHaveLength(0);
  });
});

describe("the shell", () => {
  it("switching the company updates the year and the cards", async () => {
    const { gateway, page } = await h().openSignedIn();
    const firstYear = await gateway.headerYear();
    const firstCards = await gateway.cardValues();
    const first = await gateway.selectedCompanyName();
    const other = first === "Kaveri Traders Pvt Ltd" ? "Kaveri Exports LLP" : "Kaveri Traders Pvt Ltd";
    await h().double.control.clearLog();
    await gateway.switchCompany(other);
    await page.waitForFunction((name) => document.querySelector("main")!.textContent!.toLowerCase().includes(name.toLowerCase()), other);
    const secondCards = await gateway.cardValues();
    expect(secondCards).not.toEqual(firstCards);
    // The seed's two companies have different open years.
    await page.waitForFunction((fy) => !document.querySelector("header")!.textContent!.includes(fy), firstYear);
    expect(await gateway.headerYear()).toMatch(/^FY \d{4}-\d\d$/);
    expect(await gateway.headerYear()).not.toBe(firstYear);
    // The sync engine now works for the new company: its pull names it.
    const companyId = await page.evaluate(() => localStorage.getItem("qv.companyId"));
    await expect
      .poll(async () => (await h().double.control.log()).some((e) => e.path === "/v1/sync/pull" && e.headers["x-company-id"] === companyId), { timeout: 15000 })
      .toBe(true);
  });

  it("Ctrl+K finds actions and ledgers; Enter on a ledger opens its trial-balance drill", async () => {
    const { gateway, page } = await h().openSignedIn();
    // The drill's screen is not in this build's route table: record where Enter leads.
    await gateway.recordLocations();
    const palette = await gateway.openPalette();
    expect(await palette.entries()).toHaveLength(48);
    await h().double.control.clearLog();
    await palette.type("ledg");
    await palette.waitForEntry("Ledgers");
    const names = await palette.entries();
    expect(names.slice(0, 2)).toEqual(["Ledgers", "Ledger Statement"]);

    await palette.type("er zzz");
    await page.getByText("No action or ledger matches 'ledger zzz'.").waitFor();
    await palette.press("Enter");
    expect(await palette.isOpen()).toBe(true);

    await page.getByRole("textbox", { name: "Search" }).fill(" cash ");
    await palette.waitForLedgers();
    const entries = await palette.entries();
    const ledgerIndex = entries.findIndex((e) => /^Cash\b/.test(e));
    expect(ledgerIndex).toBeGreaterThanOrEqual(0);
    for (let i = 0; i < ledgerIndex; i++) await palette.press("ArrowDown");
    expect(await palette.highlighted()).toBe(entries[ledgerIndex]);
    await palette.press("Enter");
    expect(await palette.isOpen()).toBe(false);
    const hashes = await gateway.takeLocations();
    expect(hashes.some((x) => /^#\/app\/reports\/trial-balance\?ledger=[^&]+&ledgerName=Cash$/.test(x))).toBe(true);
    const searches = (await h().double.control.log()).filter((e) => e.path === "/v1/ledgers");
    expect(searches.every((e) => e.query.limit === "6" && e.query.withBalances === "true" && e.query.sort === "name")).toBe(true);
  });

  it("Alt+G opens the same list with the go-to prompt; Enter runs the highlighted action", async () => {
    const { gateway, page } = await h().openSignedIn();
    const palette = await gateway.openGoTo();
    await expect(page.getByRole("textbox", { name: "Search" }).getAttribute("placeholder")).resolves.toBe(
      "Go to… report, screen or ledger",
    );
    await palette.type("configur");
    await palette.press("Enter");
    await page.getByRole("dialog", { name: "Configuration" }).waitFor();
  });

  it("Escape closes the top overlay only: palette, dialog, pop-over, and the next Escape reaches the screen", async () => {
    const { gateway, page } = await h().openSignedIn();
    await page.evaluate(() => {
      (window as unknown as { escapes: number }).escapes = 0;
      window.addEventListener("keydown", (e) => {
        if (e.key === "Escape") (window as unknown as { escapes: number }).escapes += 1;
      });
    });
    const escapes = () => page.evaluate(() => (window as unknown as { escapes: number }).escapes);

    const palette = await gateway.openPalette();
    await palette.press("Escape");
    expect(await palette.isOpen()).toBe(false);

    await gateway.openPalette();
    await palette.type("company features");
    await palette.press("Enter");
    const features = page.getByRole("dialog", { name: "Company features" });
    await features.waitFor();
    await page.keyboard.press("Escape");
    await features.waitFor({ state: "detached" });

    await gateway.sync.open();
    await page.keyboard.press("Escape");
    await gateway.sync.panel().waitFor({ state: "detached" });
    expect(await escapes()).toBe(0);

    // Stacked: the palette opened over the pop-over goes first, then the pop-over.
    await gateway.sync.open();
    await gateway.openPalette();
    await palette.press("Escape");
    expect(await palette.isOpen()).toBe(false);
    expect(await gateway.sync.panel().count()).toBe(1);
    await page.keyboard.press("Escape");
    await gateway.sync.panel().waitFor({ state: "detached" });
    expect(await escapes()).toBe(0);

    await page.keyboard.press("Escape");
    expect(await escapes()).toBe(1);
  });

  it("Ctrl+B toggles the sidebar also while a text field has the focus", async () => {
    const { gateway, page } = await h().openSignedIn();
    await page.evaluate(() => (location.hash = "#/app/settings"));
    const settings = await new ServerSettingsScreen(page).waitUntilShown();
    await settings.field.focus();
    expect(await gateway.sidebarCollapsed()).toBe(false);
    await page.keyboard.press("Control+b");
    expect(await gateway.sidebarCollapsed()).toBe(true);
    await expect(settings.field.evaluate((el) => el === document.activeElement)).resolves.toBe(true);
    await page.keyboard.press("Control+b");
    expect(await gateway.sidebarCollapsed()).toBe(false);
  });

  it.each([
    ["demo@quorvantix.in", ["Company", "Team"]],
    ["accountant@quorvantix.in", ["Company"]],
    ["auditor@quorvantix.in", ["Company"]],
    ["dataentry@quorvantix.in", []],
  ])("the Settings section for %s holds %j", async (email, entries) => {
    const { gateway, page } = await h().openSignedIn({ email, password: pw(email) });
    expect(await gateway.settingsSectionEntries()).toEqual(entries);
    await expect(gateway.sidebar().locator('a[href="#/app/settings"]').count()).resolves.toBe(1);
    const palette = await gateway.openPalette();
    const ids = await palette.entries();
    expect(ids.includes("Company settings")).toBe(entries.includes("Company"));
    expect(ids.includes("Users & Team")).toBe(entries.includes("Team"));
    await page.keyboard.press("Escape");
  });

  it("an expired session mid-work signs out cleanly, and signing out clears the way for the next user", async () => {
    const { gateway, page } = await h().openSignedIn();
    await gateway.cardValues();
    await h().double.control.expireTokens();
    await h().double.control.fault("POST /v1/auth/refresh", { status: 401, code: "UNAUTHORIZED", message: "Refresh token expired" });
    // Any server read now fails: the palette's ledger search.
    const palette = await gateway.openPalette();
    await palette.type("cash");
    const login = await new LoginScreen(page).waitUntilShown();
    expect(await page.evaluate(() => localStorage.getItem("qv.accessToken"))).toBeNull();
    await h().double.control.clearFaults();

    // The next user of another firm sees only their own books.
    const firms = await login.signInExpectingFirmChoice("multi@quorvantix.in", "multi1234");
    expect(firms).toContain("Narmada Textiles");
    const next = await login.chooseFirm("Narmada Textiles");
    await expect(next.selectedCompanyName()).resolves.toBe("Narmada Textiles Pvt Ltd");
    const options = await next.companySelect().locator("option").allTextContents();
    expect(options.some((o) => o.startsWith("Kaveri"))).toBe(false);
    await next.signOut();
  });
});

describe("the Gateway", () => {
  it("opens screens by letter and function key, not from a field or with Ctrl", async () => {
    const { gateway, page } = await h().openSignedIn();
    await gateway.recordLocations();
    const expectations: [string, string[]][] = [
      ["l", ["#/app/ledgers"]],
      ["Shift+V", ["#/app/vouchers"]],
      ["t", ["#/app/reports/trial-balance"]],
      ["g", []],
      ["Control+l", []],
      ["F4", ["#/app/vouchers?type=contra"]],
      ["F9", ["#/app/vouchers?type=purchase"]],
      ["Alt+F5", ["#/app/vouchers?type=debit_note"]],
      ["Control+Alt+F6", ["#/app/vouchers?type=credit_note"]],
      ["F11", []],
      ["F12", []],
    ];
    for (const [key, expected] of expectations) {
      if ((await gateway.location()) !== "#/app") await page.evaluate(() => (location.hash = "#/app"));
      await gateway.waitUntilShown();
      await page.locator("main").click({ position: { x: 5, y: 5 } });
      await gateway.takeLocations();
      await page.keyboard.press(key);
      // A screen not in the build redirects back to the Gateway; the first move is the key's.
      const moved: string[] = [];
      const takeMoves = async () => moved.push(...(await gateway.takeLocations()).filter((l) => l !== "#/app"));
      if (expected.length > 0) {
        await expect.poll(async () => (await takeMoves(), moved.length)).toBeGreaterThan(0);
      } else {
        // Proves nothing happened: a key that opens nothing has had its chance to move.
        await page.waitForTimeout(150);
        await takeMoves();
      }
      expect([key, moved.slice(0, 1)]).toEqual([key, expected]);
    }
    // A letter typed into a field stays there.
    await gateway.openPalette();
    await page.keyboard.type("l");
    await expect(page.getByRole("textbox", { name: "Search" }).inputValue()).resolves.toBe("l");
    expect((await gateway.takeLocations()).filter((l) => l !== "#/app")).toEqual([]);
  });

  it("shows a dash on every card when the trial balance fails", async () => {
    await h().double.control.fault("GET /v1/reports/trial-balance", { status: 500, code: "INTERNAL", message: "Report failed" });
    const { gateway } = await h().openSignedIn();
    expect(await gateway.cardValues()).toEqual({ Cash: "—", Bank: "—", Receivable: "—", Payable: "—" });
  });

  it("signs out to the login screen also when the server cannot be reached", async () => {
    const { gateway, page } = await h().openSignedIn();
    await h().double.control.down(true);
    await gateway.signOut();
    expect(await page.evaluate(() => [localStorage.getItem("qv.accessToken"), localStorage.getItem("qv.companyId")])).toEqual([null, null]);
  });

  it("marks the rows still to come and ignores clicks on them", async () => {
    const { gateway, page } = await h().openSignedIn();
    const row = page.getByRole("button", { name: "O Outstanding" });
    await expect(row.getAttribute("title")).resolves.toBe("Outstanding — coming soon");
    await expect(row.isDisabled()).resolves.toBe(true);
    await row.click({ force: true });
    expect(await gateway.location()).toBe("#/app");
  });

  it("shows the first-run hint once per browser storage", async () => {
    const { page, login } = await h().openApp({ hintShown: false });
    await login.signIn(DEMO.email, DEMO.password);
    await page.getByText(/^Press F5 to make a payment — /).waitFor();
    expect(await page.evaluate(() => localStorage.getItem("qv.firstRunHintShown"))).toBe("1");
    await page.reload();
    await new GatewayScreen(page).waitUntilShown();
    // Proves nothing happened: the hint has had its chance to show again.
    await page.waitForTimeout(500);
    expect(await page.getByText(/^Press F5 to make a payment/).count()).toBe(0);
  });

  it("the shell's dialogs: other vouchers by the bus, configuration rows", async () => {
    const { gateway, page } = await h().openSignedIn();
    await gateway.recordLocations();
    await page.evaluate(() => window.dispatchEvent(new CustomEvent("qv:shell", { detail: "other-vouchers" })));
    const picker = page.getByRole("dialog", { name: "Other vouchers" });
    await picker.waitFor();
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await picker.waitFor({ state: "detached" });
    expect((await gateway.takeLocations())[0]).toBe("#/app/vouchers?type=journal");

    const palette = await gateway.openPalette();
    await palette.type("configuration");
    await palette.press("Enter");
    const config = page.getByRole("dialog", { name: "Configuration" });
    await config.getByRole("button", { name: "Switch to dark theme" }).click();
    await config.getByRole("button", { name: "Switch to light theme" }).waitFor();
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(true);
    await config.getByRole("button", { name: /Toggle sidebar/ }).click();
    await config.waitFor({ state: "detached" });
    expect(await gateway.sidebarCollapsed()).toBe(true);
  });
});

describe("sync status pop-over", () => {
  async function withQueued(count: number) {
    const { companyId, body } = await paymentVoucherBody(h().apiUrl, DEMO.email, DEMO.password);
    const records = Array.from({ length: count }, (_, i) => pendingRecord(companyId, `Payment · ₹ 50${i}.00`, body));
    const session = await h().openApp({ storage: { "qv.local.v1": localStoreValue(records), "qv.companyId": companyId } });
    return { ...session, records };
  }

  it("with the server down lists the queued vouchers; after it returns they go out", async () => {
    const { companyId, body } = await paymentVoucherBody(h().apiUrl, DEMO.email, DEMO.password);
    const records = [pendingRecord(companyId, "Payment · ₹ 500.00", body), pendingRecord(companyId, "Payment · ₹ 501.00", body)];
    const { page, login } = await h().openApp({ storage: { "qv.local.v1": localStoreValue(records), "qv.companyId": companyId } });
    // The server is gone for the sync engine: its probe and its sends get no answer.
    await h().double.control.fault("/health", { drop: true });
    await h().double.control.fault("POST /v1/vouchers", { drop: true });
    const gateway = await login.signIn(DEMO.email, DEMO.password);
    await gateway.sync.waitForButton("Sync status: Offline");
    const sync = await gateway.sync.open();
    expect(await sync.text()).toContain("Working offline");
    expect(await sync.rows()).toEqual(["Payment · ₹ 500.00 Waiting to sync", "Payment · ₹ 501.00 Waiting to sync"]);
    await expect(sync.panel().getByRole("button", { name: "Sync now" }).isDisabled()).resolves.toBe(true);
    expect(await sync.text()).toContain("Vouchers save locally and sync automatically on reconnect.");
    expect(await page.getByRole("button", { name: /^Sync status: Offline/ }).innerText()).toContain("2");

    // Back: the web view's online event probes and sends.
    await h().double.control.clearFaults();
    await page.context().setOffline(true);
    await page.context().setOffline(false);
    await gateway.sync.waitForButton("Sync status: Online", 20000);
    await page.getByText("All vouchers are synced.").waitFor();
    const posted = (await h().double.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers" && e.status < 300);
    expect(posted.length).toBe(2);
  });

  it("Sync now sends what a failing server left waiting", async () => {
    await h().double.control.fault("POST /v1/vouchers", { status: 503, code: "SERVICE_UNAVAILABLE", message: "Busy" });
    const { login, page } = await withQueued(1);
    const gateway = await login.signIn(DEMO.email, DEMO.password);
    await gateway.sync.waitForButton(/^Sync status: Syncing 1…/);
    const sync = await gateway.sync.open();
    expect(await sync.rows()).toEqual(["Payment · ₹ 500.00 Waiting to sync"]);
    await h().double.control.clearFaults();
    await sync.syncNow();
    await page.getByText("All vouchers are synced.").waitFor();
    await gateway.sync.waitForButton("Sync status: Online");
  });

  it("signing out with a voucher waiting asks first, then stops the engine; the voucher goes out after the next sign-in", async () => {
    await h().double.control.fault("POST /v1/vouchers", { status: 503, code: "SERVICE_UNAVAILABLE", message: "Busy" });
    const { login, page } = await withQueued(1);
    let gateway = await login.signIn(DEMO.email, DEMO.password);
    await gateway.sync.waitForButton(/^Sync status: Syncing 1…/);
    const question = "1 voucher has not reached the server yet. Sign out anyway? They will be sent when you sign in again.";
    const stayed = await gateway.signOutAsked("cancel");
    expect(stayed.question).toBe(question);
    await gateway.sync.waitForButton(/^Sync status: Syncing 1…/);
    const left = await gateway.signOutAsked("ok");
    expect(left.question).toBe(question);
    const again = left.login!;

    // A stopped engine no longer answers the web view's online event with a probe.
    await h().double.control.clearLog();
    await page.context().setOffline(true);
    await page.context().setOffline(false);
    // Proves nothing happened: a running engine would have probed /health by now.
    await page.waitForTimeout(1000);
    expect((await h().double.control.log()).filter((e) => e.path === "/health")).toHaveLength(0);
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem("qv.local.v1")!).outbox.length)).toBe(1);

    await h().double.control.clearFaults();
    gateway = await again.signIn(DEMO.email, DEMO.password);
    await gateway.sync.waitForButton("Sync status: Online");
    const sent = (await h().double.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers" && e.status < 300);
    expect(sent).toHaveLength(1);
    expect(sent[0].headers.authorization).toMatch(/^Bearer /);
  });

  it("a 422 rejection shows its reason and the warning; Retry sends it, Discard asks first", async () => {
    await h().double.control.fault("POST /v1/vouchers", {
      status: 422,
      code: "UNBALANCED_VOUCHER",
      message: "Debits and credits of the voucher do not match",
      times: 2,
    });
    const { login, page } = await withQueued(2);
    const gateway = await login.signIn(DEMO.email, DEMO.password);
    // The warning appears without opening the pop-over.
    await page.getByLabel("Rejected vouchers").waitFor();
    const sync = await gateway.sync.open();
    await page.getByText("UNBALANCED_VOUCHER: Debits and credits of the voucher do not match").first().waitFor();
    expect((await sync.rows()).length).toBe(2);

    await sync.retry("Payment · ₹ 500.00");
    await page.locator("li").filter({ hasText: "Payment · ₹ 500.00" }).waitFor({ state: "detached" });
    expect(await sync.rows()).toHaveLength(1);
    expect(await sync.panel().isVisible()).toBe(true);

    const question = await sync.discard("Payment · ₹ 501.00", "cancel");
    expect(question).toMatch(/^Discard this voucher\?/);
    // Proves nothing happened: a cancelled discard has had its chance to remove the row.
    await page.waitForTimeout(300);
    expect(await sync.rows()).toHaveLength(1);
    await sync.discard("Payment · ₹ 501.00", "ok");
    await page.getByText("All vouchers are synced.").waitFor();
    await page.getByLabel("Rejected vouchers").waitFor({ state: "detached" });
  });
});
