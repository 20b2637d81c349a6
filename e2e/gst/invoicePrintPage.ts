// Page model of the tax invoice print page ("/app/vouchers/:id/print").
import type { Locator, Page } from "playwright-core";
import { lastToastText, type ToastKind } from "../support/pageParts";
import type { GatewayScreen } from "../support/pages";

const STEP_TIMEOUT = 30000;

export class InvoicePrintScreen {
  constructor(readonly page: Page) {}

  /** Goes from the signed-in shell to a voucher's print page, as a link from its detail page would. */
  static async openFrom(gateway: GatewayScreen, voucherId: string): Promise<InvoicePrintScreen> {
    await gateway.page.evaluate((id) => {
      location.hash = `#/app/vouchers/${encodeURIComponent(id)}/print`;
    }, voucherId);
    const screen = new InvoicePrintScreen(gateway.page);
    await screen.page.getByRole("heading", { name: "Invoice", exact: true }).waitFor({ timeout: STEP_TIMEOUT });
    return screen;
  }

  sheet(): Locator {
    return this.page.getByTestId("tax-invoice");
  }

  async waitForSheet(): Promise<this> {
    await this.sheet().waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  async copyHeader(): Promise<string> {
    return ((await this.page.getByTestId("copy-header").textContent()) ?? "").trim();
  }

  async sheetText(): Promise<string> {
    return (await this.sheet().innerText()).replace(/\s+/g, " ");
  }

  /** Captions of the lines table. */
  async lineCaptions(): Promise<string[]> {
    return (await this.page.getByTestId("invoice-lines").locator("thead th").allInnerTexts()).map((t) => t.trim());
  }

  async totals(): Promise<string> {
    return (await this.page.getByTestId("invoice-totals").innerText()).replace(/\s+/g, " ");
  }

  copySelect(): Locator {
    return this.page.getByRole("combobox", { name: "Copy type" });
  }

  /** Picks a copy in the select from the keyboard: into the select, then arrows until its label shows. */
  async chooseCopy(label: "Original" | "Duplicate" | "Triplicate"): Promise<void> {
    const select = this.copySelect();
    const order = ["Original", "Duplicate", "Triplicate"];
    await select.click();
    const from = order.indexOf(await select.evaluate((s: HTMLSelectElement) => s.selectedOptions[0].text));
    const to = order.indexOf(label);
    for (let i = from; i !== to; i += to > from ? 1 : -1) await this.page.keyboard.press(to > from ? "ArrowDown" : "ArrowUp");
    await this.page.keyboard.press("Enter");
    await this.page.waitForFunction((l) => document.querySelector<HTMLSelectElement>('[aria-label="Copy type"]')?.selectedOptions[0]?.text === l, label);
  }

  downloadButton(): Locator {
    return this.page.getByRole("button", { name: /Download PDF|Preparing…/ });
  }

  async clickDownload(): Promise<void> {
    await this.downloadButton().click();
  }

  async clickPrint(): Promise<void> {
    await this.page.getByRole("button", { name: /^Print/ }).click();
  }

  async clickBack(): Promise<void> {
    await this.page.getByRole("button", { name: "Back" }).click();
  }

  toast(kind: ToastKind): Promise<string> {
    return lastToastText(this.page, kind);
  }

  /** Waits for a toast of this kind and text (an earlier toast may still be showing). */
  async waitForToast(kind: "success" | "error" | "info", text: string): Promise<void> {
    await this.page
      .locator(`[aria-live="polite"] [data-kind="${kind}"]`, { hasText: text })
      .last()
      .waitFor({ timeout: STEP_TIMEOUT });
  }

  async toastCount(): Promise<number> {
    return this.page.locator('[aria-live="polite"] [data-kind]').count();
  }

  async loadError(): Promise<string> {
    const alert = this.page.locator("main [role=alert]");
    await alert.waitFor({ timeout: STEP_TIMEOUT });
    return ((await alert.textContent()) ?? "").trim();
  }

  async location(): Promise<string> {
    return this.page.evaluate(() => location.hash);
  }

  /** Counts calls of the web view's print instead of opening the print dialog. */
  async countPrints(): Promise<void> {
    await this.page.evaluate(() => {
      (window as unknown as { __prints: number }).__prints = 0;
      window.print = () => {
        (window as unknown as { __prints: number }).__prints++;
      };
    });
  }

  async prints(): Promise<number> {
    return this.page.evaluate(() => (window as unknown as { __prints: number }).__prints);
  }
}
