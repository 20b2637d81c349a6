// Every kind of date box as the user sees it, light and dark, at the window's default size: the
// trial balance's period with a date half typed (marked) beside a whole one, the GST invoice's
// date, the exchange-rate date, a batch's dates and the new company's year start. Each is reached
// and typed by keys as DD-MM-YYYY digits; the screenshots are left under test-results/dates/.
import { describe, expect, it } from "vitest";
import type { Locator, Page } from "playwright-core";
import { harnessForFile } from "../support/fileHarness";
import { DEMO } from "../support/harness";
import { screenshotFolder } from "../support/screenshots";
import { openByPalette, ReportScreen } from "../reports/reportPages";
import { GstInvoiceScreen } from "../gst/gstInvoicePage";
import { CurrenciesScreen } from "../masters/masterScreens";
import { BatchesScreen } from "../masters/inventoryScreens";
import { CompanyScreen } from "../admin/adminScreens";

const h = harnessForFile();
const SHOTS = screenshotFolder("dates");

const shot = (box: Locator, name: string) => box.screenshot({ path: `${SHOTS}${name}.png` });
const valueOf = (page: Page, label: string) => page.getByLabel(label, { exact: true }).inputValue();

describe.each(["light", "dark"] as const)("date boxes in the %s theme", (theme) => {
  it("are DD-MM-YYYY boxes typed as digits on every screen that has one", async () => {
    const { gateway, page } = await h().openSignedIn(DEMO, { theme, viewport: { width: 1280, height: 800 } });
    const keys = new ReportScreen(page);

    await openByPalette(page, "Trial Balance");
    await keys.heading("Trial Balance");
    await page.getByRole("treegrid", { name: "Trial balance" }).waitFor();
    await keys.press("F2");
    await keys.waitForFocus("From date");
    await keys.type("0106");
    expect(await valueOf(page, "From date")).toBe("01-06");
    expect(await page.getByLabel("From date", { exact: true }).getAttribute("aria-invalid")).toBe("true");
    await shot(page.getByLabel("From date", { exact: true }).locator("xpath=ancestor::div[1]"), `${theme}-trial-balance-period`);
    await keys.press("Escape", "Escape");
    await gateway.waitUntilShown();

    const invoice = await GstInvoiceScreen.openFrom(gateway);
    await invoice.setDate("2026-11-20");
    expect(await invoice.date()).toBe("20-11-2026");
    await shot(page.locator("main").getByText("Date:").locator("xpath=ancestor::div[1]"), `${theme}-invoice-date`);

    const currencies = await CurrenciesScreen.open(gateway);
    await currencies.tabTo("Show rates");
    await currencies.press("Enter");
    await currencies.rates("USD").waitFor();
    await currencies.tabTo("Effective date");
    await currencies.type("01122026");
    expect(await currencies.focusedName()).toBe("Effective date");
    await shot(page.locator("main").getByText("Effective date").first().locator("xpath=ancestor::div[1]"), `${theme}-exchange-rate-date`);

    const batches = await BatchesScreen.open(gateway);
    await batches.chooseItem("Toner");
    await batches.waitForBatch("B-2601");
    // From the item choice, Tab to "New batch".
    await batches.press("Tab");
    await batches.press("Enter");
    const batchDialog = await batches.waitForDialog("Create batch");
    await batches.type("LOT-1");
    await batches.press("Tab");
    await batches.typeDate("2026-05-10");
    await batches.press("Tab");
    await batches.type("3102");
    await shot(batchDialog, `${theme}-batch-dates`);
    await batches.press("Escape");
    await batches.waitForNoDialog();

    const company = await CompanyScreen.open(gateway);
    await company.waitForProfile();
    const dialog = await company.openNewCompany();
    await company.tabTo("Financial year starts");
    await company.type("01042027");
    expect(await dialog.getByLabel("Financial year starts").inputValue()).toBe("01-04-2027");
    await shot(dialog, `${theme}-new-company-year-start`);
  });
});
