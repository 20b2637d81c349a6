// The e-invoice and e-way bill panel and the GST invoice register by keyboard in
// Chromium against the API double, which answers late as a real server does.
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { call, signIn } from "../../double/test-client";
import { harnessForFile } from "../support/fileHarness";
import type { Page } from "../support/harness";
import { VoucherDetailScreen } from "../vouchers/voucherDetailPage";
import { InvoiceRegisterScreen } from "./invoiceRegisterPage";
import { hasZbar, zbarDecodeFile } from "./zbar";

const USERS = {
  owner: ["demo@quorvantix.in", "demo1234"],
  auditor: ["auditor@quorvantix.in", "auditor1234"],
} as const;

const shots = mkdtempSync(join(tmpdir(), "g3b-e2e-"));

const h = harnessForFile();

interface Row {
  id: string;
  number: string;
  status: string;
  partyLedgerId: string | null;
  fcAmount: string | null;
  irn: string | null;
  signedQr: string | null;
}

async function api() {
  const s = await signIn(h().double.url, USERS.owner[0], USERS.owner[1]);
  const opts = { token: s.accessToken, company: s.companyId };
  return {
    get: async (path: string) => (await call(h().double.url, "GET", path, opts)).json,
    post: async (path: string, body?: unknown) => call(h().double.url, "POST", path, { ...opts, body }),
  };
}

/** An active GST sales invoice whose party has (or lacks) a GSTIN. */
async function sale(registered: boolean): Promise<Row> {
  const a = await api();
  const list = (await a.get("/v1/vouchers?isGst=true&baseType=sales&status=active&limit=200")).data as Row[];
  for (const v of list) {
    if (v.irn || v.fcAmount || !v.partyLedgerId) continue;
    const party = await a.get(`/v1/ledgers/${v.partyLedgerId}`);
    if (Boolean(party.gstin) === registered) return v;
  }
  throw new Error(`no sale to a ${registered ? "registered" : "unregistered"} party`);
}

async function slowServer() {
  await h().double.control.fault("GET /v1/vouchers/*", { delayMs: 200 });
  await h().double.control.fault("GET /v1/vouchers", { delayMs: 250 });
  await h().double.control.fault("POST /v1/vouchers/*", { delayMs: 250 });
  await h().double.control.fault("GET /v1/ledgers", { delayMs: 150 });
}

async function signedIn(user: keyof typeof USERS = "owner"): Promise<Page> {
  const [email, password] = USERS[user];
  // The register starts at today's date: a day of the seeded year.
  return (await h().openSignedIn({ email, password }, { fixedTime: new Date("2026-12-01T11:00:00+05:30") })).page;
}

async function logSince(since: number, method: string, path: RegExp) {
  return (await h().double.control.log(since)).filter((e) => e.method === method && path.test(e.path));
}

/** Tabs until the button with the name holds the focus, then presses Enter twice at once (a double press). */
async function pressButton(page: Page, name: string, twice = false) {
  for (let i = 0; i < 80; i++) {
    if ((await page.evaluate(() => document.activeElement?.textContent?.trim() ?? "")) === name) break;
    await page.keyboard.press("Tab");
  }
  await page.keyboard.press("Enter");
  if (twice) await page.keyboard.press("Enter");
}

