// GSTR-1 of 3,000 bulk sales invoices in Chromium against the API double. The double computes the
// year's answer once; the page is served that answer for every GSTR-1 read and each read is held
// until the measured step lets it go. Main-thread time (DevTools' task counters, read before and
// after the step and a fixed quiet window after it):
//   draw    a fresh visit showing "Loading GSTR-1…": from the answer's release to the drawn B2B tab
//   export  Alt+E: to the bytes handed to saveBlob (recorded at the browser's object address)
// Floors measured in the same page and run:
//   static table           the drawn B2B rows written once as plain table markup
//   parse + static table   JSON.parse of the answer's text, then that table (what any screen pays)
//   stringify + Blob       JSON.stringify(answer, null, 2) and its Blob
//   … + browser download   the same, then handed to the browser as saveBlob does (object address, link click)
//   bare key stroke        a key that nothing binds (what any key pays before a handler runs)
// INVOICES=<n> and RUNS=<n> change the size and the number of measured steps.
import type { Route } from "playwright-core";
import { call, signIn } from "../../double/test-client";
import { Harness } from "../../e2e/support/harness";
import { openByPalette } from "../../e2e/reports/reportPages";
import { counters, fmt, loadText, runBench, stats, type Cost } from "../support/mainThread";

const INVOICES = Number(process.env.INVOICES ?? 3000);
const RUNS = Number(process.env.RUNS ?? 9);
const WINDOW_MS = 300;
const DEMO = { email: "demo@quorvantix.in", password: "demo1234" };

type Bench = Window & { __saved?: number[]; __benchText?: string; __benchAnswer?: unknown; __floorSize?: number };

