// Page model of the GST invoice register, driven from the keyboard.
import type { Locator, Page } from "playwright-core";
import { liesBeforeFocus } from "../support/pageParts";

const STEP_TIMEOUT = 15000;

export class InvoiceRegisterScreen {
  constructor(readonly page: Page) {}

  /** From the sidebar's link, as the register is listed there. */
  static async open(page: Page): Promise<InvoiceRegisterScreen> {
    await page.evaluate(() => (location.hash = "#/app/invoices/register"));
    const screen = new InvoiceRegisterScreen(page);
    await page.getByRole("heading", { name: "Invoice Register" }).waitFor({ timeout: STEP_TIMEOUT });
    return screen;
  }

  table(): Locator {
    return this.page.getByRole("grid", { name: "Invoice register" });
  }

  /** Tabs (forward, or back when it lies before the focus) until the element with the label holds the focus. */
  async tabTo(label: string, most = 60): Promise<void> {
    const backward = await liesBeforeFocus(this.page, label);
    for (let i = 0; i < most; i++) {
      if (await this.page.evaluate((wanted) => document.activeElement?.getAttribute("aria-label") === wanted, label)) return;
      await this.page.keyboard.press(backward ? "Shift+Tab" : "Tab");
    }
    throw new Error(`could not tab to ${label}`);
  }

  async focusTable(): Promise<void> {
    await this.tabTo("Invoice register");
  }

  async numbers(): Promise<string[]> {
    return this.table().locator('[role=row][aria-selected] > span:nth-child(2)').allTextContents();
  }

  async highlighted(): Promise<string> {
    return ((await this.table().locator('[role=row][aria-selected="true"] > span:nth-child(2)').textContent()) ?? "").trim();
  }

  async pager(): Promise<string> {
    return ((await this.page.getByText(/^Showing /).textContent()) ?? "").trim();
  }

  async waitForPager(text: RegExp): Promise<void> {
    await this.page.getByText(text).waitFor({ timeout: STEP_TIMEOUT });
  }

  async status(): Promise<string> {
    return ((await this.page.locator("main").textContent()) ?? "").trim();
  }

  async location(): Promise<string> {
    return this.page.evaluate(() => location.hash);
  }
}
