// What the journal benches share: the journal screen opened for a signed-in user with its first
// row ready, and a ledger search typed into the focused row until its best hit is highlighted.
import type { CDPSession, Page } from "playwright-core";
import type { Harness } from "../../e2e/support/harness";
import { VoucherEntryScreen } from "../../e2e/vouchers/voucherEntryPage";

export async function openJournal(h: Harness): Promise<{ page: Page; cdp: CDPSession }> {
  const { page, login } = await h.openApp({ viewport: { width: 1366, height: 820 } });
  const gateway = await login.signIn("demo@quorvantix.in", "demo1234");
  const screen = await VoucherEntryScreen.openFrom(gateway, "F7");
  await screen.waitUntilReady();
  await screen.startRows();
  return { page, cdp: await page.context().newCDPSession(page) };
}

/**
 * Types the row's search ("rent" and "cash" in turn) and waits until the hit it names is highlighted.
 * The wait is one plain selector, tried once a frame: a role query goes over every element of the
 * page each time, and its garbage, in the page's own heap, brought on collections in the steps.
 */
export async function typeLedgerSearch(page: Page, row: number): Promise<void> {
  const search = row % 2 === 1 ? "rent" : "cash";
  await page.keyboard.type(search);
  await page.waitForFunction(
    (q) => document.querySelector('[role="option"][aria-selected="true"] u')?.textContent?.toLowerCase() === q,
    search,
  );
  await page.waitForTimeout(40);
}
