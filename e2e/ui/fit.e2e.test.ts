// Figures and columns drawn whole at the window's own sizes: the GST invoice's line grid shows
// every column at 1280 × 800 with a full line typed in, and keeps the focused cell in view at
// 1100 × 700; cards and totals hold crore figures without running out of their boxes.
// "Cut off" is measured as the browser knows it: a box whose content is wider than the box.
import { localCustomerName } from "../gst/invoiceFixtures";
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { call, signIn } from "../../double/test-client";
import { GstInvoiceScreen } from "../gst/gstInvoicePage";
import { openByPalette } from "../reports/reportPages";
import { harnessForFile } from "../support/fileHarness";
import { DEMO } from "../support/harness";

const h = harnessForFile();
const DEFAULT = { width: 1280, height: 800 };
const SMALLEST = { width: 1100, height: 700 };

/** Everything in `scope` that is cut off: wider content than its box, or a box outside its container. */
function cutOff(page: Page, scope: string, parts: string) {
  return page.evaluate(
    ([scope, parts]) => {
      const found: string[] = [];
      for (const root of Array.from(document.querySelectorAll<HTMLElement>(scope))) {
        const outer = root.getBoundingClientRect();
        for (const el of Array.from(root.querySelectorAll<HTMLElement>(parts))) {
          const text = el instanceof HTMLInputElement ? el.value : (el.textContent ?? "").trim();
          const name = el.getAttribute("aria-label") ?? text;
          if (el.scrollWidth > el.clientWidth + 1) found.push(`${name}: content ${el.scrollWidth} px in ${el.clientWidth} px`);
          const box = el.getBoundingClientRect();
          if (box.right > outer.right + 0.5 || box.left < outer.left - 0.5) found.push(`${name}: outside its container`);
        }
      }
      return found;
    },
    [scope, parts] as const,
  );
}

async function api() {
  const s = await signIn(h().double.url, DEMO.email, DEMO.password);
  const as = { token: s.accessToken, company: s.companyId! };
  return {
    get: async (path: string) => (await call(h().double.url, "GET", path, as)).json,
    post: async (path: string, body: unknown) => call(h().double.url, "POST", path, { ...as, body }),
  };
}

/** A sale of today whose total is ₹ 99,99,99,999.99 (84,74,57,627.11 taxable at 18 %), on credit. */
async function croreSale(): Promise<void> {
  const a = await api();
  const sales = (await a.get("/v1/ledgers?q=Sales%20-%20Goods")).data[0];
  const party = (await a.get("/v1/ledgers?q=Malabar")).data[0];
  const type = (await a.get("/v1/voucher-types?limit=100")).data.find((t: { baseType: string; isSystem: boolean }) => t.baseType === "sales" && t.isSystem);
  const today = new Date().toISOString().slice(0, 10);
  const res = await a.post("/v1/vouchers", {
    voucherTypeId: type.id, date: today, number: null, narration: null, partyLedgerId: party.id, reference: null, status: "active",
    gstInvoice: {
      supplyType: "intra", placeOfSupplyStateCode: "27", zeroRated: null, roundOff: false,
      lines: [{
        ledgerId: sales.id, stockItemId: null, batchId: null, description: "Turnkey plant", hsnSac: "998313", quantity: null, rate: null,
        discount: "0.00", taxableValue: "847457627.11", gstRatePct: "18.00", cessRatePct: "0.00", costCentreId: null, costAllocations: null,
      }],
    },
  });
  if (res.status !== 201 && res.status !== 200) throw new Error(`sale ${res.status} ${res.text}`);
}

const GRID = "[data-invoice-grid]";
// Figures and codes must show whole; a long description may scroll inside its box as typed text does.
const GRID_PARTS = '[role="columnheader"], input[inputmode="decimal"], input[aria-label$="HSN/SAC"], [data-figure]';

/** A full line: item with its batch, ledger, description, HSN, quantity, rate, discount, GST and cess. */
async function typeFullLine(screen: GstInvoiceScreen) {
  const party = await localCustomerName(h().double.url);
  await screen.chooseParty(party.split(" ")[0].toLowerCase(), party);
  await screen.pickItem(1, "toner");
  await screen.chooseBatch(1, 2);
  await screen.pickLedger(1, "sales - goods", "Sales - Goods");
  await screen.typeCell(1, "description", "Toner cartridges, black");
  await screen.typeCell(1, "quantity", "1250.5");
  await screen.typeCell(1, "rate", "1234.5");
  await screen.typeCell(1, "discount", "2500.75");
  await screen.typeCell(1, "GST rate percent", "28");
  await screen.typeCell(1, "cess rate percent", "12");
}

