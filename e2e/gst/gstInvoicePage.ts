// Page model of the GST invoice entry screen, driven from the keyboard at a
// person's pace. Methods are named by what the user does.
import type { Locator, Page } from "playwright-core";
import { errorLine, errorLineText, lastToastText, liesBeforeFocus, type ToastKind } from "../support/pageParts";
import { GatewayScreen, SyncPopoverModel } from "../support/pages";

const STEP_TIMEOUT = 15000;

/** 30–60 ms a key, as a person types. */
export async function typeLikeAPerson(page: Page, text: string): Promise<void> {
  for (const char of text) {
    await page.keyboard.type(char);
    await page.waitForTimeout(30 + Math.floor(Math.random() * 31));
  }
}

export class GstInvoiceScreen {
  readonly sync: SyncPopoverModel;

  constructor(readonly page: Page) {
    this.sync = new SyncPopoverModel(page);
  }

  /** From the Gateway through the command palette (Ctrl+K, "GST Invoice", Enter). */
  static async openFrom(gateway: GatewayScreen): Promise<GstInvoiceScreen> {
    const page = gateway.page;
    await page.keyboard.press("Control+k");
    await gateway.palette.waitUntilOpen("Command palette");
    await typeLikeAPerson(page, "GST Invoice");
    await gateway.palette.waitForEntry(/^GST Invoice/);
    for (let i = 0; i < 10 && !/^GST Invoice/.test(await gateway.palette.highlighted()); i++) await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    const screen = new GstInvoiceScreen(page);
    await screen.waitUntilReady();
    return screen;
  }

