// Page models of the accounting master screens, driven from the keyboard at a person's pace.
// Each screen is reached through "Go to" (Alt+G); row buttons are reached with Tab, the way a
// keyboard user walks to them; confirmations are answered in the browser's own box.
import type { Locator, Page } from "playwright-core";
import type { GatewayScreen } from "../support/pages";

const STEP_TIMEOUT = 15000;
/** A person's pace: 30–60 ms between keys. */
const KEY_GAP_MS = 45;

export class MasterScreen {
  constructor(readonly page: Page) {}

  /** From anywhere in the shell: Alt+G, the screen's name, Enter. */
  static async goTo<T extends MasterScreen>(this: new (page: Page) => T, from: GatewayScreen | MasterScreen, entry: string, heading: string): Promise<T> {
    const page = from.page;
    await page.keyboard.press("Alt+g");
    const dialog = page.getByRole("dialog", { name: "Go to" });
    await dialog.waitFor({ timeout: STEP_TIMEOUT });
    await page.keyboard.type(entry, { delay: KEY_GAP_MS });
    await dialog.getByRole("option").filter({ hasText: entry }).first().waitFor({ timeout: STEP_TIMEOUT });
    await page.keyboard.press("Enter");
    const screen = new this(page);
    await page.getByRole("heading", { name: heading, exact: true }).waitFor({ timeout: STEP_TIMEOUT });
    return screen;
  }

  async press(key: string): Promise<void> {
    await this.page.keyboard.press(key);
    await this.page.waitForTimeout(KEY_GAP_MS);
  }

  async type(text: string): Promise<void> {
    await this.page.keyboard.type(text, { delay: KEY_GAP_MS });
  }

  /** Selects a native select's option by typing its first letters, as a person does. */
  async chooseByTyping(text: string): Promise<void> {
    await this.type(text);
    // Not a wait for the page: the select's own type-ahead window must close, as it does for a
    // person, before the next letters start a new search.
    await this.page.waitForTimeout(600);
  }

  main(): Locator {
    return this.page.locator("main");
  }

  dialog(name?: string): Locator {
    return name ? this.page.getByRole("dialog", { name }) : this.page.getByRole("dialog");
  }

  async waitForDialog(name: string): Promise<Locator> {
    const d = this.dialog(name);
    await d.waitFor({ timeout: STEP_TIMEOUT });
    return d;
  }

  async waitForNoDialog(): Promise<void> {
    await this.page.getByRole("dialog").waitFor({ state: "detached", timeout: STEP_TIMEOUT });
  }

  /** The name of the focused element: its aria-label, else its label's text, else its own text. */
  focusedName(): Promise<string> {
    return this.page.evaluate(() => {
      const el = document.activeElement as HTMLElement | null;
      if (!el || el === document.body) return "";
      const label = (el as HTMLInputElement).labels?.[0]?.textContent?.replace(/\*$/, "");
      return (el.getAttribute("aria-label") ?? label ?? el.textContent ?? "").trim();
    });
  }

  /** Presses Tab (Shift+Tab going back) until the element named `name` has the focus. */
  async tabTo(name: string, { back = false, max = 120 } = {}): Promise<void> {
    for (let i = 0; i < max; i++) {
      if ((await this.focusedName()) === name) return;
      await this.press(back ? "Shift+Tab" : "Tab");
    }
    throw new Error(`Tab never reached "${name}" (last: "${await this.focusedName()}")`);
  }

  /**
   * The text of a toast of a kind; with `expected`, waits for a toast with that text (an earlier
   * toast may still be on screen).
   */
  async toast(kind: "success" | "error", expected?: string): Promise<string> {
    const all = this.page.locator(`[aria-live="polite"] [data-kind="${kind}"]`);
    const toast = (expected ? all.filter({ hasText: expected }) : all).last();
    await toast.waitFor({ timeout: STEP_TIMEOUT });
    return ((await toast.textContent()) ?? "").trim();
  }

  /** The error line of the open dialog (or of the screen), once shown. */
  async errorText(scope?: Locator): Promise<string> {
    const line = (scope ?? this.dialog()).getByRole("alert").first();
    await line.waitFor({ timeout: STEP_TIMEOUT });
    return ((await line.textContent()) ?? "").trim();
  }

  /** The failure text in the body, then "Retry" pressed from the keyboard. */
  async failureText(): Promise<string> {
    const alert = this.main().getByRole("alert").first();
    await alert.waitFor({ timeout: STEP_TIMEOUT });
    return ((await alert.textContent()) ?? "").replace(/Retry(Back)?$/, "").trim();
  }

  async retry(): Promise<void> {
    await this.tabTo("Retry");
    await this.press("Enter");
  }

  /** Presses a row's delete button and answers the browser's question; answers the question asked. */
  async deleteRow(label: string, answer: "ok" | "cancel"): Promise<string> {
    const asked = new Promise<string>((resolve) => {
      this.page.once("dialog", (dialog) => {
        resolve(dialog.message());
        void (answer === "ok" ? dialog.accept() : dialog.dismiss());
      });
    });
    await this.tabTo(label);
    await this.press("Enter");
    return asked;
  }

  /** Alt+N: the create form, when the user may write. */
  async pressNew(): Promise<void> {
    await this.press("Alt+n");
  }

  /** Submits the open form with Enter from its current field. */
  async submit(): Promise<void> {
    await this.press("Enter");
  }

  /** Whether a button of that name is on the screen (outside dialogs). */
  async hasButton(name: string): Promise<boolean> {
    return (await this.main().getByRole("button", { name, exact: true }).count()) > 0;
  }

