// Typing like a person: every step a key press, 30–60 ms apart, without waiting
// for what is shown in between. Scripts are plain text with {Key} tokens
// ("rent{Enter}1500{Enter}", "{Control+a}", "{Shift+Tab}").
import type { Page } from "playwright-core";

export function keyTokens(script: string): string[] {
  const tokens: string[] = [];
  for (let i = 0; i < script.length; i++) {
    if (script[i] === "{") {
      const end = script.indexOf("}", i);
      tokens.push(script.slice(i, end + 1));
      i = end;
    } else tokens.push(script[i]);
  }
  return tokens;
}

const pause = () => new Promise((resolve) => setTimeout(resolve, 30 + Math.random() * 30));

/** Types the script key by key in the page, as a person would, at 30–60 ms a key. */
export async function typeKeys(page: Page, script: string): Promise<void> {
  for (const token of keyTokens(script)) {
    if (token.startsWith("{")) await page.keyboard.press(token.slice(1, -1));
    else await page.keyboard.type(token);
    await pause();
  }
}

/** Presses Tab (or Shift+Tab) until the focused element's label or id is `label`; keys only. */
export async function tabTo(page: Page, label: string | RegExp, backwards = false, max = 40): Promise<void> {
  for (let i = 0; i < max; i++) {
    const now = await page.evaluate(
      () => document.activeElement?.getAttribute("aria-label") || document.activeElement?.id || document.activeElement?.textContent?.trim() || "",
    );
    if (typeof label === "string" ? now === label : label.test(now)) return;
    await page.keyboard.press(backwards ? "Shift+Tab" : "Tab");
    await pause();
  }
  throw new Error(`Tab never reached ${label}`);
}

/** Presses Tab until the focused element is a check box (the TDS switch has no label of its own); keys only. */
export async function tabToCheckbox(page: Page, max = 80): Promise<void> {
  for (let i = 0; i < max; i++) {
    if (await page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.type === "checkbox")) return;
    await page.keyboard.press("Tab");
    await pause();
  }
  throw new Error("Tab never reached a check box");
}
