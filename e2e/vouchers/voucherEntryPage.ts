// Page model of the voucher entry screen, driven from the keyboard. Methods are
// named by what the user does; the ones that leave the screen return the model
// of the screen that follows.
import type { Locator, Page } from "playwright-core";
import { errorLine, errorLineText, lastToastText, waitForFocusOn, type ToastKind } from "../support/pageParts";
import { GatewayScreen, SyncPopoverModel } from "../support/pages";

const STEP_TIMEOUT = 15000;

export class VoucherEntryScreen {
  readonly sync: SyncPopoverModel;

  constructor(readonly page: Page) {
    this.sync = new SyncPopoverModel(page);
  }

  /** From the Gateway: the function key of a kind (F4 to F9) opens the screen. */
  static async openFrom(gateway: GatewayScreen, key = "F5"): Promise<VoucherEntryScreen> {
    await gateway.page.keyboard.press(key);
    const screen = new VoucherEntryScreen(gateway.page);
    await screen.waitUntilShown();
    return screen;
  }

  async waitUntilShown(title?: string): Promise<this> {
    const heading = this.page.getByRole("heading", { name: title ?? /Voucher$/ });
    await heading.waitFor({ timeout: STEP_TIMEOUT });
    // The voucher type has arrived once the save button can act (or the user cannot save at all).
    return this;
  }

  async waitUntilReady(): Promise<this> {
    await this.page.waitForFunction(
      () => [...document.querySelectorAll("button")].some((b) => /Save voucher/.test(b.textContent ?? "") && !b.disabled),
      null,
      { timeout: STEP_TIMEOUT },
    );
    return this;
  }

  async title(): Promise<string> {
    return ((await this.page.locator("main h1").textContent()) ?? "").trim();
  }

  location(): Promise<string> {
    return this.page.evaluate(() => location.hash);
  }

  historyLength(): Promise<number> {
    return this.page.evaluate(() => history.length);
  }

  /** The screen opens in the first row's ledger picker; from elsewhere F2 to the date box and Enter. */
  async startRows(): Promise<this> {
    if (await this.focusedIs("Ledger of row 1")) return this;
    await this.page.keyboard.press("F2");
    await this.page.keyboard.press("Enter");
    await this.waitForFocus("Ledger of row 1");
    return this;
  }

  /** F2, then the date typed as DD-MM-YYYY digits (entering the box selects its text). */
  async setDate(iso: string): Promise<this> {
    const [year, month, day] = iso.split("-");
    await this.page.keyboard.press("F2");
    await this.page.keyboard.type(`${day}${month}${year}`, { delay: 30 });
    return this;
  }

  /** Answers the next question the page asks (the host's confirm) with OK or Cancel; resolves with its text. */
  answerNextQuestion(accept: boolean): Promise<string> {
    return new Promise((resolve) => {
      this.page.once("dialog", (dialog) => {
        resolve(dialog.message());
        void (accept ? dialog.accept() : dialog.dismiss());
      });
    });
  }

