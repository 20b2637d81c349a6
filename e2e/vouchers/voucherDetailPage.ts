// Page models of the voucher detail page and the accounting voucher editor,
// driven from the keyboard. Methods are named by what the user does.
import type { Locator, Page } from "playwright-core";
import { lastToastText, type ToastKind } from "../support/pageParts";

const STEP_TIMEOUT = 15000;

/** 30–60 ms a key, as a person types. */
export async function typeSlowly(page: Page, text: string): Promise<void> {
  for (const char of text) {
    await page.keyboard.type(char);
    await page.waitForTimeout(30 + Math.floor(Math.random() * 31));
  }
}

async function focusedLabel(page: Page): Promise<string> {
  return page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.id ?? "");
}

/** Tabs forward until the element with the label (or id) holds the focus. */
export async function tabTo(page: Page, label: string, most = 30): Promise<void> {
  for (let i = 0; i < most; i++) {
    if ((await focusedLabel(page)) === label) return;
    await page.keyboard.press("Tab");
  }
  throw new Error(`could not tab to ${label} (at ${await focusedLabel(page)})`);
}

export class VoucherDetailScreen {
  constructor(readonly page: Page) {}

  /** A link to the voucher, as the register or the day book leads there. */
  static async open(page: Page, voucher: { id: string; number: string }, suffix = ""): Promise<VoucherDetailScreen> {
    await page.evaluate((hash) => (location.hash = hash), `#/app/vouchers/${voucher.id}${suffix}`);
    const screen = new VoucherDetailScreen(page);
    if (!suffix) {
      await page.waitForFunction((n) => (document.querySelector("main h1")?.textContent ?? "").trim().endsWith(` ${n}`), voucher.number, { timeout: STEP_TIMEOUT });
      await screen.waitUntilShown();
    }
    return screen;
  }

  async waitUntilShown(): Promise<this> {
    await this.page.getByRole("table", { name: "Postings" }).waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  async title(): Promise<string> {
    return ((await this.page.locator("main h1").first().textContent()) ?? "").trim();
  }

  async status(): Promise<string> {
    return ((await this.page.getByTestId("voucher-status").textContent()) ?? "").trim();
  }

  /** The facts grid as label → value. */
  async facts(): Promise<Record<string, string>> {
    return this.page.locator('[aria-label="Voucher facts"] > div').evaluateAll((divs) =>
      Object.fromEntries(divs.map((d) => [d.querySelector("dt")?.textContent ?? "", (d.querySelector("dd")?.textContent ?? "").trim()])),
    );
  }

  async lineColumns(): Promise<string[]> {
    const table = this.page.getByRole("table", { name: "Invoice lines" });
    if ((await table.count()) === 0) return [];
    return table.locator("thead th").allTextContents();
  }

  button(name: string | RegExp): Locator {
    return this.page.getByRole("button", { name });
  }

  async barLabels(): Promise<string[]> {
    return this.page.locator("footer button:not([disabled])").allTextContents();
  }

  einvoicePanel(): Locator {
    return this.page.getByRole("region", { name: "e-Invoice and e-Way Bill" });
  }

  async location(): Promise<string> {
    return this.page.evaluate(() => location.hash);
  }

  async waitForLocation(hash: string): Promise<void> {
    await this.page.waitForFunction((wanted) => location.hash === wanted, hash, { timeout: STEP_TIMEOUT });
  }

  toast(kind: ToastKind): Promise<string> {
    return lastToastText(this.page, kind);
  }
}

export class AccountingEditScreen {
  constructor(readonly page: Page) {}

  async waitUntilShown(): Promise<this> {
    await this.page.getByRole("heading", { name: /^Edit / }).waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  async title(): Promise<string> {
    return ((await this.page.locator("main h1").first().textContent()) ?? "").trim();
  }

  /** Into the amount box of a row (from the top of the screen), replacing what it holds. */
  async retypeAmount(row: number, side: "Debit" | "Credit", amount: string): Promise<void> {
    // The box selects its figure on focus, so typing replaces it.
    await tabTo(this.page, `${side} of row ${row}`);
    await typeSlowly(this.page, amount);
  }

  async typeNarration(text: string): Promise<void> {
    await tabTo(this.page, "vnarr");
    await this.page.keyboard.press("End");
    await typeSlowly(this.page, text);
  }

  async update(): Promise<void> {
    await this.page.keyboard.press("Control+a");
  }

  updateButton(): Locator {
    return this.page.getByRole("button", { name: /Update voucher|Saving…/ });
  }

  warning(): Locator {
    return this.page.getByRole("note");
  }

  async errorText(): Promise<string> {
    const line = this.page.locator("main p[role=alert]");
    await line.waitFor({ timeout: STEP_TIMEOUT });
    return ((await line.textContent()) ?? "").trim();
  }

  async rows(): Promise<Array<{ ledger: string; amount: string }>> {
    return this.page.evaluate(() => {
      const out: Array<{ ledger: string; amount: string }> = [];
      for (let i = 1; ; i++) {
        const ledger = document.querySelector<HTMLInputElement>(`[aria-label="Ledger of row ${i}"]`);
        if (!ledger) return out;
        const amount = document.querySelector<HTMLInputElement>(`[aria-label="Debit of row ${i}"], [aria-label="Credit of row ${i}"]`);
        out.push({ ledger: ledger.value, amount: `${amount?.getAttribute("aria-label")?.split(" ")[0]} ${amount?.value ?? ""}` });
      }
    });
  }
}
