// Screenshots of the login screen, the Gateway, the command palette and the sync
// pop-over in both themes, written to test-results/shell/ to be looked at.
import { describe, expect, it } from "vitest";
import { harnessForFile } from "../support/fileHarness";
import { screenshotFolder } from "../support/screenshots";
import { localStoreValue, paymentVoucherBody, pendingRecord } from "../support/seedOutbox";

const h = harnessForFile();
const SHOTS = screenshotFolder("shell");

describe.each(["light", "dark"] as const)("screens in the %s theme", (theme) => {
  it("login, Gateway, palette and sync pop-over", async () => {
    await h().double.control.reset();
    const { companyId, body } = await paymentVoucherBody(h().apiUrl, "demo@quorvantix.in", "demo1234");
    const records = [
      pendingRecord(companyId, "Payment · ₹ 12,500.00", body),
      pendingRecord(companyId, "Payment · ₹ 3,250.00", body),
    ];
    await h().double.control.fault("POST /v1/vouchers", {
      status: 422,
      code: "UNBALANCED_VOUCHER",
      message: "Debits and credits of the voucher do not match",
      times: 1,
    });
    await h().double.control.fault("POST /v1/vouchers", { status: 503, code: "SERVICE_UNAVAILABLE", message: "Busy" });
    const { page, login } = await h().openApp({
      theme,
      viewport: { width: 1280, height: 800 },
      storage: { "qv.local.v1": localStoreValue(records), "qv.companyId": companyId },
    });
    await login.waitUntilShown();
    await page.screenshot({ path: `${SHOTS}login-${theme}.png` });

    const gateway = await login.signIn("demo@quorvantix.in", "demo1234");
    await gateway.cardValues();
    await page.getByLabel("Rejected vouchers").waitFor();
    await page.screenshot({ path: `${SHOTS}gateway-${theme}.png` });

    const palette = await gateway.openPalette();
    await palette.type("ca");
    await palette.waitForLedgers();
    await page.screenshot({ path: `${SHOTS}palette-${theme}.png` });
    await palette.press("Escape");

    const sync = await gateway.sync.open();
    await page.getByText("Waiting to sync").waitFor();
    await page.screenshot({ path: `${SHOTS}sync-popover-${theme}.png` });
    expect((await sync.rows()).length).toBe(2);
  });
});