  async waitUntilReady(title: RegExp = /GST /): Promise<this> {
    await this.page.getByRole("heading", { name: title }).waitFor({ timeout: STEP_TIMEOUT });
    await this.page.getByRole("button", { name: /Save invoice|Update invoice/ }).waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  async title(): Promise<string> {
    return ((await this.page.locator("main h1").textContent()) ?? "").trim();
  }

  /**
   * Addresses the window goes to from now on. The print page belongs to another screen area; on
   * a build without it the shell turns the unknown address back to "/app" at once.
   */
  async recordNavigation(): Promise<() => Promise<string[]>> {
    await this.page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { __qvHashes: string[] }).__qvHashes = seen;
      for (const name of ["pushState", "replaceState"] as const) {
        const original = history[name].bind(history);
        history[name] = (...args: Parameters<History["pushState"]>) => {
          original(...args);
          seen.push(location.hash);
        };
      }
      addEventListener("hashchange", () => seen.push(location.hash));
    });
    return () => this.page.evaluate(() => (window as unknown as { __qvHashes: string[] }).__qvHashes.slice());
  }

  location(): Promise<string> {
    return this.page.evaluate(() => location.hash);
  }

  async focusedLabel(): Promise<string> {
    return this.page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent ?? "");
  }

  async waitForFocus(label: string): Promise<this> {
    await this.page.waitForFunction((wanted) => document.activeElement?.getAttribute("aria-label") === wanted, label, { timeout: STEP_TIMEOUT });
    return this;
  }

  /** Tabs (forward, or backward when the field lies before the focus) until the field with the label holds it. */
  async tabTo(label: string, most = 16): Promise<this> {
    const backward = await liesBeforeFocus(this.page, label);
    for (let i = 0; i < most; i++) {
      if ((await this.focusedLabel()) === label) return this;
      await this.page.keyboard.press(backward ? "Shift+Tab" : "Tab");
    }
    if ((await this.focusedLabel()) !== label) throw new Error(`could not tab to ${label} (at ${await this.focusedLabel()})`);
    return this;
  }

  /** F2 to the date box, then the date typed as DD-MM-YYYY digits (entering the box selects its text). */
  async setDate(iso: string): Promise<this> {
    const [year, month, day] = iso.split("-");
    await this.page.keyboard.press("F2");
    await this.page.keyboard.type(`${day}${month}${year}`, { delay: 40 });
    return this;
  }

  async date(): Promise<string> {
    return this.page.locator('[aria-label="Invoice date"]').inputValue();
  }

  /** From the date, Tab to the party picker, type, and take the hit with Enter once it is listed. */
  async chooseParty(search: string, name: string): Promise<this> {
    if ((await this.focusedLabel()) !== "Party") {
      await this.page.keyboard.press("F2");
      await this.waitForFocus("Invoice date");
    }
    await this.tabTo("Party");
    await this.chooseListed(search, name);
    await this.page.waitForFunction(() => {
      const box = document.querySelector<HTMLInputElement>('[aria-label="Party"]');
      return box?.getAttribute("aria-expanded") === "false" && box.value !== "";
    }, null, { timeout: STEP_TIMEOUT });
    return this;
  }

  /** In a focused ledger picker: types, waits for the named hit, arrows to it and takes it with Enter. */
  private async chooseListed(search: string, name: string): Promise<void> {
    await typeLikeAPerson(this.page, search);
    await this.page.locator('[role="listbox"] [role="option"]').filter({ hasText: name }).first().waitFor({ timeout: STEP_TIMEOUT });
    for (let i = 0; i < 20; i++) {
      const highlighted = await this.page.evaluate(() => document.querySelector('[role="option"][aria-selected="true"] span')?.textContent ?? "");
      if (highlighted === name) break;
      await this.page.keyboard.press("ArrowDown");
    }
    await this.page.keyboard.press("Enter");
  }

  /** In the line's item picker: types and presses Tab before the answer; the best hit is taken. */
  async pickItem(n: number, search: string, key: "Enter" | "Tab" = "Enter"): Promise<this> {
    await this.tabTo(`Line ${n} stock item`);
    await typeLikeAPerson(this.page, search);
    await this.page.keyboard.press(key);
    await this.page.waitForFunction(
      (n) => (document.querySelector<HTMLInputElement>(`[aria-label="Line ${n} description"]`)?.value ?? "") !== "",
      n,
      { timeout: STEP_TIMEOUT },
    );
    return this;
  }

  /** Arrow Down in the focused batch list picks the next batch. */
  async chooseBatch(n: number, downs = 1): Promise<this> {
    await this.tabTo(`Line ${n} batch`);
    await this.page.waitForFunction((n) => (document.querySelector<HTMLSelectElement>(`[aria-label="Line ${n} batch"]`)?.options.length ?? 0) > 1, n, { timeout: STEP_TIMEOUT });
    for (let i = 0; i < downs; i++) await this.page.keyboard.press("ArrowDown");
    return this;
  }

  /** Types into the line's ledger picker and takes the named hit with Enter; the focus then moves to the description. */
  async pickLedger(n: number, search: string, name: string): Promise<this> {
    await this.tabTo(`Line ${n} ledger`);
    await this.chooseListed(search, name);
    await this.waitForFocus(`Line ${n} description`);
    return this;
  }

  /** Tabs to a cell of a line and types into it. */
  async typeCell(n: number, cell: "description" | "HSN/SAC" | "quantity" | "rate" | "discount" | "taxable value" | "GST rate percent" | "cess rate percent", text: string): Promise<this> {
    await this.tabTo(`Line ${n} ${cell}`);
    // Ctrl+A saves on this screen, so what the cell holds is cleared key by key.
    const held = (await this.cell(n, cell)).length;
    if (held > 0) await this.page.keyboard.press("End");
    for (let i = 0; i < held; i++) await this.page.keyboard.press("Backspace");
    await typeLikeAPerson(this.page, text);
    return this;
  }

  async cell(n: number, cell: string): Promise<string> {
    return this.page.locator(`[aria-label="Line ${n} ${cell}"]`).inputValue();
  }

  async lineCount(): Promise<number> {
    return this.page.locator("[data-line]").count();
  }

  async summary(): Promise<Record<string, string>> {
    return this.page.locator("[data-summary]").evaluateAll((cells) =>
      Object.fromEntries(cells.map((c) => [c.getAttribute("data-summary") ?? "", (c.textContent ?? "").trim()])),
    );
  }

  async supplyButtonText(): Promise<string> {
    return ((await this.page.getByTitle("Click to override supply type").textContent()) ?? "").trim();
  }

  /** Ctrl+A from wherever the focus is. */
  async save(): Promise<void> {
    await this.page.keyboard.press("Control+a");
  }

  toast(kind: ToastKind): Promise<string> {
    return lastToastText(this.page, kind);
  }

  errorLine(): Locator {
    return errorLine(this.page);
  }

  errorText(): Promise<string> {
    return errorLineText(this.page);
  }

  banner(): Locator {
    return this.page.locator("main [role=status]").filter({ hasText: /^Invoice .* saved\./ });
  }

  saveButton(): Locator {
    return this.page.getByRole("button", { name: /Save invoice|Update invoice|Saving…/ });
  }

  /** Space on the panel's check box (reached with Tab from the last grid cell). */
  async switchOn(panel: "Foreign currency" | "Deduct TDS"): Promise<this> {
    const box = this.page.locator(`section[aria-label="${panel}"] input[type=checkbox]`);
    await box.focus();
    await this.page.keyboard.press("Space");
    return this;
  }

  /** Chooses an option of a focused select by keyboard: Arrow Down until its text matches. */
  async chooseOption(selector: string, text: RegExp): Promise<this> {
    const select = this.page.locator(selector);
    await this.page.waitForFunction((s) => (document.querySelector<HTMLSelectElement>(s)?.options.length ?? 0) > 1, selector, { timeout: STEP_TIMEOUT });
    await select.focus();
    for (let i = 0; i < 30; i++) {
      const shown = await select.evaluate((el) => (el as HTMLSelectElement).selectedOptions[0]?.text ?? "");
      if (text.test(shown)) return this;
      await this.page.keyboard.press("ArrowDown");
    }
    throw new Error(`no option ${text}`);
  }
}