describe("the GST invoice's line grid", () => {
  it("at 1280 × 800 shows every column of a full line and of a crore total, without sideways scrolling", async () => {
    const { gateway, page } = await h().openSignedIn(DEMO, { viewport: DEFAULT });
    const screen = await GstInvoiceScreen.openFrom(gateway);
    await typeFullLine(screen);
    expect(await screen.cell(1, "taxable value")).toBe("1541241.50");
    // A second line typed by hand at crores: the totals row must hold them.
    await screen.pickLedger(2, "sales - goods", "Sales - Goods");
    await screen.typeCell(2, "taxable value", "84745762.71");
    expect(await screen.summary()).toMatchObject({ "Taxable value": "8,62,87,004.21" });

    await page.screenshot({ path: "test-results/layout/fit-grid-1280.png" });
    const grid = page.locator(GRID);
    const [scrollWidth, clientWidth] = await grid.evaluate((el) => [el.scrollWidth, el.clientWidth]);
    expect(scrollWidth).toBeLessThanOrEqual(clientWidth);
    expect(await cutOff(page, GRID, GRID_PARTS)).toEqual([]);
    expect(await page.locator(`${GRID} [role="columnheader"]`).allInnerTexts()).toEqual(
      expect.arrayContaining(["Qty", "Rate", "Taxable", "GST%", "Cess%", "CGST", "SGST"]),
    );
  });

  it("at 1100 × 700 scrolls sideways, and Tab brings each cell of the line fully into view", async () => {
    const { gateway, page } = await h().openSignedIn(DEMO, { viewport: SMALLEST });
    const screen = await GstInvoiceScreen.openFrom(gateway);
    await typeFullLine(screen);
    const grid = page.locator(GRID);
    expect(await grid.evaluate((el) => el.scrollWidth > el.clientWidth)).toBe(true);

    // From the line's first cell to its last and back, a key at a time.
    await screen.tabTo("Line 1 stock item");
    const seen: string[] = [];
    const hidden: string[] = [];
    for (const key of [...Array(10).fill("Tab"), ...Array(10).fill("Shift+Tab")]) {
      await page.keyboard.press(key);
      const where = await page.evaluate((selector) => {
        const focused = document.activeElement as HTMLElement;
        const scroller = document.querySelector(selector)!;
        if (!scroller.contains(focused)) return null;
        const cell = (focused.closest('[role="cell"]') ?? focused).getBoundingClientRect();
        const view = scroller.getBoundingClientRect();
        return { name: focused.getAttribute("aria-label") ?? "", whole: cell.left >= view.left - 0.5 && cell.right <= view.right + 0.5 };
      }, GRID);
      if (!where) continue;
      seen.push(where.name);
      if (!where.whole) hidden.push(where.name);
    }
    expect(seen).toEqual(expect.arrayContaining(["Line 1 cess rate percent", "Line 1 stock item"]));
    expect(hidden).toEqual([]);
  });
});

describe("cards and totals with crore figures", () => {
  it.each([DEFAULT, SMALLEST])("hold ₹ 99,99,99,999.99 on GSTR-1, GSTR-3B, the stock summary and the Gateway at $width × $height", async (viewport) => {
    await croreSale();
    const { gateway, page } = await h().openSignedIn(DEMO, { viewport });
    await gateway.cardValues();
    expect(await cutOff(page, "main", "[data-figure]")).toEqual([]);

    const crore = /\d,\d{2},\d{2},\d{3}\.\d{2}$/;
    for (const [screen, ready] of [
      ["GSTR-1", crore],
      ["GSTR-3B", crore],
      ["Stock Summary", /^₹/],
    ] as const) {
      await openByPalette(page, screen);
      await page.locator("main [data-figure]").filter({ hasText: ready }).first().waitFor({ timeout: 15000 }).catch(async (e) => {
        await page.screenshot({ path: `test-results/layout/fit-fail.png` });
        throw e;
      });
      await page.screenshot({ path: `test-results/layout/fit-${screen.replace(/\W/g, "")}-${viewport.width}.png` });
      // The cards, and GSTR-3B's sections; the stock table may scroll sideways in the smallest window.
      expect({ screen, cut: await cutOff(page, "main [data-cards], main [data-section]", "[data-figure]") }).toEqual({ screen, cut: [] });
    }
  });
});

describe("server settings", () => {
  it.each([DEFAULT, SMALLEST])("keeps its buttons inside the card at $width × $height", async (viewport) => {
    const { page, login } = await h().openApp({ viewport });
    await login.waitUntilShown();
    await page.evaluate(() => (location.hash = "#/settings"));
    await page.getByRole("button", { name: /Save and continue/ }).waitFor();
    expect(await cutOff(page, "form", "button")).toEqual([]);
  });
});
