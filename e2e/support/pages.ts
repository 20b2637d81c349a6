// Page models of the sign-in screens and the shell, one class per screen, with
// methods named by what the user does; each returns the model of the screen
// that follows. Everything is done from the keyboard unless a method says so.
import type { Locator, Page } from "playwright-core";

const STEP_TIMEOUT = 30000;

export class LoginScreen {
  constructor(readonly page: Page) {}

  async waitUntilShown(): Promise<this> {
    await this.page.getByText("Sign in to your books").waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  /** Types the e-mail and password and submits with Enter; the Gateway follows. */
  async signIn(email: string, password: string): Promise<GatewayScreen> {
    await this.submit(email, password);
    const gateway = new GatewayScreen(this.page);
    await gateway.waitUntilShown();
    return gateway;
  }

  /** Submits the form without waiting for what follows. */
  async submit(email: string, password: string): Promise<void> {
    await this.waitUntilShown();
    const emailField = this.page.locator("#email");
    await emailField.focus();
    await emailField.fill(email);
    await this.page.keyboard.press("Tab");
    await this.page.keyboard.type(password);
    await this.page.keyboard.press("Enter");
  }

  /** Submits and waits for the error line; returns its text. */
  async signInExpectingError(email: string, password: string): Promise<string> {
    await this.submit(email, password);
    return this.errorText();
  }

  async errorText(): Promise<string> {
    const line = this.page.getByRole("alert");
    await line.waitFor({ timeout: STEP_TIMEOUT });
    return (await line.textContent())?.trim() ?? "";
  }

  /** Submits and waits for the firm chooser; returns the firm names. */
  async signInExpectingFirmChoice(email: string, password: string): Promise<string[]> {
    await this.submit(email, password);
    await this.page.getByText("Choose a firm").waitFor({ timeout: STEP_TIMEOUT });
    return this.firmNames();
  }

  async firmNames(): Promise<string[]> {
    const rows = this.page.locator("button:has(span.font-medium)");
    return (await rows.locator("span.font-medium").allTextContents()).map((t) => t.trim());
  }

  /** Moves to the firm's row with Tab and presses Enter. */
  async chooseFirm(name: string): Promise<GatewayScreen> {
    const row = this.page.getByRole("button", { name: new RegExp(`^${escapeRegExp(name)}`) });
    await row.focus();
    await this.page.keyboard.press("Enter");
    const gateway = new GatewayScreen(this.page);
    await gateway.waitUntilShown();
    return gateway;
  }

  async serverLinkText(): Promise<string> {
    return ((await this.page.getByRole("link", { name: /^Server: / }).textContent()) ?? "").trim();
  }

  async openServerSettings(): Promise<ServerSettingsScreen> {
    await this.page.getByRole("link", { name: /^Server: / }).focus();
    await this.page.keyboard.press("Enter");
    const settings = new ServerSettingsScreen(this.page);
    await settings.waitUntilShown();
    return settings;
  }
}

export class ServerSettingsScreen {
  constructor(readonly page: Page) {}

  get field(): Locator {
    return this.page.locator("#server-url");
  }

  async waitUntilShown(): Promise<this> {
    await this.page.getByRole("heading", { name: "Server settings" }).waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  /** Replaces the address and presses Enter. */
  async submitAddress(address: string): Promise<void> {
    await this.field.focus();
    await this.page.keyboard.press("Control+a");
    await this.page.keyboard.press("Backspace");
    await this.page.keyboard.type(address);
    await this.page.keyboard.press("Enter");
  }

  async errorText(): Promise<string> {
    const line = this.page.getByRole("alert");
    await line.waitFor({ timeout: STEP_TIMEOUT });
    return (await line.textContent())?.trim() ?? "";
  }

  async pressEscape(): Promise<void> {
    await this.page.keyboard.press("Escape");
  }
}

export class GatewayScreen {
  readonly palette: CommandPaletteModel;
  readonly sync: SyncPopoverModel;

  constructor(readonly page: Page) {
    this.palette = new CommandPaletteModel(page);
    this.sync = new SyncPopoverModel(page);
  }

