// Page models of the inventory master screens, driven from the keyboard at a person's pace.
import type { Locator } from "playwright-core";
import type { GatewayScreen } from "../support/pages";
import { MasterScreen, TreeMasterScreen } from "./masterScreens";

const STEP_TIMEOUT = 15000;

export class StockItemsScreen extends MasterScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<StockItemsScreen> {
    return StockItemsScreen.goTo(from, "Stock Items", "Stock Items");
  }

  async search(text: string): Promise<void> {
    await this.tabTo("Search stock items");
    await this.type(text);
  }

  table(): Locator {
    return this.main().getByRole("table", { name: "Stock items" });
  }

  /** Waits until the rows drawn answer the search typed (the first row's name holds `text`). */
  async waitForFirstRow(text: string): Promise<void> {
    await this.table().locator("tbody tr").first().filter({ hasText: text }).waitFor({ timeout: STEP_TIMEOUT });
  }

  async rowNames(): Promise<string[]> {
    return this.table().locator("tbody tr td:first-child").allInnerTexts().then((r) => r.map((t) => t.trim()));
  }

  async highlightedName(): Promise<string> {
    return ((await this.table().locator('tbody tr[aria-selected="true"] td:first-child').innerText()) ?? "").trim();
  }

  async pagerText(): Promise<string> {
    const pager = this.main().getByText(/^Showing /);
    await pager.waitFor({ timeout: STEP_TIMEOUT });
    return ((await pager.textContent()) ?? "").trim();
  }

  /** The dialog of an open item, once its form is on screen. */
  async waitForItemForm(title: string): Promise<Locator> {
    const dialog = await this.waitForDialog(title);
    await dialog.getByLabel("Name").waitFor({ timeout: STEP_TIMEOUT });
    return dialog;
  }

  /** Waits until the choice lists of the open form have loaded. */
  async waitForChoices(): Promise<void> {
    await this.dialog().getByRole("option", { name: "Kg — Kilograms" }).waitFor({ state: "attached", timeout: STEP_TIMEOUT });
    await this.dialog().getByRole("option", { name: "Stationery" }).waitFor({ state: "attached", timeout: STEP_TIMEOUT });
    await this.dialog().getByRole("option", { name: "Wholesale" }).waitFor({ state: "attached", timeout: STEP_TIMEOUT });
  }

  field(label: string): Locator {
    return this.dialog().getByLabel(label);
  }
}

export class InventoryTreeScreen extends TreeMasterScreen {
  static openTree(from: GatewayScreen | MasterScreen, title: "Stock Groups" | "Stock Categories" | "Godowns"): Promise<InventoryTreeScreen> {
    return InventoryTreeScreen.goTo(from, title, title);
  }

  lockOf(name: string): Locator {
    return this.tree().getByRole("row", { name, exact: true }).getByRole("img", { name: "System — cannot be changed" });
  }
}

export class UnitsScreen extends MasterScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<UnitsScreen> {
    return UnitsScreen.goTo(from, "Units of Measure", "Units of Measure");
  }

  async waitForUnit(symbol: string): Promise<void> {
    await this.main().getByRole("table", { name: "Units" }).locator("tbody tr").filter({ hasText: symbol }).first().waitFor({ timeout: STEP_TIMEOUT });
  }

  /** The texts of the open form's base-unit options. */
  async baseOptions(): Promise<string[]> {
    return this.dialog().getByLabel("Base unit").locator("option").allInnerTexts();
  }
}

export class BatchesScreen extends MasterScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<BatchesScreen> {
    return BatchesScreen.goTo(from, "Batches", "Batches & Lots");
  }

  /** Shift+Tab back to the header's company chooser. */
  async tabToCompany(): Promise<void> {
    for (let i = 0; i < 120; i++) {
      if (await this.page.evaluate(() => document.activeElement?.matches('header select[aria-label="Company"]') ?? false)) return;
      await this.press("Shift+Tab");
    }
    throw new Error("Shift+Tab never reached the company chooser");
  }

  itemChoice(): Locator {
    return this.main().getByRole("combobox", { name: "Stock item" });
  }

  /** Tabs to the item choice and picks the item by typing its first letters. */
  async chooseItem(prefix: string): Promise<void> {
    await this.itemChoice().locator("option").nth(1).waitFor({ state: "attached", timeout: STEP_TIMEOUT });
    await this.tabTo("Stock item");
    await this.chooseByTyping(prefix);
  }

  async chosenItem(): Promise<string> {
    return this.itemChoice().evaluate((el) => {
      const select = el as HTMLSelectElement;
      return select.value === "" ? "" : select.options[select.selectedIndex].text;
    });
  }

  async waitForBatch(name: string): Promise<void> {
    await this.main().getByRole("table", { name: "Batches" }).locator("tbody tr").filter({ hasText: name }).first().waitFor({ timeout: STEP_TIMEOUT });
  }

  /** Types a date into the focused date box as DD-MM-YYYY digits (entering the box selected its text). */
  async typeDate(iso: string): Promise<void> {
    const [y, m, d] = iso.split("-");
    await this.type(`${d}${m}${y}`);
  }

  /** Empties the focused date box (its text selected on entering), with one Backspace. */
  async clearDate(): Promise<void> {
    await this.press("Backspace");
  }
}
