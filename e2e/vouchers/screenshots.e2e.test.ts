// Screenshots of the voucher entry screen in both themes, written to
// test-results/vouchers/ to be looked at: a payment with TDS and an error line,
// the ledger picker open, and the cost-centre dialog.
import { describe, expect, it } from "vitest";
import { harnessForFile } from "../support/fileHarness";
import { DEMO } from "../support/harness";
import { screenshotFolder } from "../support/screenshots";
import { VoucherEntryScreen } from "./voucherEntryPage";

const h = harnessForFile();
const SHOTS = screenshotFolder("vouchers");

describe.each(["light", "dark"] as const)("the voucher entry screen in the %s theme", (theme) => {
  it("entry, picker and allocation dialog", async () => {
    await h().double.control.reset();
    const { page, gateway } = await h().openSignedIn(DEMO, { theme, viewport: { width: 1280, height: 800 } });
    const screen = await VoucherEntryScreen.openFrom(gateway, "F5");
    await screen.waitUntilReady();
    await screen.startRows();
    await screen.enterRow("professional", "Professional Fees", "100000");
    await screen.enterRow("pinnacle", "Pinnacle Consultants", "90000");
    await page.keyboard.type("ca");
    await page.getByRole("listbox").getByRole("option").first().waitFor();
    await page.screenshot({ path: `${SHOTS}picker-${theme}.png` });
    await page.keyboard.press("Escape");
    await page.keyboard.press("Tab");
    await screen.switchOnWithholding(/^194J/);
    await screen.typeNarration("Being professional fees for November");
    await screen.save();
    expect(await screen.formErrorText()).toBe("Debit total must equal credit total (Dr 1,00,000.00 vs Cr 90,000.00).");
    await page.screenshot({ path: `${SHOTS}entry-${theme}.png`, fullPage: true });

    await screen.openAllocation("Professional Fees");
    await page.getByRole("dialog", { name: "Allocate to cost centres" }).getByRole("button", { name: "Split" }).click();
    await page.screenshot({ path: `${SHOTS}allocation-${theme}.png` });
  });
});