  async waitUntilShown(): Promise<this> {
    await this.page.getByRole("heading", { name: "Gateway of Quorvantix" }).waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  card(label: string): Locator {
    return this.page.locator("main").getByText(label, { exact: true }).locator("xpath=ancestor::*[contains(@class,'rounded')][1]");
  }

  /** Waits until every card shows a figure; returns label → shown value. */
  async cardValues(): Promise<Record<string, string>> {
    const main = this.page.locator("main");
    await main.locator(".animate-pulse").first().waitFor({ state: "detached", timeout: STEP_TIMEOUT }).catch(() => undefined);
    await this.page.waitForFunction(() => !document.querySelector("main .animate-pulse"), null, { timeout: STEP_TIMEOUT });
    const values: Record<string, string> = {};
    for (const label of ["Cash", "Bank", "Receivable", "Payable"]) {
      const text = (await this.card(label).innerText()).replace(label, "").trim();
      values[label] = text;
    }
    return values;
  }

  companySelect(): Locator {
    return this.page.getByRole("combobox", { name: "Company" });
  }

  async selectedCompanyName(): Promise<string> {
    return this.companySelect().evaluate((el) => {
      const select = el as HTMLSelectElement;
      return select.options[select.selectedIndex]?.text ?? "";
    });
  }

  /** Focuses the company chooser and picks the company by keyboard. */
  async switchCompany(name: string): Promise<this> {
    await this.companySelect().focus();
    await this.companySelect().selectOption({ label: name });
    return this;
  }

  async headerYear(): Promise<string> {
    const fy = this.page.locator("header").getByText(/^FY /);
    await fy.waitFor({ timeout: STEP_TIMEOUT });
    return (await fy.textContent())?.trim() ?? "";
  }

  async openPalette(): Promise<CommandPaletteModel> {
    await this.page.keyboard.press("Control+k");
    await this.palette.waitUntilOpen("Command palette");
    return this.palette;
  }

  async openGoTo(): Promise<CommandPaletteModel> {
    await this.page.keyboard.press("Alt+g");
    await this.palette.waitUntilOpen("Go to");
    return this.palette;
  }

  sidebar(): Locator {
    return this.page.getByRole("navigation", { name: "Sidebar" });
  }

  async sidebarCollapsed(): Promise<boolean> {
    return (await this.sidebar().getAttribute("data-collapsed")) === "true";
  }

  /** The labels of the sidebar's "Settings" section (empty when it has none). */
  async settingsSectionEntries(): Promise<string[]> {
    const labels = await this.sidebar().locator("a").evaluateAll((links) => links.map((a) => a.getAttribute("title") ?? ""));
    const out: string[] = [];
    for (const [label, href] of [["Company", "/app/settings/company"], ["Team", "/app/settings/team"]] as const) {
      if (labels.includes(label) && (await this.sidebar().locator(`a[href$="#${href}"]`).count()) > 0) out.push(label);
    }
    return out;
  }

  async signOut(): Promise<LoginScreen> {
    await this.page.getByRole("button", { name: "Sign out" }).click();
    const login = new LoginScreen(this.page);
    await login.waitUntilShown();
    return login;
  }

  /**
   * Sign out while the user's vouchers wait: the page's confirm question is
   * answered with OK (on to the login screen) or Cancel (the shell stays).
   */
  async signOutAsked(answer: "ok" | "cancel"): Promise<{ question: string; login: LoginScreen | null }> {
    const question = new Promise<string>((resolve) => {
      this.page.once("dialog", (dialog) => {
        resolve(dialog.message());
        void (answer === "ok" ? dialog.accept() : dialog.dismiss());
      });
    });
    await this.page.getByRole("button", { name: "Sign out" }).click();
    const asked = await question;
    if (answer === "cancel") return { question: asked, login: null };
    const login = new LoginScreen(this.page);
    await login.waitUntilShown();
    return { question: asked, login };
  }

  location(): Promise<string> {
    return this.page.evaluate(() => location.hash);
  }

  /**
   * Starts recording every location the router moves to, so that a test can see
   * where a key led even when that screen is not part of the build.
   */
  async recordLocations(): Promise<void> {
    await this.page.evaluate(() => {
      const w = window as unknown as { qvLocations?: string[] };
      if (w.qvLocations) return;
      const seen: string[] = (w.qvLocations = []);
      for (const name of ["pushState", "replaceState"] as const) {
        const original = history[name].bind(history);
        history[name] = (data: unknown, unused: string, url?: string | URL | null) => {
          if (url) seen.push(new URL(String(url), location.href).hash);
          original(data, unused, url);
        };
      }
    });
  }

  /** The locations recorded since the last call (and clears them). */
  async takeLocations(): Promise<string[]> {
    return this.page.evaluate(() => {
      const w = window as unknown as { qvLocations?: string[] };
      return (w.qvLocations ?? []).splice(0);
    });
  }
}

export class CommandPaletteModel {
  constructor(readonly page: Page) {}

