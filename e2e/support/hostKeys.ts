// Typing into the host's real window under Xvfb: keys and clicks sent by the X server, as a
// user gives them, and waits on the page.
import type { HostDriver } from "../host/hostDriver";
import { keys as send, until } from "../host/typing";

export { until };

/** One xdotool command on the host's display, then a person's pause (45 ms). */
export async function keys(h: HostDriver, ...args: string[]): Promise<void> {
  await send(h, ...args);
  await new Promise((r) => setTimeout(r, 45));
}

const focusedLabel = `(document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent ?? "").trim()`;

/** Presses Tab until the element of that accessible label or text has the focus. */
export async function tabTo(h: HostDriver, label: string): Promise<void> {
  for (let i = 0; i < 80; i++) {
    if ((await h.eval<string>(`return ${focusedLabel};`)) === label) return;
    await keys(h, "key", "Tab");
  }
  throw new Error(`Tab never reached ${label}`);
}

interface Geometry {
  origin: { x: number; y: number };
  webView: { x: number; y: number };
}

/** A click on a page element, as a user clicks into the window before typing; waits for the page to have the keyboard. */
export async function clickOn(h: HostDriver, selector: string): Promise<void> {
  const g = await h.send<Geometry>("geometry");
  const r = await h.eval<{ x: number; y: number; width: number; height: number }>(
    `const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
     return { x: r.x, y: r.y, width: r.width, height: r.height };`,
  );
  await keys(h, "mousemove", String(Math.round(g.origin.x + g.webView.x + r.x + r.width / 2)), String(Math.round(g.origin.y + g.webView.y + r.y + r.height / 2)));
  await keys(h, "click", "1");
  await until(h, "document.hasFocus()");
}
