// Page models of the report screens, driven from the keyboard at a person's pace.
// Methods are named by what the user does; the ones that open another screen
// return that screen's model.
import type { Locator, Page } from "playwright-core";
import { waitForFocusOn } from "../support/pageParts";
import { GatewayScreen } from "../support/pages";

const STEP_TIMEOUT = 15000;

/** 30–60 ms between keys, as a person types. */
export function keyPause(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 30 + Math.floor(Math.random() * 31)));
}

export class ReportScreen {
  constructor(readonly page: Page) {}

  /** Presses keys one after another ("ArrowDown", "F1", "Shift+Tab"…). */
  async press(...keys: string[]): Promise<this> {
    for (const key of keys) {
      await this.page.keyboard.press(key);
      await keyPause();
    }
    return this;
  }

  /** Types text a key at a time. */
  async type(text: string): Promise<this> {
    for (const ch of text) {
      await this.page.keyboard.type(ch);
      await keyPause();
    }
    return this;
  }

  location(): Promise<string> {
    return this.page.evaluate(() => decodeURIComponent(location.hash));
  }

  async waitForLocation(pattern: RegExp): Promise<string> {
    await this.page.waitForFunction((source) => new RegExp(source).test(decodeURIComponent(location.hash)), pattern.source, { timeout: STEP_TIMEOUT });
    return this.location();
  }

  /** Starts recording where the router goes (screens built elsewhere may not be in this build). */
  async recordLocations(): Promise<this> {
    await new GatewayScreen(this.page).recordLocations();
    return this;
  }

  /** Waits until a recorded location matches `pattern`; answers it (decoded). */
  async reached(pattern: RegExp): Promise<string> {
    const gateway = new GatewayScreen(this.page);
    const seen: string[] = [];
    const end = Date.now() + STEP_TIMEOUT;
    while (Date.now() < end) {
      seen.push(...(await gateway.takeLocations()).map((l) => decodeURIComponent(l)));
      const hit = seen.find((l) => pattern.test(l));
      if (hit) return hit;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`never reached ${pattern}; saw ${seen.join(", ")}`);
  }

  historyLength(): Promise<number> {
    return this.page.evaluate(() => history.length);
  }

  async heading(name: string | RegExp): Promise<this> {
    await this.page.getByRole("heading", { name }).first().waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  text(text: string | RegExp): Locator {
    return this.page.locator("main").getByText(text);
  }

  async waitForText(text: string | RegExp): Promise<this> {
    await this.text(text).first().waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  focusedLabel(): Promise<string> {
    return this.page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.id ?? document.activeElement?.tagName ?? "");
  }

  async waitForFocus(label: string): Promise<this> {
    await waitForFocusOn(this.page, label);
    return this;
  }

  /**
   * Types a date into the focused date box as DD-MM-YYYY digits, a key at a time. Entering the box
   * selects its text; End and Shift+Home select it again when the box was typed in since.
   */
  async typeDate(iso: string): Promise<this> {
    const [y, m, d] = iso.split("-");
    await this.press("End", "Shift+Home");
    return this.type(`${d}${m}${y}`);
  }

  /** Tab on until `label` has the focus. */
  async tabTo(label: string): Promise<this> {
    for (let i = 0; i < 12 && (await this.focusedLabel()) !== label; i++) await this.press("Tab");
    return this.waitForFocus(label);
  }

  /** F2 to the period, the from date typed, Tab on to the to date, typed. */
  async typePeriod(from: string, to: string): Promise<this> {
    await this.press("F2");
    await this.waitForFocus("From date");
    await this.typeDate(from);
    await this.tabTo("To date");
    await this.typeDate(to);
    return this;
  }

  field(label: string): Locator {
    return this.page.getByLabel(label, { exact: true });
  }

  async fieldValue(label: string): Promise<string> {
    return this.field(label).inputValue();
  }

  /** The texts of the rows of a grid, tree or table (cells joined by " | "). */
  async rows(container: Locator, rowSelector = '[role="row"]'): Promise<string[]> {
    return container.locator(rowSelector).evaluateAll((rows) =>
      rows.map((r) =>
        [...r.children]
          .map((c) => (c as HTMLElement).innerText.trim().replace(/\s+/g, " ").replace(/(\d)(Dr|Cr)$/, "$1 $2"))
          .join(" | "),
      ),
    );
  }

  /** The index (among `rowSelector` rows) of the row drawn focused. */
  async focusedRowIndex(container: Locator, rowSelector = '[role="row"][aria-selected]'): Promise<number> {
    return container.locator(rowSelector).evaluateAll((rows) => rows.findIndex((r) => r.getAttribute("aria-selected") === "true"));
  }
}

export class TrialBalanceScreen extends ReportScreen {
  get tree(): Locator {
    return this.page.getByRole("treegrid", { name: "Trial balance" });
  }

