// The GST invoice register with 50 vouchers of ten entries each, in Chromium. The list answer is
// made here (two pages of 50 synthetic rows, answered at once), so only the screen's own work is
// measured. Main-thread time (DevTools' task counter, read before and after a fixed window):
//   ArrowDown    one highlight move while walking the 50 rows
//   page change  "›" / "‹" to the other page, drawn from its answer
// Floors measured in the same page and run: the same 50 rows as a plain table without figures or
// highlight, a key stroke on it, and its rows replaced by the other page's.
import type { CDPSession, Page, Route } from "playwright-core";
import { Harness } from "../../e2e/support/harness";
import { InvoiceRegisterScreen } from "../../e2e/gst/invoiceRegisterPage";

const KEYS = Number(process.env.KEYS ?? 49);
const PAGES = Number(process.env.PAGES ?? 12);
const WINDOW_MS = 200;
const ROWS = 50;

async function taskMs(cdp: CDPSession): Promise<{ all: number; own: number }> {
  const { metrics } = await cdp.send("Performance.getMetrics");
  const at = (name: string) => (metrics.find((m) => m.name === name)?.value ?? 0) * 1000;
  return { all: at("TaskDuration"), own: at("ScriptDuration") + at("RecalcStyleDuration") + at("LayoutDuration") };
}

const times: Record<string, { all: number[]; own: number[] }> = {};
async function timed(cdp: CDPSession, page: Page, label: string, act: () => Promise<unknown>): Promise<void> {
  const start = await taskMs(cdp);
  await act();
  await page.waitForTimeout(WINDOW_MS);
  const end = await taskMs(cdp);
  const t = (times[label] ??= { all: [], own: [] });
  t.all.push(end.all - start.all);
  t.own.push(end.own - start.own);
}

function summary(values: number[]) {
  const sorted = [...values].sort((a, b) => a - b);
  const pick = (q: number) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  return { median: pick(0.5), p95: pick(0.95) };
}

function voucherPage(page: number) {
  const data = Array.from({ length: ROWS }, (_, i) => {
    const n = (page - 1) * ROWS + i + 1;
    const party = `party-${n % 17}`;
    const entries = [
      { ledgerId: party, ledgerName: `Customer ${n % 17}`, amount: "11800.00", drCr: "dr" },
      ...Array.from({ length: 7 }, (_, k) => ({ ledgerId: `sales-${k}`, ledgerName: `Sales - Line ${k}`, amount: k === 0 ? "4000.00" : "1000.00", drCr: "cr" })),
      { ledgerId: "cgst", ledgerName: "Output CGST", amount: "900.00", drCr: "cr" },
      { ledgerId: "sgst", ledgerName: "Output SGST", amount: "900.00", drCr: "cr" },
    ];
    return {
      id: `bench-${n}`,
      date: "2026-11-30",
      number: `INV/26-27/${String(n).padStart(4, "0")}`,
      voucherTypeName: "Sales",
      baseType: "sales",
      partyLedgerId: party,
      amount: "11800.00",
      roundOff: "0.00",
      irn: n % 3 === 0 ? `irn-${n}` : null,
      einvoiceStatus: n % 9 === 0 ? "cancelled" : null,
      entries,
    };
  });
  return { data, meta: { page, limit: ROWS, total: ROWS * 2, totalPages: 2 } };
}

async function main() {
  const h = await Harness.start();
  try {
    const { page, login } = await h.openApp({ viewport: { width: 1366, height: 820 } });
    await page.clock.setFixedTime(new Date("2026-12-01T11:00:00+05:30"));
    await page.route(/\/v1\/vouchers\?/, async (route: Route) => {
      const url = new URL(route.request().url());
      const body = voucherPage(Number(url.searchParams.get("page") ?? "1"));
      await route.fulfill({ status: 200, contentType: "application/json", headers: { "access-control-allow-origin": "*" }, body: JSON.stringify(body) });
    });
    await login.signIn("demo@quorvantix.in", "demo1234");
    const register = await InvoiceRegisterScreen.open(page);
    await register.waitForPager(/^Showing 1–50 of 100$/);
    await register.focusTable();

    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    for (let i = 0; i < KEYS; i++) await timed(cdp, page, "arrow", () => page.keyboard.press("ArrowDown"));
    for (let i = 0; i < PAGES; i++) {
      const next = i % 2 === 0;
      await timed(cdp, page, "page", async () => {
        await page.getByRole("button", { name: next ? "Next page" : "Previous page" }).click();
        await register.waitForPager(next ? /^Showing 51–100 of 100$/ : /^Showing 1–50 of 100$/);
      });
    }

    // The floor: the same rows as a plain table, a key stroke on it, and its rows replaced.
    const pages = [1, 2].map((p) => voucherPage(p).data.map((v) => [v.date, v.number, v.voucherTypeName, v.amount]));
    await page.evaluate(() => {
      const host = document.createElement("div");
      host.id = "bench-plain";
      host.tabIndex = 0;
      host.className = "overflow-hidden rounded-lg border bg-card";
      document.querySelector("main")!.appendChild(host);
    });
    const fill = (rows: string[][]) =>
      page.evaluate((r) => {
        const host = document.getElementById("bench-plain")!;
        host.innerHTML = `<table class="w-full text-sm">${r.map((cells) => `<tr class="h-9">${cells.map((c) => `<td class="px-3">${c}</td>`).join("")}</tr>`).join("")}</table>`;
        return host.offsetHeight;
      }, rows);
    await fill(pages[0]);
    await page.evaluate(() => document.getElementById("bench-plain")!.focus());
    for (let i = 0; i < KEYS; i++) await timed(cdp, page, "plain-key", () => page.keyboard.press("ArrowDown"));
    for (let i = 0; i < PAGES; i++) await timed(cdp, page, "plain-page", () => fill(pages[(i + 1) % 2]));

    const ms = (v: number) => `${v.toFixed(2).padStart(8)} ms`;
    const row = (name: string, label: string) => {
      const all = summary(times[label].all);
      const own = summary(times[label].own);
      console.log(`  ${name.padEnd(22)} ${ms(all.median)} ${ms(all.p95)}      ${ms(own.median)} ${ms(own.p95)}`);
      return { all, own };
    };
    console.log(`Invoice register, ${ROWS} vouchers of ten entries a page, main-thread time in Chromium:`);
    console.log(`                          all tasks (painting included)   script + style + layout`);
    console.log(`                             median        p95              median        p95`);
    const a = row("ArrowDown", "arrow");
    const fk = row("plain table key", "plain-key");
    const p = row("page change", "page");
    const fp = row("plain table page", "plain-page");
    const ratio = (x: number, y: number) => (x / Math.max(y, 0.01)).toFixed(2);
    console.log(`  ArrowDown / floor (median): ${ratio(a.all.median, fk.all.median)}× all tasks, ${ratio(a.own.median, fk.own.median)}× own (goal ≤ 1.5×); p95 ${a.all.p95.toFixed(2)} ms (goal < 16 ms)`);
    console.log(`  page change / floor (median): ${ratio(p.all.median, fp.all.median)}× all tasks, ${ratio(p.own.median, fp.own.median)}× own (goal ≤ 1.5×); p95 ${p.all.p95.toFixed(2)} ms (goal < 16 ms)`);
  } finally {
    await h.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
