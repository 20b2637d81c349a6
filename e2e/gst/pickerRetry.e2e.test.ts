// The invoice line's pickers after a failed search, typed from the keyboard against the double
// answering late: retyping the same text, or pressing Enter on it, asks the server again (once)
// and the answer's best hit is taken.
import { describe, expect, it } from "vitest";
import type { LogEntry } from "../../double/faults";
import { harnessForFile } from "../support/fileHarness";
import { GstInvoiceScreen, typeLikeAPerson } from "./gstInvoicePage";

const h = harnessForFile();
const FAILURE = "Could not load the stock items. Search index is rebuilding";

/** Every search for the route fails (the read and its retry) until `recover` turns it into a late answer. */
async function failingSearch(route: string) {
  const control = h().double.control;
  await control.clearFaults();
  await control.fault(route, { status: 500, code: "INTERNAL", message: "Search index is rebuilding", delayMs: 150 });
  return {
    recover: async () => {
      await control.clearFaults();
      await control.fault(route, { delayMs: 200 });
    },
  };
}

/** The searches for `text` on the path, as the double answered them (status per request). */
async function searchesFor(path: string, text: string): Promise<number[]> {
  const log: LogEntry[] = await h().double.control.log();
  return log.filter((e) => e.method === "GET" && e.path === path && e.query.q === text).map((e) => e.status);
}

/** Waits until both tries of the failed search have been answered. */
async function waitForFailedTries(path: string, text: string) {
  await expect.poll(() => searchesFor(path, text), { timeout: 15000 }).toEqual([500, 500]);
}

async function openInvoice() {
  const session = await h().openSignedIn();
  return GstInvoiceScreen.openFrom(session.gateway);
}

const press = async (screen: GstInvoiceScreen, key: string, times = 1) => {
  for (let i = 0; i < times; i++) {
    await screen.page.keyboard.press(key);
    await screen.page.waitForTimeout(40);
  }
};

const description = (screen: GstInvoiceScreen) => screen.page.locator('[aria-label="Line 1 description"]');

describe("stock item picker after a failed search", () => {
  it.each([
    {
      how: "the same text typed again (cleared and retyped within the search pause)",
      retry: async (screen: GstInvoiceScreen) => {
        await press(screen, "Backspace", 5);
        await typeLikeAPerson(screen.page, "toner");
        // The new answer is listed before Enter is pressed.
        await screen.page.getByRole("option", { name: /Toner Cartridge/ }).waitFor({ timeout: 15000 });
        await press(screen, "Enter");
      },
    },
    {
      how: "Enter pressed on the failed text",
      retry: async (screen: GstInvoiceScreen) => {
        // Typed ahead of the new answer: it waits for it and takes the best hit.
        await press(screen, "Enter");
      },
    },
  ])("$how asks again once and takes the item", async ({ retry }) => {
    const screen = await openInvoice();
    const { page } = screen;
    const search = await failingSearch("GET /v1/stock-items");
    await screen.tabTo("Line 1 stock item", 60);
    await typeLikeAPerson(page, "toner");
    await page.getByText(FAILURE).waitFor({ timeout: 15000 });
    await waitForFailedTries("/v1/stock-items", "toner");
    await page.screenshot({ path: "/tmp/pk-stock-failed.png" });
    expect(await description(screen).inputValue()).toBe("");

    await search.recover();
    await retry(screen);
    await expect.poll(() => description(screen).inputValue(), { timeout: 15000 }).toBe("Toner Cartridge");
    expect(await screen.cell(1, "HSN/SAC")).toBe("8443");
    expect(await page.getByText(FAILURE).count()).toBe(0);
    await page.waitForTimeout(500); // a second search would have gone out by now
    expect(await searchesFor("/v1/stock-items", "toner")).toEqual([500, 500, 200]);
  });
});

describe("ledger picker after a failed search", () => {
  it("Enter on the failed text asks again once and takes the best hit", async () => {
    const screen = await openInvoice();
    const { page } = screen;
    await screen.tabTo("Line 1 stock item", 60);
    await typeLikeAPerson(page, "toner");
    await press(screen, "Enter");
    await expect.poll(() => description(screen).inputValue(), { timeout: 15000 }).toBe("Toner Cartridge");
    await screen.tabTo("Line 1 ledger");
    const search = await failingSearch("GET /v1/ledgers");
    await typeLikeAPerson(page, "sales - goods");
    await waitForFailedTries("/v1/ledgers", "sales - goods");
    await page.waitForTimeout(150); // the user notices nothing was found
    expect(await page.locator('[role="listbox"] [role="option"]').count()).toBe(0);

    await search.recover();
    await press(screen, "Enter");
    await screen.waitForFocus("Line 1 description");
    await page.screenshot({ path: "/tmp/pk-ledger-retried.png" });
    expect(await page.locator('[aria-label="Line 1 ledger"]').inputValue()).toBe("Sales - Goods");
    // Proves nothing happened: a second search would have gone out by now.
    await page.waitForTimeout(500);
    expect(await searchesFor("/v1/ledgers", "sales - goods")).toEqual([500, 500, 200]);
  });
});