  async waitUntilShown(): Promise<this> {
    await this.heading("Trial Balance");
    await this.tree.waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  /** The body rows (without the header and totals rows). */
  async treeRows(): Promise<string[]> {
    return this.rows(this.tree, '[role="row"][aria-level]');
  }

  async focusedRow(): Promise<string> {
    const rows = await this.treeRows();
    const i = await this.focusedRowIndex(this.tree, '[role="row"][aria-level]');
    return rows[i] ?? "";
  }

  async totalsRow(): Promise<string> {
    const rows = await this.rows(this.tree);
    return rows[rows.length - 1];
  }

  /** Moves down with the arrow until the focused row starts with `name`. */
  async arrowTo(name: string): Promise<this> {
    for (let i = 0; i < 60; i++) {
      if ((await this.focusedRow()).startsWith(`${name} |`)) return this;
      await this.press("ArrowDown");
    }
    throw new Error(`could not reach ${name}`);
  }

  async level(): Promise<string> {
    return (await this.page.getByRole("navigation", { name: "Breadcrumb" }).innerText()).match(/(Ledger-wise|Group-wise)/)?.[1] ?? "";
  }

  async waitForLevel(level: "Ledger-wise" | "Group-wise"): Promise<this> {
    await this.page.getByRole("navigation", { name: "Breadcrumb" }).getByText(level).waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  async breadcrumb(): Promise<string> {
    return (await this.page.getByRole("navigation", { name: "Breadcrumb" }).innerText()).replace(/\s+/g, " ").trim();
  }

  /** Enter on the focused ledger; the drill panel follows. */
  async drill(): Promise<LedgerDrillModel> {
    await this.press("Enter");
    const drill = new LedgerDrillModel(this.page);
    await drill.waitUntilShown();
    return drill;
  }
}

export class LedgerDrillModel extends ReportScreen {
  async waitUntilShown(): Promise<this> {
    await this.waitForText("Closing balance");
    return this;
  }

  async header(): Promise<string> {
    return (await this.text("Closing balance").locator("xpath=ancestor::div[contains(@class,'rounded-lg')][1]/div[1]").innerText()).replace(/\s+/g, " ").trim();
  }
}

/** Opens a screen by its name through the command palette (Ctrl+K, the name typed, Enter). */
export async function openByPalette(page: Page, name: string): Promise<void> {
  const screen = new ReportScreen(page);
  await screen.press("Control+k");
  await page.getByRole("dialog", { name: "Command palette" }).waitFor({ timeout: STEP_TIMEOUT });
  await screen.type(name);
  await page.getByRole("dialog").getByText(name, { exact: true }).first().waitFor({ timeout: STEP_TIMEOUT });
  await screen.press("Enter");
}

export class DayBookScreen extends ReportScreen {
  get table(): Locator {
    return this.page.getByRole("grid", { name: "Day book" });
  }

  async waitUntilShown(): Promise<this> {
    await this.heading("Day Book");
    return this;
  }

  async lines(): Promise<string[]> {
    return this.rows(this.table, '[role="row"][aria-selected]');
  }

  async focusedLine(): Promise<number> {
    return this.focusedRowIndex(this.table);
  }

  async totalsRow(): Promise<string> {
    const all = await this.rows(this.table);
    return all[all.length - 1];
  }

  /** Tab onward until the table (one keyboard stop) has the focus. */
  async tabToTable(): Promise<this> {
    for (let i = 0; i < 14 && (await this.focusedLabel()) !== "Day book"; i++) await this.press("Tab");
    return this.waitForFocus("Day book");
  }
}

export class StatementTreesScreen extends ReportScreen {
  trees(): Locator {
    return this.page.getByRole("treegrid", { name: "Report rows" });
  }

  async treeRows(index: number): Promise<string[]> {
    return this.rows(this.trees().nth(index), '[role="row"][aria-level]');
  }

  async focusedRow(index: number): Promise<string> {
    const rows = await this.treeRows(index);
    const i = await this.focusedRowIndex(this.trees().nth(index), '[role="row"][aria-level]');
    return rows[i] ?? "";
  }

  async arrowTo(index: number, name: string): Promise<this> {
    for (let i = 0; i < 60; i++) {
      if ((await this.focusedRow(index)).startsWith(`${name} |`)) return this;
      await this.press("ArrowDown");
    }
    throw new Error(`could not reach ${name}`);
  }
}

export class LedgerStatementScreen extends ReportScreen {
  async waitUntilShown(name?: string): Promise<this> {
    await this.waitForText("Opening balance");
    if (name) await this.heading(name);
    return this;
  }

  get table(): Locator {
    return this.page.locator("main table");
  }

  async bodyRows(): Promise<string[]> {
    return this.rows(this.table, "tbody tr");
  }

  async closingRow(): Promise<string> {
    return (await this.rows(this.table, "tfoot tr"))[0];
  }

  async focusedLine(): Promise<number> {
    return this.focusedRowIndex(this.table, "tbody tr[data-line]");
  }
}

export class OutstandingScreen extends ReportScreen {
  async waitUntilShown(): Promise<this> {
    await this.heading("Outstanding");
    return this;
  }

  party(name: string): Locator {
    return this.page.locator(`[data-party="${name}"]`);
  }

  async bucketTones(name: string): Promise<string[]> {
    return this.party(name).locator("[data-bucket]").evaluateAll((cells) =>
      cells.map((c) => (c.className.match(/text-(muted-foreground|warning|overdue|foreground)/)?.[1] ?? "")),
    );
  }

  async partyRow(name: string): Promise<string> {
    return (await this.party(name).innerText()).replace(/\s+/g, " ").trim();
  }

  async bills(name: string): Promise<string[]> {
    return this.page.locator(`[data-bills="${name}"] > div`).evaluateAll((rows) =>
      rows.slice(1).map((r) => [...r.children].map((c) => (c as HTMLElement).innerText.trim()).join(" | ")),
    );
  }

  async sideLine(): Promise<string> {
    return (await this.page.locator("main [data-side-line]").innerText()).replace(/\s+/g, " ").trim();
  }
}

export class CostCentreScreen extends ReportScreen {
  get tree(): Locator {
    return this.page.getByRole("treegrid", { name: "Cost centres" });
  }

  async waitUntilShown(): Promise<this> {
    await this.heading("Cost Centre Report");
    await this.tree.waitFor({ timeout: STEP_TIMEOUT });
    return this;
  }

  async treeRows(): Promise<string[]> {
    return this.rows(this.tree, '[role="row"][aria-selected]');
  }

  async arrowTo(name: string): Promise<this> {
    for (let i = 0; i < 60; i++) {
      const rows = await this.treeRows();
      const at = await this.focusedRowIndex(this.tree);
      if ((rows[at] ?? "").startsWith(`${name} |`)) return this;
      await this.press("ArrowDown");
    }
    throw new Error(`could not reach ${name}`);
  }

  get drillTable(): Locator {
    return this.page.getByRole("grid", { name: "Cost centre entries" });
  }

  async pager(): Promise<string> {
    return (await this.page.locator("[data-pager] span").innerText()).replace(/\s+/g, " ").trim();
  }
}

export class ForexScreen extends ReportScreen {
  async waitUntilShown(): Promise<this> {
    await this.heading("Forex Gain / Loss");
    return this;
  }

  async lines(): Promise<string[]> {
    return this.page.locator("[data-forex-line]").evaluateAll((rows) =>
      rows.map((r) => [...r.children].map((c) => (c as HTMLElement).innerText.trim()).join(" | ")),
    );
  }

  async totals(): Promise<string> {
    return this.page.locator("[data-forex-totals]").evaluate((r) => [...r.children].map((c) => (c as HTMLElement).innerText.trim()).join(" | "));
  }
}

export class BudgetScreen extends ReportScreen {
  async waitUntilShown(): Promise<this> {
    await this.heading("Budget vs Actual");
    return this;
  }

  async budgetNames(): Promise<string[]> {
    return this.page.locator("[data-budget]").evaluateAll((rows) => rows.map((r) => r.getAttribute("data-budget") ?? ""));
  }

  async row(name: string): Promise<string> {
    return this.page.locator(`[data-budget="${name}"]`).evaluate((r) => [...r.children].map((c) => (c as HTMLElement).innerText.trim().replace(/\s+/g, " ")).join(" | "));
  }

  async selected(label: string): Promise<string> {
    return this.field(label).evaluate((el) => {
      const s = el as HTMLSelectElement;
      return s.options[s.selectedIndex]?.text ?? "";
    });
  }
}
