// The floor of a focus move: a static table of the same number of rows as the
// screen being measured, two plain inputs a row and no script but the Enter key's
// move to the next input (on a zero-delay timer, as the screens move it). What the
// browser spends on such a step is what no change of ours can take away.
import type { BrowserContext, CDPSession, Page } from "playwright-core";
import { measure, type Cost } from "./mainThread";

function tableHtml(rows: number): string {
  const line = (n: number) =>
    `<tr><td>${n}</td><td><input aria-label="Ledger of row ${n}"></td>` +
    `<td><input aria-label="Debit of row ${n}"></td><td>—</td></tr>`;
  const body = Array.from({ length: rows }, (_, i) => line(i + 1)).join("");
  return `<!doctype html><html><head><style>
    body { font: 14px sans-serif; margin: 0; }
    main { height: 100vh; overflow: auto; }
    table { border-collapse: collapse; width: 100%; }
    td { border-bottom: 1px solid #ddd; padding: 4px 8px; }
    input { height: 32px; width: 100%; box-sizing: border-box; }
  </style></head><body><main><table>${body}</table></main><script>
    document.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" || !(event.target instanceof HTMLInputElement)) return;
      event.preventDefault();
      const inputs = [...document.querySelectorAll("input")];
      const next = inputs[inputs.indexOf(event.target) + 1];
      setTimeout(() => next && next.focus(), 0);
    });
  </script></body></html>`;
}

export interface PlainTable {
  page: Page;
  /** Enter in the box of the label: the focus moves to the next box; its cost over the given window. */
  step: (label: string, windowMs: number) => Promise<Cost>;
  /** An idle window of the plain page, taken off its steps as the screen's idle is taken off its own. */
  idle: (windowMs: number) => Promise<Cost>;
}

export async function openPlainTable(context: BrowserContext, rows: number): Promise<PlainTable> {
  const page = await context.newPage();
  await page.setContent(tableHtml(rows));
  const cdp: CDPSession = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  return {
    page,
    idle: (windowMs) => measure(cdp, () => page.waitForTimeout(windowMs)),
    step: async (label, windowMs) => {
      await page.getByLabel(label, { exact: true }).focus();
      await page.waitForTimeout(windowMs);
      return measure(cdp, async () => {
        await page.keyboard.press("Enter");
        await page.waitForTimeout(windowMs);
      });
    },
  };
}