describe("e-invoice and e-way bill panel", () => {
  it("generates an e-invoice and an e-way bill once each, and shows the IRN and a QR that reads back", async () => {
    const v = await sale(true);
    await slowServer();
    const page = await signedIn();
    const detail = await VoucherDetailScreen.open(page, v);
    const since = await h().lastLogId();
    await pressButton(page, "Generate e-Invoice", true);
    await page.getByRole("button", { name: "Generating…" }).first().waitFor();
    expect(await detail.toast("success")).toBe("e-Invoice generated (test mode — mock IRP)");
    const panel = detail.einvoicePanel();
    await panel.getByText("IRN", { exact: true }).waitFor();
    expect(await logSince(since, "POST", /\/einvoice$/)).toHaveLength(1);
    const stored = await (await api()).get(`/v1/vouchers/${v.id}`);
    expect(await panel.textContent()).toContain(stored.irn);
    expect(await panel.textContent()).toContain("generated");

    await pressButton(page, "Generate e-Way Bill", true);
    // The e-invoice's toast may still be showing: wait for the e-way bill's own.
    await page.locator('[aria-live="polite"] [data-kind="success"]').filter({ hasText: /^e-Way Bill generated/ }).waitFor();
    await panel.getByText("EWB No").waitFor();
    await page.screenshot({ path: "/tmp/g3b-einvoice.png", fullPage: true });
    const eway = await logSince(since, "POST", /\/eway$/);
    expect(eway).toHaveLength(1);
    expect(JSON.parse(eway[0].body)).toEqual({});
    expect(await panel.textContent()).toMatch(/Valid upto\d\d-\d\d-\d{4}/);

    // The 96 px code is drawn exactly; zbarimg reads it from a larger copy of the same drawing.
    const shot = join(shots, "qr.png");
    await page.evaluate(() => {
      const svg = document.querySelector('[data-testid="einvoice-qr"] svg')!.cloneNode(true) as SVGElement;
      svg.setAttribute("width", "640");
      svg.setAttribute("height", "640");
      svg.id = "qr-copy";
      svg.style.cssText = "position:fixed;left:0;top:0;z-index:9999;background:#fff";
      document.body.appendChild(svg);
    });
    await page.locator("#qr-copy").screenshot({ path: shot });
    if (hasZbar) expect((await zbarDecodeFile(shot))?.toString()).toBe(stored.signedQr);
  });

  it("shows a cancelled e-invoice with its badge, and the server's refusal for an unregistered party", async () => {
    const registered = await sale(true);
    const a = await api();
    await a.post(`/v1/vouchers/${registered.id}/einvoice`);
    await a.post(`/v1/vouchers/${registered.id}/einvoice/cancel`, {});
    const b2c = await sale(false);
    await slowServer();
    const page = await signedIn();
    let detail = await VoucherDetailScreen.open(page, registered);
    expect(await detail.einvoicePanel().textContent()).toMatch(/cancelled/);
    expect(await detail.einvoicePanel().getByTestId("einvoice-qr").count()).toBe(1);

    detail = await VoucherDetailScreen.open(page, b2c);
    await pressButton(page, "Generate e-Invoice");
    expect(await detail.toast("error")).toBe("The party has no GSTIN");
    expect(await page.getByRole("button", { name: "Generate e-Invoice" }).isEnabled()).toBe(true);
  });
});

