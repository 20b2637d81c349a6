// What several page models read or wait for in the same way: the last toast of a kind, the
// form's error line, and where the focus is.
import type { Locator, Page } from "playwright-core";

const STEP_TIMEOUT = 15000;

export type ToastKind = "success" | "error" | "info";

/** Waits for a toast of this kind and answers the text of the newest. */
export async function lastToastText(page: Page, kind: ToastKind): Promise<string> {
  const toast = page.locator(`[aria-live="polite"] [data-kind="${kind}"]`).last();
  await toast.waitFor({ timeout: STEP_TIMEOUT });
  return ((await toast.textContent()) ?? "").trim();
}

/** The screen's error line (its alert inside main). */
export function errorLine(page: Page): Locator {
  return page.locator("main [role=alert]");
}

/** Waits for the screen's error line and answers its text. */
export async function errorLineText(page: Page): Promise<string> {
  await errorLine(page).waitFor({ timeout: STEP_TIMEOUT });
  return ((await errorLine(page).textContent()) ?? "").trim();
}

/** Waits until the element with the label (or, without one, the id) holds the focus. */
export async function waitForFocusOn(page: Page, label: string): Promise<void> {
  await page.waitForFunction(
    (wanted) => (document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.id) === wanted,
    label,
    { timeout: STEP_TIMEOUT },
  );
}

/** Whether the element with the label lies before the focus, so that Shift+Tab is the way to it. */
export function liesBeforeFocus(page: Page, label: string): Promise<boolean> {
  return page.evaluate((wanted) => {
    const target = document.querySelector(`[aria-label="${wanted}"]`);
    const active = document.activeElement;
    if (!target || !active || active === document.body) return false;
    return Boolean(target.compareDocumentPosition(active) & Node.DOCUMENT_POSITION_FOLLOWING);
  }, label);
}