async function main() {
  const h = await Harness.start();
  const load = loadText();
  try {
    const session = await signIn(h.double.url, DEMO.email, DEMO.password);
    const company = session.companyId ?? undefined;
    await h.double.control.bulkGstSales(INVOICES, company);
    // The bulk invoices spread over the financial year so far: its start to today.
    const now = new Date();
    const today = now.toISOString().slice(0, 10);
    const yearStart = `${now.getUTCMonth() >= 3 ? now.getUTCFullYear() : now.getUTCFullYear() - 1}-04-01`;
    const answer = (await call(h.double.url, "GET", `/v1/reports/gstr-1?from=${yearStart}&to=${today}`, { token: session.accessToken, company })).json;
    const text = JSON.stringify(answer);
    const parties = answer.b2b.length as number;
    const b2bInvoices = (answer.b2b as { invoices: unknown[] }[]).reduce((n, g) => n + g.invoices.length, 0);

    const { page, login } = await h.openApp({ viewport: { width: 1366, height: 820 } });
    // Every GSTR-1 read gets the year's answer; while `hold` is set the read waits for the step.
    let hold = false;
    const held: Route[] = [];
    const answerRoute = (route: Route) =>
      route.fulfill({ status: 200, contentType: "application/json", headers: { "access-control-allow-origin": "*" }, body: text });
    await page.route(/\/v1\/reports\/gstr-1\?/, (route) => (hold ? void held.push(route) : answerRoute(route)));
    const gateway = await login.signIn(DEMO.email, DEMO.password);
    // The bytes handed to saveBlob reach the browser as the object address of a Blob.
    await page.evaluate(() => {
      const make = URL.createObjectURL.bind(URL);
      URL.createObjectURL = (object: Blob | MediaSource) => {
        const w = window as Bench;
        if (object instanceof Blob) (w.__saved ??= []).push(object.size);
        return make(object);
      };
    });
    await openByPalette(gateway.page, "GSTR-1");
    const drawn = (n: number) => page.waitForFunction((count) => document.querySelectorAll("[data-party]").length === count, n, { polling: "raf", timeout: 30000 });
    await drawn(parties);

    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const cost = async (step: () => Promise<unknown>): Promise<Cost> => {
      const before = await counters(cdp);
      await step();
      await page.waitForTimeout(WINDOW_MS);
      const after = await counters(cdp);
      return { task: after.task - before.task, work: after.work - before.work };
    };

    // Draw: each visit is another day, so its key is not in the cache and the screen starts loading.
    const draw: Cost[] = [];
    const start = Date.now();
    for (let i = 0; i < RUNS; i++) {
      hold = true;
      await page.evaluate(() => (location.hash = "#/app"));
      await page.getByRole("heading", { name: "Gateway of Quorvantix" }).waitFor();
      await page.clock.setFixedTime(new Date(start + (i + 1) * 86_400_000));
      await page.evaluate(() => (location.hash = "#/app/reports/gstr-1"));
      await page.getByText("Loading GSTR-1…").waitFor();
      while (held.length === 0) await page.waitForTimeout(20);
      await page.waitForTimeout(WINDOW_MS);
      hold = false;
      draw.push(await cost(async () => {
        await Promise.all(held.splice(0).map(answerRoute));
        await drawn(parties);
      }));
    }

    // The floors of the draw: the same rows as one static table, and the answer's parse before it.
    const rows = await page.evaluate(() =>
      [...document.querySelectorAll("[data-party-groups] > div")].map((r) => [...r.children].map((c) => (c as HTMLElement).innerText)),
    );
    await page.evaluate((t) => ((window as Bench).__benchText = t), text);
    // Each floor runs as a task of its own in the page, as the screen's work does (DevTools counts the
    // script of a task, not that of an evaluation sent from here).
    const writeTable = (parse: boolean) =>
      page.evaluate(
        ({ cells, parse }) =>
          new Promise<number>((resolve) =>
            setTimeout(() => {
              if (parse) (window as Bench).__benchAnswer = JSON.parse((window as Bench).__benchText!);
              document.getElementById("bench-static")?.remove();
              const host = document.createElement("div");
              host.id = "bench-static";
              host.className = "rounded-lg border bg-card text-sm";
              host.innerHTML = `<table class="w-full">${cells.map((r) => `<tr class="h-9 border-b">${r.map((c) => `<td class="px-3">${c.replace(/</g, "&lt;")}</td>`).join("")}</tr>`).join("")}</table>`;
              // In the tab's own place, so that it is laid out and painted where the screen draws.
              const tab = document.querySelector("[data-party-groups]")!;
              tab.parentElement!.insertBefore(host, tab);
              resolve(host.offsetHeight);
            }),
          ),
        { cells: rows, parse },
      );
    const staticTable: Cost[] = [];
    const parseTable: Cost[] = [];
    for (let i = 0; i < RUNS; i++) {
      staticTable.push(await cost(() => writeTable(false)));
      parseTable.push(await cost(() => writeTable(true)));
    }
    await page.evaluate(() => document.getElementById("bench-static")?.remove());

    // Export: Alt+E with the focus on the page, beside the answer stringified and put in a Blob.
    await page.locator("main h1").first().click();
    const exported: Cost[] = [];
    const floor: Cost[] = [];
    const floorDownload: Cost[] = [];
    const bare: Cost[] = [];
    for (let i = 0; i < RUNS; i++) {
      const saved = await page.evaluate(() => (window as Bench).__saved?.length ?? 0);
      exported.push(await cost(async () => {
        await page.keyboard.press("Alt+E");
        await page.waitForFunction((n) => ((window as Bench).__saved?.length ?? 0) > n, saved, { polling: "raf" });
      }));
      const stringifyBlob = (download: boolean) =>
        page.evaluate(
          (download) =>
            new Promise<void>((resolve) =>
              setTimeout(() => {
                const w = window as Bench;
                const blob = new Blob([JSON.stringify(w.__benchAnswer, null, 2)], { type: "application/json" });
                w.__floorSize = blob.size;
                if (download) {
                  // What any browser download of those bytes costs: an object address and a link's click.
                  const link = document.createElement("a");
                  link.href = URL.createObjectURL(blob);
                  link.download = "floor.json";
                  document.body.appendChild(link);
                  link.click();
                  link.remove();
                }
                resolve();
              }),
            ),
          download,
        );
      floor.push(await cost(() => stringifyBlob(false)));
      floorDownload.push(await cost(() => stringifyBlob(true)));
      bare.push(await cost(() => page.keyboard.press("F10")));
    }
    const [savedSize, floorSize] = await page.evaluate(() => [(window as Bench).__saved!.at(-1), (window as Bench).__floorSize]);
    if (savedSize !== floorSize) throw new Error(`the export handed ${savedSize} bytes, the floor made ${floorSize}`);

    const line = (name: string, values: Cost[]) => {
      const all = stats(values.map((v) => v.task));
      const own = stats(values.map((v) => v.work));
      console.log(`  ${name.padEnd(24)} ${fmt(all.median)} ${fmt(all.p95)}     ${fmt(own.median)} ${fmt(own.p95)}`);
      return { all: all.median, own: own.median };
    };
    const ratio = (a: number, b: number) => `${(a / Math.max(b, 0.01)).toFixed(2)}×`;
    console.log(`GSTR-1 of ${INVOICES} bulk invoices (${b2bInvoices} in B2B under ${parties} parties, answer ${(text.length / 1024).toFixed(0)} KiB, file ${(floorSize! / 1024).toFixed(0)} KiB), ${RUNS} runs, main-thread time in Chromium:`);
    console.log(`                             all tasks (painting included)   script + style + layout`);
    console.log(`                             median       p95                median       p95`);
    const d = line("draw (answer → B2B tab)", draw);
    const st = line("static table floor", staticTable);
    const pt = line("parse + static table", parseTable);
    const e = line("export (Alt+E → bytes)", exported);
    const f = line("stringify + Blob floor", floor);
    const fd = line("  … + browser download", floorDownload);
    const b = line("bare key stroke", bare);
    console.log(`  draw / static table (median): ${ratio(d.all, st.all)} all tasks, ${ratio(d.own, st.own)} script + style + layout (goal ≤ 3×)`);
    console.log(`  draw / parse + static table (median): ${ratio(d.all, pt.all)} all tasks, ${ratio(d.own, pt.own)} script + style + layout`);
    console.log(`  export / stringify + Blob (median): ${ratio(e.all, f.all)} all tasks, ${ratio(e.own, f.own)} script + style + layout (goal ≤ 1.5×)`);
    console.log(`  export / (stringify + Blob + browser download + bare key stroke) (median): ${ratio(e.all, fd.all + b.all)} all tasks, ${ratio(e.own, fd.own + b.own)} script + style + layout`);
    console.log(`  load average (1, 5, 15 min): before ${load}; after ${loadText()}`);
  } finally {
    await h.stop();
  }
}

runBench(main);