describe("GST invoice register", () => {
  it("lists sales of the year, pages, filters by kind, search and party, and opens rows by keyboard", async () => {
    await slowServer();
    const page = await signedIn();
    const since = await h().lastLogId();
    const register = await InvoiceRegisterScreen.open(page);
    await register.waitForPager(/^Showing 1–\d+ of \d+$/);
    const first = (await logSince(since, "GET", /^\/v1\/vouchers$/))[0];
    expect(first.query).toEqual(
      expect.objectContaining({ isGst: "true", baseType: "sales", include: "entries", limit: "50", sort: "-date", from: "2026-04-01", to: "2026-12-01", page: "1" }),
    );
    expect(first.query).not.toHaveProperty("q");

    // All GST documents: more than a page; no base type sent.
    let mark = await h().lastLogId();
    await register.tabTo("Document type filter");
    await page.keyboard.press("Home");
    await register.waitForPager(/^Showing 1–50 of /);
    expect((await logSince(mark, "GET", /^\/v1\/vouchers$/)).at(-1)?.query).not.toHaveProperty("baseType");
    await page.screenshot({ path: "/tmp/g3b-register.png", fullPage: true });

    // Next page, then F6: credit notes from page 1.
    await page.getByRole("button", { name: "Next page" }).click();
    await register.waitForPager(/^Showing 51–/);
    mark = await h().lastLogId();
    await page.keyboard.press("F6");
    await register.waitForPager(/^Showing 1–/);
    expect((await logSince(mark, "GET", /^\/v1\/vouchers$/)).at(-1)?.query).toEqual(expect.objectContaining({ baseType: "credit_note", page: "1" }));

    // Arrow keys and Enter on the table open the highlighted voucher.
    await page.keyboard.press("F8");
    await register.waitForPager(/^Showing 1–/);
    await register.focusTable();
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowUp");
    const second = await register.highlighted();
    expect(second).toBe((await register.numbers())[1]);
    await page.keyboard.press("Enter");
    await page.waitForFunction((n) => (document.querySelector("main h1")?.textContent ?? "").trim().endsWith(` ${n}`), second);
  });

  it("takes its from date as DD-MM-YYYY digits and asks only for the whole date", async () => {
    await slowServer();
    const page = await signedIn();
    const register = await InvoiceRegisterScreen.open(page);
    await register.waitForPager(/^Showing 1–/);
    await register.tabTo("From date");
    const mark = await h().lastLogId();
    for (const digit of "01102026") {
      await page.keyboard.type(digit);
      await page.waitForTimeout(40);
    }
    await page.waitForFunction(() => document.querySelector<HTMLInputElement>('[aria-label="From date"]')?.value === "01-10-2026");
    await expect.poll(async () => (await logSince(mark, "GET", /^\/v1\/vouchers$/)).length).toBeGreaterThan(0);
    await register.waitForPager(/^Showing 1–/);
    const asked = await logSince(mark, "GET", /^\/v1\/vouchers$/);
    expect(asked.map((e) => e.query.from)).toEqual(["2026-10-01"]);
    expect(asked[0].query).toEqual(expect.objectContaining({ from: "2026-10-01", to: "2026-12-01", page: "1" }));
  });

  it("searches, filters by party and clears it; the row buttons open edit and print; the auditor has no edit; a failed load says so", async () => {
    const a = await api();
    const sample = (await a.get("/v1/vouchers?isGst=true&baseType=sales&limit=1&sort=-date")).data[0];
    const partyName = (await a.get(`/v1/ledgers/${sample.partyLedgerId}`)).name as string;
    await slowServer();
    let page = await signedIn();
    let register = await InvoiceRegisterScreen.open(page);
    await register.waitForPager(/^Showing 1–/);

    await register.tabTo("Search invoices");
    for (const ch of sample.number) {
      await page.keyboard.type(ch);
      await page.waitForTimeout(40);
    }
    await register.waitForPager(/^Showing 1–1 of 1$/);
    expect(await register.numbers()).toEqual([sample.number]);
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Backspace");
    await register.waitForPager(/^Showing 1–\d\d+ of/);

    // Party filter by keyboard: Tab on to the picker, type, Enter takes the best hit.
    const mark = await h().lastLogId();
    await page.keyboard.press("Tab");
    for (let i = 0; i < 6 && !(await page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.placeholder === "Filter by party (all)")); i++) {
      await page.keyboard.press("Tab");
    }
    for (const ch of partyName) {
      await page.keyboard.type(ch);
      await page.waitForTimeout(35);
    }
    await page.keyboard.press("Enter");
    await page.getByRole("button", { name: "Clear party filter" }).waitFor();
    await expect.poll(async () => (await logSince(mark, "GET", /^\/v1\/vouchers$/)).at(-1)?.query.partyLedgerId).toBe(sample.partyLedgerId);
    await page.getByRole("button", { name: "Clear party filter" }).click();
    await expect.poll(async () => (await logSince(mark, "GET", /^\/v1\/vouchers$/)).at(-1)?.query.partyLedgerId).toBeUndefined();

    // Row buttons go to the editor and the print page, not the row.
    await register.waitForPager(/^Showing 1–/);
    const number = (await register.numbers())[0];
    await page.getByRole("button", { name: `Print ${number}` }).click();
    await page.waitForFunction(() => /^#\/app\/vouchers\/[^/]+\/print$/.test(location.hash));
    register = await InvoiceRegisterScreen.open(page);
    await register.waitForPager(/^Showing 1–/);
    await page.getByRole("button", { name: `Edit ${number}` }).click();
    await page.waitForFunction(() => /^#\/app\/vouchers\/[^/]+\/edit$/.test(location.hash));
    await h().closeContexts();

    page = await signedIn("auditor");
    register = await InvoiceRegisterScreen.open(page);
    await register.waitForPager(/^Showing 1–/);
    expect(await page.getByRole("button", { name: /^Edit / }).count()).toBe(0);
    expect(await page.getByRole("button", { name: /^Print / }).count()).toBeGreaterThan(0);
    expect(await page.getByRole("button", { name: "New invoice" }).count()).toBe(0);

    await h().double.control.clearFaults();
    await h().double.control.fault("GET /v1/vouchers", { status: 500, code: "INTERNAL", message: "boom", delayMs: 200 });
    await page.keyboard.press("F9");
    await page.getByRole("alert").filter({ hasText: "Could not load the invoice register. boom" }).getByRole("button", { name: "Retry" }).waitFor();
  });
});