  /** Whether a row's button is there to be used (visible to a person, reachable by Tab). */
  async rowButtonUsable(name: string): Promise<boolean> {
    const button = this.main().getByRole("button", { name, exact: true, includeHidden: true }).first();
    if ((await button.count()) === 0) return false;
    return button.evaluate((el) => getComputedStyle(el).visibility !== "hidden" && (el as HTMLElement).tabIndex >= 0);
  }

  rowTexts(selector = "tbody tr"): Promise<string[]> {
    return this.main().locator(selector).allInnerTexts().then((rows) => rows.map((r) => r.replace(/\s+/g, " ").trim()));
  }

  location(): Promise<string> {
    return this.page.evaluate(() => location.hash);
  }

  async screenshot(path: string): Promise<void> {
    await this.page.screenshot({ path });
  }
}

export class LedgersScreen extends MasterScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<LedgersScreen> {
    return LedgersScreen.goTo(from, "Ledgers", "Ledgers");
  }

  /** F2 is not bound here: the search box is reached with Tab from the page. */
  async focusSearch(): Promise<void> {
    await this.tabTo("Search ledgers");
  }

  async search(text: string): Promise<void> {
    await this.focusSearch();
    await this.type(text);
  }

  async waitForRows(): Promise<void> {
    await this.page.waitForFunction(() => {
      const body = document.querySelector("main tbody");
      return Boolean(body && !/Loading ledgers…/.test(body.textContent ?? ""));
    }, null, { timeout: STEP_TIMEOUT });
  }

  async bodyText(): Promise<string> {
    await this.waitForRows();
    return ((await this.main().locator("tbody").textContent()) ?? "").trim();
  }

  async pagerText(): Promise<string | null> {
    const pager = this.main().getByText(/^Showing /);
    return (await pager.count()) ? ((await pager.textContent()) ?? "").trim() : null;
  }

  nextPageButton(): Locator {
    return this.main().getByRole("button", { name: "›" });
  }

  async openCreate(): Promise<Locator> {
    await this.pressNew();
    return this.waitForDialog("Create ledger");
  }
}

export class AccountGroupsScreen extends MasterScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<AccountGroupsScreen> {
    return AccountGroupsScreen.goTo(from, "Account groups", "Account groups");
  }

  tree(): Locator {
    return this.main().getByRole("treegrid");
  }

  async waitForTree(): Promise<void> {
    await this.tree().waitFor({ timeout: STEP_TIMEOUT });
  }

  row(name: string): Locator {
    return this.tree().getByRole("row", { name, exact: true });
  }

  async visibleRows(): Promise<string[]> {
    return this.tree().locator('[role="row"][aria-label]').evaluateAll((rows) => rows.filter((r) => (r as HTMLElement).offsetParent !== null).map((r) => r.getAttribute("aria-label") ?? ""));
  }

  /** Walks with Tab to the toggle of a group (the first toggle after the group's row) and presses it. */
  async toggle(group: string): Promise<void> {
    const button = this.row(group).getByRole("button", { name: /^(Expand|Collapse)$/ });
    const id = await button.evaluate((el) => {
      el.setAttribute("data-e2e-target", "1");
      return true;
    });
    void id;
    for (let i = 0; i < 200; i++) {
      if (await this.page.evaluate(() => document.activeElement?.getAttribute("data-e2e-target") === "1")) break;
      await this.press("Tab");
    }
    await button.evaluate((el) => el.removeAttribute("data-e2e-target"));
    await this.press("Enter");
  }
}

export class TreeMasterScreen extends MasterScreen {
  static open(from: GatewayScreen | MasterScreen, entry = "Cost Centres", heading = "Cost Centres"): Promise<TreeMasterScreen> {
    return TreeMasterScreen.goTo(from, entry, heading);
  }

  tree(): Locator {
    return this.main().getByRole("treegrid");
  }

  async waitForNode(name: string): Promise<void> {
    await this.tree().getByRole("row", { name, exact: true }).waitFor({ timeout: STEP_TIMEOUT });
  }

  async waitForNodeGone(name: string): Promise<void> {
    await this.tree().getByRole("row", { name, exact: true }).waitFor({ state: "detached", timeout: STEP_TIMEOUT });
  }

  async nodeNames(): Promise<string[]> {
    return this.tree().locator('[role="row"][aria-label]').evaluateAll((rows) => rows.map((r) => r.getAttribute("aria-label") ?? ""));
  }

  async lockCount(): Promise<number> {
    return this.tree().getByRole("img", { name: "System — cannot be changed" }).count();
  }
}

export class CostCategoriesScreen extends MasterScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<CostCategoriesScreen> {
    return CostCategoriesScreen.goTo(from, "Cost Categories", "Cost Categories");
  }
}

export class CurrenciesScreen extends MasterScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<CurrenciesScreen> {
    return CurrenciesScreen.goTo(from, "Currencies", "Currencies & Exchange Rates");
  }

  rates(code: string): Locator {
    return this.main().getByRole("table", { name: `${code} rates` });
  }
}

export class BudgetsScreen extends MasterScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<BudgetsScreen> {
    return BudgetsScreen.goTo(from, "Budgets", "Budgets");
  }

  yearFilter(): Locator {
    return this.main().getByRole("combobox", { name: "Financial year filter" });
  }
}

export class TdsSectionsScreen extends MasterScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<TdsSectionsScreen> {
    return TdsSectionsScreen.goTo(from, "TDS / TCS", "TDS / TCS Sections");
  }

  typeFilter(): Locator {
    return this.main().getByRole("combobox", { name: "Section type filter" });
  }
}
