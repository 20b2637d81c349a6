// Keys an accountant types while a GST invoice's save is in flight (Ctrl+A pressed, the server
// answering a second late), by keyboard in Chromium at 40 ms a key. The form holds still during the
// save: nothing typed meanwhile goes into an invoice that the save's success then clears, and what
// is typed once the answer is in lands where the screen shows the focus.
import { localCustomerName } from "./invoiceFixtures";
import { describe, expect, it } from "vitest";
import type { FaultSpec } from "../../double/control";
import { harnessForFile } from "../support/fileHarness";
import { GstInvoiceScreen } from "./gstInvoicePage";

const h = harnessForFile();
const STEP_TIMEOUT = 15000;

async function invoicePosts(from: number) {
  return (await h().double.control.log(from))
    .filter((e) => e.method === "POST" && e.path === "/v1/vouchers")
    .map((e) => JSON.parse(e.body) as { clientId: string; gstInvoice: { lines: Array<{ description: string | null }> } });
}

/** A filled invoice whose first line's description holds "Steel" and the focus. */
async function filledInvoice() {
  await h().double.control.fault("GET /v1/**", { delayMs: 200 });
  const party = await localCustomerName(h().double.url);
  const { gateway, page } = await h().openSignedIn();
  const screen = await GstInvoiceScreen.openFrom(gateway);
  await screen.chooseParty(party.split(" ")[0].toLowerCase(), party);
  await screen.pickLedger(1, "sales - goods", "Sales - Goods");
  await screen.typeCell(1, "taxable value", "250");
  await screen.typeCell(1, "description", "Steel");
  return { page, screen };
}

/** Ctrl+A, then " rods" typed at 40 ms a key while the save button reads "Saving…". */
async function saveAndTypeOn(screen: GstInvoiceScreen, fault: FaultSpec): Promise<number> {
  const page = screen.page;
  await h().double.control.fault("POST /v1/vouchers", fault);
  const from = await h().lastLogId();
  await screen.save();
  await screen.saveButton().filter({ hasText: "Saving…" }).waitFor({ timeout: STEP_TIMEOUT });
  await page.keyboard.type(" rods", { delay: 40 });
  // Still in flight (the answer is a second late): the form has taken none of it.
  expect(await screen.saveButton().textContent()).toMatch(/Saving…/);
  expect(await screen.cell(1, "description")).toBe("Steel");
  if (process.env.QV_SCREENSHOTS) await page.screenshot({ path: `${process.env.QV_SCREENSHOTS}/gst-during-save.png` });
  return from;
}

describe("keys typed while a GST invoice is being saved", () => {
  it("saved: the keys are not taken, one invoice reaches the server, and the next keys go into the fresh invoice's party", async () => {
    await h().double.control.dedupe(false);
    const { page, screen } = await filledInvoice();
    const from = await saveAndTypeOn(screen, { delayMs: 1000 });
    expect(await screen.toast("success")).toMatch(/^Invoice \S+ saved$/);

    // The fresh invoice holds nothing of the keys typed during the save, and waits in its party box.
    await screen.waitForFocus("Party");
    expect(await page.locator('[aria-label="Party"]').inputValue()).toBe("");
    expect(await screen.cell(1, "description")).toBe("");
    expect(await screen.lineCount()).toBe(1);
    await page.keyboard.type("sha", { delay: 40 });
    expect(await page.locator('[aria-label="Party"]').inputValue()).toBe("sha");
    if (process.env.QV_SCREENSHOTS) await page.screenshot({ path: `${process.env.QV_SCREENSHOTS}/gst-typed-during-save.png` });

    const posts = await invoicePosts(from);
    expect(posts).toHaveLength(1);
    expect(posts[0].gstInvoice.lines.map((l) => l.description)).toEqual(["Steel"]);
  });

  it("refused by the server: the keys are not taken, the focus is back in the description, and typing goes on there", async () => {
    await h().double.control.dedupe(false);
    const { page, screen } = await filledInvoice();
    const from = await saveAndTypeOn(screen, { delayMs: 1000, status: 422, code: "VALIDATION_ERROR", message: "Taxable value is too small", times: 1 });
    expect(await screen.errorText()).toBe("VALIDATION_ERROR: Taxable value is too small");
    await screen.waitForFocus("Line 1 description");
    await page.keyboard.type(" rods", { delay: 40 });
    expect(await screen.cell(1, "description")).toBe("Steel rods");
    expect(await invoicePosts(from)).toHaveLength(1);
  });
});