  async focusedLabel(): Promise<string> {
    return this.page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.id ?? "");
  }

  /** Waits until the element with the given label (or id) holds the focus. */
  async waitForFocus(label: string): Promise<this> {
    await waitForFocusOn(this.page, label);
    return this;
  }

  private async focusedIs(label: string): Promise<boolean> {
    return (await this.focusedLabel()) === label;
  }

  /**
   * In the focused ledger picker: types the search, waits for the hit and chooses it with
   * Enter; then, in the amount box, optionally switches the side, types the amount and
   * presses Enter (to the next row) unless `stay` is set.
   */
  async enterRow(search: string, ledger: string, amount: string, options: { side?: "dr" | "cr"; stay?: boolean } = {}): Promise<this> {
    await this.page.keyboard.type(search);
    await this.page
      .getByRole("option", { name: new RegExp(`^${escapeRegExp(ledger)}`) })
      .first()
      .waitFor({ timeout: STEP_TIMEOUT });
    // The hits are ranked once the answer to the whole text is in; arrow only then.
    await this.page.locator('[role="listbox"][data-answered]').waitFor({ timeout: STEP_TIMEOUT });
    // Down arrow to the hit whose name is the ledger's (other hits may match the search too).
    for (let i = 0; i < 20; i++) {
      const highlighted = await this.page.evaluate(
        () => document.querySelector('[role="option"][aria-selected="true"] span')?.textContent ?? "",
      );
      if (highlighted === ledger) break;
      await this.page.keyboard.press("ArrowDown");
    }
    await this.page.keyboard.press("Enter");
    await this.page.waitForFunction(() => document.activeElement?.hasAttribute("data-amount-input"), null, { timeout: STEP_TIMEOUT });
    if (options.side) await this.page.keyboard.press(options.side === "dr" ? "+" : "-");
    await this.page.keyboard.type(amount);
    if (!options.stay) {
      await this.page.keyboard.press("Enter");
      await this.page.waitForFunction(() => document.activeElement?.getAttribute("role") === "combobox", null, { timeout: STEP_TIMEOUT });
    }
    return this;
  }

  async typeNarration(text: string): Promise<this> {
    await this.page.locator("#narration").focus();
    await this.page.keyboard.type(text);
    return this;
  }

  /** Ctrl+A from wherever the focus is. */
  async save(): Promise<void> {
    await this.page.keyboard.press("Control+a");
  }

  toast(kind: ToastKind): Promise<string> {
    return lastToastText(this.page, kind);
  }

  formError(): Locator {
    return errorLine(this.page);
  }

  formErrorText(): Promise<string> {
    return errorLineText(this.page);
  }

  async rowErrors(): Promise<string[]> {
    return (await this.page.locator("[data-row-id] .text-destructive").allTextContents()).map((t) => t.trim());
  }

  /** Ledger names and amounts of the rows, as shown. */
  async rows(): Promise<{ ledger: string; debit: string; credit: string }[]> {
    return this.page.locator("[data-row-id]").evaluateAll((rows) =>
      rows.map((row) => {
        const inputs = [...row.querySelectorAll("input")] as HTMLInputElement[];
        const picker = inputs.find((i) => i.getAttribute("role") === "combobox")!;
        const amount = inputs.find((i) => i.hasAttribute("data-amount-input"))!;
        const debit = amount.getAttribute("aria-label")?.startsWith("Debit");
        return { ledger: picker.value, debit: debit ? amount.value : "", credit: debit ? "" : amount.value };
      }),
    );
  }

  /** The date box as shown (DD-MM-YYYY). */
  async date(): Promise<string> {
    return this.page.locator("#voucher-date").inputValue();
  }

  async narration(): Promise<string> {
    return this.page.locator("#narration").inputValue();
  }

  saveButton(): Locator {
    return this.page.getByRole("button", { name: /Save voucher|Saving…/ });
  }

  /** Turns the TDS/TCS panel on with Space on its check box, then picks the section by keyboard. */
  async switchOnWithholding(sectionLabel: RegExp): Promise<this> {
    const box = this.page.locator("[data-withholding] input[type=checkbox]");
    await box.focus();
    await this.page.keyboard.press("Space");
    const select = this.page.locator("#withholding-section");
    await select.waitFor({ timeout: STEP_TIMEOUT });
    await this.page.waitForFunction(() => (document.querySelector("#withholding-section") as HTMLSelectElement)?.options.length > 1);
    await select.focus();
    const value = await select.evaluate((el, source) => {
      const re = new RegExp(source);
      return [...(el as HTMLSelectElement).options].find((o) => re.test(o.text))?.value ?? "";
    }, sectionLabel.source);
    await select.selectOption(value);
    return this;
  }

  async withholdingPreview(): Promise<string> {
    return ((await this.page.locator("[data-withholding-amount]").textContent()) ?? "").trim();
  }

  /** Moves to the "+ Allocate" (or "Edit") button of a row's line with Tab-free focus and presses Enter. */
  async openAllocation(ledger: string): Promise<this> {
    const line = this.page.locator("section[aria-label='Cost-centre allocation'] li").filter({ hasText: ledger });
    const button = line.getByRole("button", { name: /\+ Allocate|Edit/ });
    await button.focus();
    await this.page.keyboard.press("Enter");
    await this.page.getByRole("dialog", { name: "Allocate to cost centres" }).waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  /** In the open dialog: Split, then one centre and amount per part, then Apply. */
  async splitAllocation(parts: [centre: string, amount: string][]): Promise<this> {
    const dialog = this.page.getByRole("dialog", { name: "Allocate to cost centres" });
    await dialog.getByRole("button", { name: "Split" }).focus();
    await this.page.keyboard.press("Enter");
    for (let i = 0; i < parts.length; i++) {
      if (i > 0) {
        await dialog.getByRole("button", { name: "Add centre" }).focus();
        await this.page.keyboard.press("Enter");
      }
      const [centre, amount] = parts[i];
      await dialog.getByLabel(`Cost centre ${i + 1}`).selectOption({ label: centre });
      // Entering the box selects its text, so typing replaces it.
      await dialog.getByLabel(`Amount ${i + 1}`).focus();
      await this.page.keyboard.type(amount);
    }
    await dialog.getByRole("button", { name: "Apply" }).focus();
    await this.page.keyboard.press("Enter");
    return this;
  }

  async allocationSummary(ledger: string): Promise<string> {
    const line = this.page.locator("section[aria-label='Cost-centre allocation'] li").filter({ hasText: ledger });
    return ((await line.innerText()) ?? "").replace(/\s+/g, " ").trim();
  }

  async switchKind(key: string, title: string): Promise<this> {
    await this.page.keyboard.press(key);
    await this.waitUntilShown(title);
    return this;
  }

  /** Escape outside fields leaves for the Gateway. */
  async leave(): Promise<GatewayScreen> {
    await this.page.getByRole("button", { name: "Back to Gateway" }).focus();
    await this.page.keyboard.press("Escape");
    const gateway = new GatewayScreen(this.page);
    await gateway.waitUntilShown();
    return gateway;
  }
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}