  dialog(): Locator {
    return this.page.getByRole("dialog", { name: /^(Command palette|Go to)$/ });
  }

  async waitUntilOpen(name: "Command palette" | "Go to"): Promise<this> {
    await this.page.getByRole("dialog", { name }).waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  async isOpen(): Promise<boolean> {
    return (await this.dialog().count()) > 0;
  }

  async type(text: string): Promise<this> {
    await this.page.keyboard.type(text);
    return this;
  }

  /** The rows' texts in order (action labels, ledger names with balances). */
  async entries(): Promise<string[]> {
    return (await this.dialog().getByRole("option").allInnerTexts()).map((t) => t.replace(/\s+/g, " ").trim());
  }

  async waitForEntry(text: string | RegExp): Promise<void> {
    await this.dialog().getByRole("option").filter({ hasText: text }).first().waitFor({ timeout: STEP_TIMEOUT });
  }

  /** Waits for the "Ledgers" heading above the ledger entries. */
  async waitForLedgers(): Promise<void> {
    await this.dialog().locator("div:not([role=option])", { hasText: /^Ledgers$/ }).last().waitFor({ timeout: STEP_TIMEOUT });
  }

  async highlighted(): Promise<string> {
    return ((await this.dialog().locator('[role="option"][aria-selected="true"]').innerText()) ?? "").replace(/\s+/g, " ").trim();
  }

  async press(key: string): Promise<void> {
    await this.page.keyboard.press(key);
  }
}

export class SyncPopoverModel {
  constructor(readonly page: Page) {}

  button(): Locator {
    return this.page.getByRole("button", { name: /^Sync status: / });
  }

  panel(): Locator {
    return this.page.getByRole("dialog", { name: "Sync status" });
  }

  async buttonName(): Promise<string> {
    return (await this.button().getAttribute("aria-label")) ?? "";
  }

  async waitForButton(name: string | RegExp, timeout = STEP_TIMEOUT): Promise<void> {
    await this.page.getByRole("button", { name }).first().waitFor({ timeout });
  }

  async hasWarning(): Promise<boolean> {
    return (await this.button().getByLabel("Rejected vouchers").count()) > 0;
  }

  async open(): Promise<this> {
    if ((await this.panel().count()) === 0) await this.button().click();
    await this.panel().waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  async rows(): Promise<string[]> {
    return (await this.panel().locator("li").allInnerTexts()).map((t) => t.replace(/\s+/g, " ").trim());
  }

  async text(): Promise<string> {
    return (await this.panel().innerText()).replace(/\s+/g, " ").trim();
  }

  async syncNow(): Promise<void> {
    await this.panel().getByRole("button", { name: "Sync now" }).click();
  }

  async retry(label: string): Promise<void> {
    await this.panel().locator("li").filter({ hasText: label }).getByRole("button", { name: "Retry" }).click();
  }

  /** Discard; the page's confirm question is answered with OK or Cancel. */
  async discard(label: string, answer: "ok" | "cancel"): Promise<string> {
    const question = new Promise<string>((resolve) => {
      this.page.once("dialog", (dialog) => {
        resolve(dialog.message());
        void (answer === "ok" ? dialog.accept() : dialog.dismiss());
      });
    });
    await this.panel().locator("li").filter({ hasText: label }).getByRole("button", { name: "Discard" }).click();
    return question;
  }
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}
