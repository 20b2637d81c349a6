// Inside the desktop host under Xvfb, date boxes typed as digits through the X server at 40 ms a
// key while the double answers every GET 200 ms late: the trial balance's From date, typed right
// after the screen opens, asks only for whole dates and ends on what was typed; the GST invoice's
// date typed after F2 is the date the saved invoice carries.
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { startHost, type HostDriver } from "../host/hostDriver";
import { chooseLedger, focusedLabel, keys, tabUntil, until } from "../host/typing";
import { demoSession, openSignedIn } from "../support/hostSignIn";
import { screenshotFolder } from "../support/screenshots";

const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));

const SHOTS = screenshotFolder("dates");

let double: RunningDouble;
let host: HostDriver | null = null;

beforeAll(async () => {
  double = await startDouble({ port: 0 });
  await double.control.fault("GET /v1/**", { delayMs: 200 });
});
afterAll(async () => {
  await host?.stop();
  await double?.close();
});

const typeDigits = (h: HostDriver, digits: string) => keys(h, "type", "--delay", "40", digits);
const boxValue = (label: string) => `document.querySelector('[aria-label="${label}"]')?.value`;

describe.skipIf(!existsSync(EXE))("date boxes in the desktop host", () => {
  it("takes the trial balance's period and the invoice date as DD-MM-YYYY digits", async () => {
    const session = await demoSession(double);
    host = await startHost({ executable: EXE });
    await openSignedIn(host, session, "#/app");
    await until(host, `[...document.querySelectorAll("h1,h2")].some((h) => h.textContent.includes("Gateway of Quorvantix"))`);

    // T, then F2 and the date at once: the first answer lands between the digits.
    const since = (await double.control.log()).at(-1)?.id ?? 0;
    await keys(host, "key", "t");
    await until(host, `document.querySelector("h1")?.textContent.includes("Trial Balance")`);
    await keys(host, "key", "F2");
    await typeDigits(host, "15052026");
    await until(host, `${boxValue("From date")} === "15-05-2026" && document.querySelector('[aria-label="Trial balance"] [aria-level]')`);
    const asked = (await double.control.log(since))
      .filter((e) => e.method === "GET" && e.path === "/v1/reports/trial-balance")
      .map((e) => e.query.from ?? "none");
    expect(asked.length).toBeGreaterThan(0);
    expect(asked.filter((from) => from !== "none")).toEqual(["2026-05-15"]);
    expect(await host.eval<string>(`return ${boxValue("From date")};`)).toBe("15-05-2026");
    await host.screenshot(`${SHOTS}host-trial-balance.png`);

    // The GST invoice from the palette; F2 to its date, the digits, then a party, a line and the save.
    await keys(host, "key", "Escape");
    await keys(host, "key", "ctrl+k");
    await until(host, `document.querySelector('[role="dialog"] input')`);
    await keys(host, "type", "--delay", "40", "GST Invoice");
    await until(host, `/^GST Invoice/.test(document.querySelector('[role="dialog"] [role="option"][aria-selected="true"]')?.textContent ?? "")`);
    await keys(host, "key", "Return");
    await until(host, `[...document.querySelectorAll("button")].some((b) => /Save invoice/.test(b.textContent) && !b.disabled)`);
    await keys(host, "key", "F2");
    await until(host, `${focusedLabel} === "Invoice date"`);
    await typeDigits(host, "20112026");
    await until(host, `${boxValue("Invoice date")} === "20-11-2026"`);
    await host.screenshot(`${SHOTS}host-invoice-date.png`);
    await tabUntil(host, `${focusedLabel} === "Party"`);
    await chooseLedger(host, "konkan", "Konkan Supermart");
    await tabUntil(host, `${focusedLabel} === "Line 1 ledger"`);
    await chooseLedger(host, "sales - goods", "Sales - Goods");
    await tabUntil(host, `${focusedLabel} === "Line 1 taxable value"`);
    await typeDigits(host, "1000");
    const beforeSave = (await double.control.log()).at(-1)?.id ?? 0;
    await keys(host, "key", "ctrl+a");
    const end = Date.now() + 20000;
    let posts: Array<{ body: string }> = [];
    while (posts.length === 0 && Date.now() < end) {
      posts = (await double.control.log(beforeSave)).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
      if (posts.length === 0) await new Promise((r) => setTimeout(r, 100));
    }
    expect(posts).toHaveLength(1);
    expect(JSON.parse(posts[0].body).date).toBe("2026-11-20");
  }, 180_000);
});
