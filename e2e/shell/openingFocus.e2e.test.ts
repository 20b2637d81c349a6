// Every screen takes its first key where it belongs. Each screen is opened from the command
// palette and its first keys are typed at once, while the double answers late (150–250 ms) and
// the screen's code may still be loading: the keys wait for the screen and land in it.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { harnessForFile } from "../support/fileHarness";
import { typeKeys } from "../vouchers/keyboard";

const harness = harnessForFile();

/** What has the focus: "main" for the screen's frame, else its label, id or placeholder, a button's text, or its tag. */
async function focused(page: Page): Promise<string> {
  return page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return "body";
    if (el.hasAttribute("data-screen-frame")) return "main";
    const named = el.getAttribute("aria-label") || el.id || el.getAttribute("placeholder");
    if (named) return named;
    return el.tagName === "BUTTON" ? (el.textContent?.trim() ?? "") : el.tagName;
  });
}

/** The index of the highlighted row inside the focused table (-1 when none). */
async function highlightedRow(page: Page): Promise<number> {
  return page.evaluate(() => {
    const rows = [...(document.activeElement?.querySelectorAll("[aria-selected], [data-item]") ?? [])];
    return rows.findIndex((row) => row.classList.contains("row-focus"));
  });
}

async function until<T>(read: () => Promise<T>, ok: (value: T) => boolean, what: string, timeoutMs = 15000): Promise<T> {
  const end = Date.now() + timeoutMs;
  let value = await read();
  while (!ok(value) && Date.now() < end) {
    await new Promise((r) => setTimeout(r, 50));
    value = await read();
  }
  if (!ok(value)) throw new Error(`${what}: still ${JSON.stringify(value)}`);
  return value;
}

async function openSlow() {
  // A day of the seeded books with vouchers in its day book and GST invoices in its month.
  const session = await harness().openSignedIn(undefined, { fixedTime: new Date("2026-07-16T11:00:00+05:30") });
  await harness().double.control.fault("GET /v1/**", { delayMs: 150 + Math.round(Math.random() * 100) });
  return session;
}

/** Opens the screen through the palette and types its first keys at once, all in one breath. */
async function openAndType(page: Page, search: string, keys: string): Promise<void> {
  await typeKeys(page, `{Control+k}${search}{Enter}${keys}`);
}

interface Row {
  search: string;
  /** The first keys typed right after Enter in the palette. */
  keys: string;
  /** Where the focus ends. */
  focus: string | RegExp;
  /** What the keys did there. */
  check?: (page: Page) => Promise<void>;
}

const hash = (page: Page) => page.evaluate(() => location.hash);
const valueOf = (page: Page) => page.evaluate(() => (document.activeElement as HTMLInputElement).value);

/** Arrow Down moved the highlight to the second row of the focused table. */
const onSecondRow = async (page: Page) => {
  await until(() => highlightedRow(page), (i) => i === 1, "highlighted row");
};

const ROWS: Row[] = [
  { search: "GST Invoice", keys: "Arav", focus: "Party", check: async (page) => expect(await until(() => valueOf(page), (v) => v === "Arav", "party")).toBe("Arav") },
  { search: "Payment voucher", keys: "rent", focus: "Ledger of row 1", check: async (page) => expect(await until(() => valueOf(page), (v) => v === "rent", "picker")).toBe("rent") },
  { search: "Invoice Register", keys: "{ArrowDown}", focus: "Invoice register", check: onSecondRow },
  { search: "Trial Balance", keys: "{ArrowDown}", focus: "Trial balance", check: onSecondRow },
  // Enter drills into the second ledger's statement, which has no rows to walk: the page takes the keys.
  {
    search: "Ledgers",
    keys: "{ArrowDown}{Enter}",
    focus: "main",
    check: async (page) => {
      const second = await page.evaluate(async (api) => {
        const headers = { authorization: `Bearer ${localStorage.getItem("qv.accessToken")}`, "x-company-id": localStorage.getItem("qv.companyId") ?? "" };
        const answer = await (await fetch(`${api}/v1/ledgers?page=1&limit=50&sort=name`, { headers })).json();
        return answer.data[1].name as string;
      }, harness().double.url);
      // The statement's page shows its frame focused too: the address tells the drill happened.
      await expect.poll(async () => decodeURIComponent(new URL(`http://x/${(await hash(page)).slice(1)}`).searchParams.get("ledgerName") ?? "")).toBe(second);
    },
  },
  { search: "Day Book", keys: "{ArrowDown}", focus: "Day book", check: onSecondRow },
  { search: "Stock Summary", keys: "{ArrowDown}", focus: "Stock summary", check: onSecondRow },
  {
    search: "GSTR-1",
    keys: "{ArrowDown}{Enter}",
    focus: "Party groups",
    check: async (page) => {
      await until(() => page.evaluate(() => document.querySelectorAll('[data-party][aria-expanded="true"]').length), (n) => n === 1, "opened party");
      expect(await highlightedRow(page)).toBe(1);
    },
  },
  { search: "Tally Import", keys: "", focus: "Browse files" },
  { search: "Profit & Loss", keys: "", focus: "Report rows" },
  { search: "Balance Sheet", keys: "", focus: "Report rows" },
  { search: "Outstanding", keys: "", focus: "Outstanding" },
  { search: "Cost Centre Report", keys: "", focus: "Cost centres" },
  { search: "TDS Summary", keys: "", focus: /^(TDS summary|main)$/ },
  { search: "Forex Gain", keys: "", focus: /^(Forex gain and loss|main)$/ },
  { search: "Budget vs Actual", keys: "", focus: /^(Budget against actual|main)$/ },
  { search: "GSTR-3B", keys: "{F2}", focus: "From date" },
  { search: "Ledger Statement", keys: "cash", focus: "Ledger", check: async (page) => expect(await until(() => valueOf(page), (v) => v === "cash", "picker")).toBe("cash") },
  { search: "Stock Item Movement", keys: "wid", focus: "Search item…", check: async (page) => expect(await until(() => valueOf(page), (v) => v === "wid", "picker")).toBe("wid") },
  { search: "Account groups", keys: "", focus: "Account groups" },
  { search: "Stock Items", keys: "", focus: "Stock items" },
  { search: "Stock Groups", keys: "", focus: "Stock Groups" },
  { search: "Stock Categories", keys: "", focus: "Stock Categories" },
  { search: "Godowns", keys: "", focus: "Godowns" },
  { search: "Units of Measure", keys: "", focus: "Units" },
  { search: "Batches", keys: "{ArrowDown}", focus: "Stock item" },
  { search: "Cost Centres", keys: "", focus: "Cost Centres" },
  { search: "Cost Categories", keys: "", focus: "TABLE" },
  { search: "Currencies", keys: "", focus: "TABLE" },
  { search: "Budgets", keys: "", focus: "TABLE" },
  { search: "TDS / TCS", keys: "", focus: "TABLE" },
  { search: "Company settings", keys: "", focus: "company-name" },
  { search: "Users & Team", keys: "", focus: "Members" },
  { search: "Settings", keys: "", focus: "server-url" },
];

