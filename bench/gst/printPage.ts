// Print page benchmark: from the print data of a 200-line invoice arriving in
// the page to the sheet painted, in Chromium against the API double, beside a
// 10-line invoice measured in the same run. Each run reloads the page, so the
// sheet is drawn from the server's answer, never from the query cache.
// RUNS=<n> changes the number of runs.
import { Harness } from "../../e2e/support/harness";
import { InvoicePrintScreen } from "../../e2e/gst/invoicePrintPage";
import { apiSession, createInvoice, goodsLines } from "../../e2e/gst/invoiceFixtures";

const RUNS = Number(process.env.RUNS ?? 7);

// In the page: the moment the print data's body has arrived, and the first
// frame painted after the sheet is in the document.
const PROBE = () => {
  const w = window as unknown as { __dataAt?: number; __paintedAt?: number };
  const fetch0 = window.fetch.bind(window);
  window.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
    const response = await fetch0(input, init);
    if (!/\/vouchers\/[^/]+\/print(\?|$)/.test(String(input instanceof Request ? input.url : input))) return response;
    const body = await response.text();
    w.__dataAt = performance.now();
    return new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers });
  };
  new MutationObserver((_, observer) => {
    if (w.__dataAt === undefined || !document.querySelector('[data-testid="tax-invoice"]')) return;
    observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame(() => (w.__paintedAt = performance.now())));
  }).observe(document, { childList: true, subtree: true });
};

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const h = await Harness.start();
try {
  const api = await apiSession(h.apiUrl);
  const big = await createInvoice(api, { party: "Everest Power Systems", lines: goodsLines(200) });
  const small = await createInvoice(api, { party: "Everest Power Systems", lines: goodsLines(10) });
  const session = await h.openApp();
  await session.context.addInitScript(PROBE);
  const gateway = await session.login.signIn("demo@quorvantix.in", "demo1234");
  const page = session.page;

  const times: Record<string, number[]> = { "200 lines": [], "10 lines": [] };
  let first = true;
  for (let run = 0; run < RUNS + 1; run++) {
    for (const [label, inv] of [["200 lines", big], ["10 lines", small]] as const) {
      if (first) {
        await InvoicePrintScreen.openFrom(gateway, inv.id);
        first = false;
      } else {
        await page.evaluate((id) => (location.hash = `#/app/vouchers/${id}/print`), inv.id);
      }
      await page.reload();
      await page.waitForFunction(() => (window as unknown as { __paintedAt?: number }).__paintedAt !== undefined, null, { timeout: 60000 });
      const rows = await page.getByTestId("invoice-lines").locator("tbody tr").count();
      if (rows !== Number(label.split(" ")[0]) + 1) throw new Error(`${label}: ${rows} rows on the sheet`);
      const ms = await page.evaluate(() => {
        const w = window as unknown as { __dataAt: number; __paintedAt: number };
        return w.__paintedAt - w.__dataAt;
      });
      if (run > 0) times[label].push(ms); // the first round warms up
    }
  }
  console.log(`Print page, print data arrived → sheet painted (Chromium, median of ${RUNS} page loads):`);
  for (const [label, xs] of Object.entries(times)) {
    console.log(`  ${label.padEnd(10)} ${median(xs).toFixed(1).padStart(7)} ms   (min ${Math.min(...xs).toFixed(1)}, max ${Math.max(...xs).toFixed(1)})`);
  }
  console.log(`  ratio 200 / 10 lines: ${(median(times["200 lines"]) / median(times["10 lines"])).toFixed(2)}×`);
} finally {
  await h.stop();
}
