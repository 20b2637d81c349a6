// A keys-only tour of the real window under Xvfb: xdotool types at 40 ms a key while the double
// answers every GET after 200 ms. Each screen is opened from the command palette and its first
// keys follow at once, before the screen or its first answer is there: they must land in it.
// One host, the screens one after another.
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { apiSession, createInvoice } from "../gst/invoiceFixtures";
import { startHost, type HostDriver } from "../host/hostDriver";
import { typeKeys as typeKeysInto, until } from "../host/typing";
import { reloadAt, storeDemoSession } from "../support/hostSignIn";

const DAYBOOK = fileURLToPath(new URL("../admin/fixtures/daybook.xml", import.meta.url));
const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));

let double: RunningDouble;
let host: HostDriver;

const typeKeys = (script: string) => typeKeysInto(host, script);

/** The focused element as the route table names it: "main" for the screen's frame, else its label, id or placeholder. */
const focusedName = `(() => {
  const el = document.activeElement;
  if (!el || el === document.body) return "body";
  if (el.hasAttribute("data-screen-frame")) return "main";
  return el.getAttribute("aria-label") || el.id || el.getAttribute("placeholder") || (el.tagName === "BUTTON" ? el.textContent.trim() : el.tagName);
})()`;

const highlighted = `[...(document.activeElement?.querySelectorAll("[aria-selected], [data-item]") ?? [])].findIndex((r) => r.classList.contains("row-focus"))`;

/** Today in the page's own calendar, as the screens take it. */
function todayIso(): string {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-${String(now.getDate()).padStart(2, "0")}`;
}

interface Stop {
  search: string;
  keys: string;
  /** A page expression that holds once the keys landed where they belong. */
  landed: string;
}

const STOPS: Stop[] = [
  { search: "GST Invoice", keys: "Arav", landed: `${focusedName} === "Party" && document.activeElement.value === "Arav"` },
  { search: "Invoice Register", keys: "{Down}", landed: `${focusedName} === "Invoice register" && ${highlighted} === 1` },
  { search: "Day Book", keys: "{Down}", landed: `${focusedName} === "Day book" && ${highlighted} === 1` },
  { search: "Trial Balance", keys: "{Down}{Right}", landed: `${focusedName} === "Trial balance" && ${highlighted} === 1 && document.querySelectorAll('[aria-expanded="true"]').length > 0` },
  { search: "Ledgers", keys: "{Down}", landed: `${focusedName} === "Ledger list" && ${highlighted} === 1` },
  { search: "Stock Summary", keys: "{Down}", landed: `${focusedName} === "Stock summary" && ${highlighted} === 1` },
  { search: "GSTR-1", keys: "{Down}{Return}", landed: `${focusedName} === "Party groups" && ${highlighted} === 1 && document.querySelectorAll('[data-party][aria-expanded="true"]').length === 1` },
  { search: "Payment voucher", keys: "rent", landed: `${focusedName} === "Ledger of row 1" && document.activeElement.value === "rent"` },
];

beforeAll(async () => {
  if (!existsSync(EXE)) return;
  double = await startDouble({ port: 0 });
  // Today's invoices to two registered parties: the day book and this month's GSTR-1 have rows to walk.
  const api = await apiSession(double.url);
  for (const party of ["Sahyadri Retail LLP", "Charminar Computers"]) {
    await createInvoice(api, {
      party,
      date: todayIso(),
      lines: [{ description: "Tour line", hsnSac: "8471", quantity: "1", rate: "1000.00", taxableValue: "1000.00", gstRatePct: "18" }],
    });
  }
  host = await startHost({ executable: EXE });
  await storeDemoSession(host, double);
  await reloadAt(host, "#/app");
  await until(host, `document.querySelector("main h1, main h2")`);
  // The user starts typing once the window is the active one; a busy window manager takes a while to make it so.
  await until(host, "document.hasFocus()", 30_000);
  await double.control.fault("GET /v1/**", { delayMs: 200 });
}, 120_000);

afterAll(async () => {
  await host?.stop();
  await double?.close();
});

describe.skipIf(!existsSync(EXE))("a keys-only tour of the desktop host", () => {
  it("every screen opened from the palette takes the keys typed at once", async () => {
    const misses: string[] = [];
    for (const stop of STOPS) {
      await typeKeys(`{ctrl+k}${stop.search}{Return}${stop.keys}`);
      try {
        await until(host, stop.landed);
      } catch {
        misses.push(`${stop.search}: focus on ${await host.eval<string>(`return ${focusedName};`)}, row ${await host.eval<number>(`return ${highlighted};`)} of ${await host.eval<number>(`return document.activeElement?.querySelectorAll("[aria-selected], [data-item]").length ?? 0;`)}`);
      }
      await typeKeys("{ctrl+k}Gateway{Return}");
      await until(host, `location.hash === "#/app"`);
    }
    expect(misses).toEqual([]);
  }, 300_000);

  it("the import page opens on its file chooser, which Enter opens", async () => {
    await host.send("answer_next_file", { path: DAYBOOK });
    await typeKeys("{ctrl+k}Tally Import{Return}");
    // The web view opens a file chooser only for a key the user presses on the button itself: an
    // Enter typed before the page was drawn is played back without that standing, so the user's
    // Enter comes once the button shows the focus.
    await until(host, `${focusedName} === "Browse files"`);
    await typeKeys("{Return}");
    await until(host, `document.querySelector("main")?.textContent?.includes("daybook.xml")`);
  }, 60_000);
});
