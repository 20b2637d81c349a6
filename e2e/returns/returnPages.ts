// Page models of the returns and stock report screens, driven from the keyboard.
import type { Download, Locator } from "playwright-core";
import type { DoubleControl } from "../../double/control";
import { ReportScreen } from "../reports/reportPages";

/** A return screen with period fields, stat cards and an "Export JSON" button. */
export class ReturnScreen extends ReportScreen {
  async waitUntilShown(title: string): Promise<this> {
    await this.page.getByRole("heading", { name: new RegExp(`^${title}`) }).waitFor();
    return this;
  }

  /** The figure of the stat card labelled `label`. */
  async card(label: string): Promise<string> {
    const card = this.page.locator("[data-cards] > *").filter({ has: this.page.getByText(label, { exact: true }) });
    return (await card.locator(".tnum").innerText()).trim();
  }

  exportButton(): Locator {
    return this.page.getByRole("button", { name: /Export JSON/ });
  }

  /** Alt+E where the focus is now; answers the download it made. */
  async exportByKey(): Promise<Download> {
    const download = this.page.waitForEvent("download", { timeout: 15000 });
    await this.press("Alt+E");
    return download;
  }

  async tab(label: string): Promise<this> {
    await this.page.getByRole("tab", { name: label, exact: true }).click();
    return this;
  }

  party(name: string): Locator {
    return this.page.locator(`[data-party="${name}"]`);
  }
}

export class StockSummaryScreen extends ReportScreen {
  itemRows(): Locator {
    return this.page.locator("[data-item]");
  }

  async focusedItem(): Promise<string | null> {
    return this.page.locator("[data-item][data-focused]").getAttribute("data-item");
  }
}

/** What the double logged since `since` for the company named `name`, each as "METHOD path?query". */
export async function requestsForCompany(control: DoubleControl, name: string, since: number): Promise<string[]> {
  const company = (await control.seed()).tenants.flatMap((t) => t.companies).find((c) => c.name === name);
  if (!company) throw new Error(`no company ${name}`);
  const log = await control.log(since);
  return log.filter((e) => e.headers["x-company-id"] === company.id).map((e) => `${e.method} ${e.path}?${e.search ?? ""}`);
}