describe("every screen opens with the focus where its first key belongs", () => {
  it("from the palette, with the first keys typed at once under a slow server", async () => {
    const { page } = await openSlow();
    const misses: string[] = [];
    const only = process.env.QV_FOCUS_ONLY?.split(",");
    for (const row of ROWS.filter((r) => !only || only.includes(r.search))) {
      await openAndType(page, row.search, row.keys);
      try {
        const at = await until(() => focused(page), (f) => (typeof row.focus === "string" ? f === row.focus : row.focus.test(f)), `${row.search}: focus`);
        expect(at).toMatch(typeof row.focus === "string" ? new RegExp(`^${row.focus.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`) : row.focus);
        await row.check?.(page);
      } catch (error) {
        misses.push(`${row.search}: ${(error as Error).message}`);
        if (process.env.QV_FOCUS_SHOTS) await page.screenshot({ path: `${process.env.QV_FOCUS_SHOTS}/${row.search.replace(/\W+/g, "-")}.png` });
      }
      // Back to the Gateway the way a user leaves: the palette's first entry.
      await typeKeys(page, "{Control+k}Gateway{Enter}");
      await until(() => hash(page), (h) => h === "#/app", "back at the Gateway");
    }
    expect(misses).toEqual([]);
  }, 300_000);

  it("a drill, Back and a function key end the same way, with the keys typed at once", async () => {
    const { page } = await openSlow();
    const at = (focus: string) => until(() => focused(page), (f) => f === focus, `focus on ${focus}`);
    // Enter on the day book's first line opens the voucher; the page takes the keys, so Escape leads back
    // to the day book, where Arrow Down walks on at once.
    await openAndType(page, "Day Book", "{Enter}");
    await until(() => hash(page), (h) => /^#\/app\/vouchers\/[^/]+$/.test(h), "the voucher");
    await at("main");
    await typeKeys(page, "{Escape}{ArrowDown}");
    await at("Day book");
    await onSecondRow(page);
    // The second line's voucher, and its editor by F2: the editor opens in its first field.
    await typeKeys(page, "{Enter}{F2}");
    await until(() => hash(page), (h) => /\/edit$/.test(h), "the editor");
    await until(() => focused(page), (f) => f === "Voucher date" || f === "Party", "the editor's first field");
    // A ledger chosen in the statement's picker opens its statement on the statement's table.
    await typeKeys(page, "{Escape}");
    await openAndType(page, "Ledger Statement", "cash{Enter}");
    await until(() => hash(page), (h) => /^#\/app\/reports\/ledger\/[^/]+$/.test(h), "the statement");
    await at("Ledger statement");
    // The Gateway's letter T, and Arrow Down at once on the trial balance.
    await typeKeys(page, "{Control+k}Gateway{Enter}t{ArrowDown}");
    await at("Trial balance");
    await onSecondRow(page);
    // A click on a sidebar entry hands the focus on to the screen; Shift+Tab from its first control
    // goes back towards the sidebar and the header.
    await page.getByRole("navigation", { name: "Sidebar" }).getByRole("link", { name: "Invoice Register" }).click();
    await at("Invoice register");
    let steps = 0;
    while (!(await page.evaluate(() => Boolean(document.activeElement?.closest("nav, header")))) && steps < 12) {
      await typeKeys(page, "{Shift+Tab}");
      steps++;
    }
    expect(await page.evaluate(() => Boolean(document.activeElement?.closest("nav, header")))).toBe(true);
  }, 120_000);
});
