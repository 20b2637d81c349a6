// The voucher detail page and the accounting voucher editor by keyboard in
// Chromium against the API double, which answers late as a real server does.
import { describe, expect, it } from "vitest";
import { call, signIn } from "../../double/test-client";
import { unknownOutcomeText } from "../../web/api/errors";
import { harnessForFile } from "../support/fileHarness";
import { AccountingEditScreen, VoucherDetailScreen, typeSlowly } from "./voucherDetailPage";

const USERS = {
  owner: ["demo@quorvantix.in", "demo1234"],
  admin: ["admin@quorvantix.in", "admin1234"],
  auditor: ["auditor@quorvantix.in", "auditor1234"],
} as const;

const h = harnessForFile();

interface Row {
  id: string;
  number: string;
  baseType: string;
  isGst: boolean;
  status: string;
  supplyType: string | null;
  partyLedgerId?: string | null;
  placeOfSupplyStateCode?: string | null;
  fcAmount: string | null;
  tds?: { applied: boolean } | null;
  entries?: Array<{ ledgerName: string; narration: string | null; drCr: string; amount: string }>;
}

async function api() {
  const s = await signIn(h().double.url, USERS.owner[0], USERS.owner[1]);
  return {
    get: async (path: string) => (await call(h().double.url, "GET", path, { token: s.accessToken, company: s.companyId })).json,
  };
}

/** The first voucher of the list that fits. */
async function find(query: string, fits: (v: Row) => boolean = () => true): Promise<Row> {
  const a = await api();
  const list = (await a.get(`/v1/vouchers?limit=200&include=entries&${query}`)).data as Row[];
  for (const row of list) {
    const v = (await a.get(`/v1/vouchers/${row.id}`)) as Row;
    if (fits(v)) return v;
  }
  throw new Error(`no voucher for ${query}`);
}

async function slowServer() {
  await h().double.control.fault("GET /v1/vouchers/*", { delayMs: 200 });
  await h().double.control.fault("PATCH /v1/vouchers/*", { delayMs: 250 });
  await h().double.control.fault("GET /v1/ledgers", { delayMs: 150 });
}

async function signedIn(user: keyof typeof USERS = "owner") {
  const [email, password] = USERS[user];
  return (await h().openSignedIn({ email, password })).page;
}

async function patches(since: number) {
  return (await h().double.control.log(since)).filter((e) => e.method === "PATCH");
}

describe("voucher detail page", () => {
  it("shows GST sales (intra and inter), an export, a draft, a cancelled one, a payment and a purchase as the server keeps them", async () => {
    const intra = await find("isGst=true&baseType=sales", (v) => v.supplyType === "intra" && !v.fcAmount && v.status === "active");
    const inter = await find("isGst=true&baseType=sales", (v) => v.supplyType === "inter" && !v.fcAmount);
    const exportSale = await find("isGst=true&baseType=sales", (v) => Boolean(v.fcAmount));
    const draft = await find("status=draft");
    const cancelled = await find("status=cancelled");
    const payment = await find("isGst=false&baseType=payment");
    const purchase = await find("isGst=true&baseType=purchase");
    await slowServer();
    const page = await signedIn("admin");

    let screen = await VoucherDetailScreen.open(page, intra);
    expect(await screen.title()).toMatch(new RegExp(`${intra.number}$`));
    expect(await screen.status()).toBe("Active");
    expect((await screen.facts()).Supply).toMatch(/^Intra-state \(CGST \+ SGST\)/);
    expect(await screen.lineColumns()).toEqual(["#", "Description", "HSN/SAC", "Qty", "Rate", "Taxable", "GST%", "CGST", "SGST"]);
    expect(await screen.button("Print / PDF").count()).toBe(1);
    expect(await screen.button(/^Edit$/).count()).toBe(1);
    expect(await screen.barLabels()).toEqual(["F2Edit", "F10Print"]);
    expect(await screen.einvoicePanel().count()).toBe(1);
    await page.screenshot({ path: "/tmp/g3b-detail-intra.png", fullPage: true });

    screen = await VoucherDetailScreen.open(page, inter);
    expect((await screen.facts()).Supply).toMatch(/^Inter-state \(IGST\)/);
    expect(await screen.lineColumns()).toContain("IGST");
    expect(await screen.lineColumns()).not.toContain("CGST");

    screen = await VoucherDetailScreen.open(page, exportSale);
    const facts = await screen.facts();
    expect(facts["Foreign currency"], JSON.stringify(facts)).toMatch(/^[\d,]+\.\d\d @ \d+\.\d{6}$/);

    screen = await VoucherDetailScreen.open(page, draft);
    expect(await screen.status()).toBe("Draft");
    expect(await screen.einvoicePanel().count()).toBe(0);

    // Cancelled: nothing to edit, also for an administrator.
    screen = await VoucherDetailScreen.open(page, cancelled);
    expect(await screen.status()).toBe("Cancelled");
    expect(await screen.button(/^Edit$/).count()).toBe(0);
    expect(await screen.barLabels()).not.toContain("F2Edit");
    await page.keyboard.press("F2");
    // Proves nothing happened: F2 has had its chance to open the editor.
    await page.waitForTimeout(300);
    expect(await screen.location()).toBe(`#/app/vouchers/${cancelled.id}`);

    screen = await VoucherDetailScreen.open(page, payment);
    expect(await screen.facts()).not.toHaveProperty("Supply");
    expect(await screen.lineColumns()).toEqual([]);
    expect(await screen.button("Print / PDF").count()).toBe(0);
    expect(await screen.einvoicePanel().count()).toBe(0);

    screen = await VoucherDetailScreen.open(page, purchase);
    expect(await screen.button("Print / PDF").count()).toBe(1);
    expect(await screen.barLabels()).toContain("F10Print");
    expect(await screen.einvoicePanel().count()).toBe(0);
    await page.keyboard.press("F10");
    await screen.waitForLocation(`#/app/vouchers/${purchase.id}/print`);

    // Escape outside a field leads to the day book.
    screen = await VoucherDetailScreen.open(page, payment);
    await page.keyboard.press("Escape");
    await screen.waitForLocation("#/app/reports/day-book");
  });
});

describe("accounting voucher editor", () => {
  it("updates a payment by keyboard: the PATCH keeps the entries' narrations, then the toast and the day book", async () => {
    const payment = await find("isGst=false&baseType=payment&status=active", (v) => (v.entries?.length ?? 0) === 2);
    await slowServer();
    const page = await signedIn();
    const detail = await VoucherDetailScreen.open(page, payment);
    await page.keyboard.press("F2");
    const editor = await new AccountingEditScreen(page).waitUntilShown();
    expect(await editor.title()).toMatch(/^Edit .* \S+$/);
    const rows = await editor.rows();
    expect(rows).toHaveLength(3);
    expect(rows[2]).toEqual({ ledger: "", amount: "Debit " });

    const since = await h().lastLogId();
    await editor.retypeAmount(1, "Debit", "1234.50");
    await editor.retypeAmount(2, "Credit", "1234.50");
    await editor.typeNarration(" (revised)");
    await page.keyboard.press("Enter");
    await typeSlowly(page, "line two");
    // Escape inside the narration stays on the editor.
    await page.keyboard.press("Escape");
    // Proves nothing happened: Escape has had its chance to leave the editor.
    await page.waitForTimeout(200);
    expect(await detail.location()).toBe(`#/app/vouchers/${payment.id}/edit`);
    await editor.update();
    await expect.poll(() => editor.updateButton().textContent()).toMatch(/Saving…/);
    expect(await detail.toast("success")).toBe(`Voucher ${payment.number} updated`);
    await detail.waitForLocation("#/app/reports/day-book");

    const sent = await patches(since);
    expect(sent).toHaveLength(1);
    const body = JSON.parse(sent[0].body);
    expect(Object.keys(body).sort()).toEqual(["date", "entries", "narration", "reference"]);
    expect(body.entries.map((e: { amount: string; drCr: string }) => `${e.drCr} ${e.amount}`)).toEqual(["dr 1234.50", "cr 1234.50"]);
    expect(body.entries.map((e: { narration: string | null }) => e.narration)).toEqual(payment.entries!.map((e) => e.narration));
    expect(body.narration).toMatch(/ \(revised\)\nline two$/);
  });

  it("the seeded TDS journal shows the warning and sends no tds; refusals come in order", async () => {
    const journal = await find("isGst=false&baseType=journal&status=active", (v) => v.tds?.applied === true);
    await slowServer();
    const page = await signedIn();
    await VoucherDetailScreen.open(page, journal, "/edit");
    const editor = await new AccountingEditScreen(page).waitUntilShown();
    expect(await editor.warning().textContent()).toMatch(
      /^This voucher already embeds a TDS deduction of \d+\.\d\d \(its entries above include the TDS Payable line\)\. Leave the panel below off to keep it as-is — only re-enable it if you have removed that line and want the deduction recomputed\.$/,
    );
    const since = await h().lastLogId();
    // Unbalanced first.
    await editor.retypeAmount(1, "Debit", "1.00");
    await editor.update();
    expect(await editor.errorText()).toMatch(/^Debit total must equal credit total \(Dr [\d,.]+ vs Cr [\d,.]+\)\.$/);
    expect(await patches(since)).toHaveLength(0);
    await page.screenshot({ path: "/tmp/g3b-edit-journal.png", fullPage: true });

    // Back to the stored figure: saved as it was, the TDS line's narration kept and no tds member.
    const stored = journal.entries![0].amount;
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Tab");
    await typeSlowly(page, stored);
    await editor.update();
    await new VoucherDetailScreen(page).waitForLocation("#/app/reports/day-book");
    const body = JSON.parse((await patches(since))[0].body);
    expect(body).not.toHaveProperty("tds");
    expect(body.entries.map((e: { narration: string | null }) => e.narration)).toEqual(journal.entries!.map((e) => e.narration));
  });

  it("tells the auditor, the lost connection and the refusing server apart; nothing is queued", async () => {
    const payment = await find("isGst=false&baseType=payment&status=active", (v) => (v.entries?.length ?? 0) === 2);
    let page = await signedIn("auditor");
    await VoucherDetailScreen.open(page, payment, "/edit");
    let editor = await new AccountingEditScreen(page).waitUntilShown();
    expect(await editor.updateButton().isDisabled()).toBe(true);
    let since = await h().lastLogId();
    await editor.update();
    expect(await editor.errorText()).toBe("You don't have permission to edit vouchers.");
    expect(await patches(since)).toHaveLength(0);
    await h().closeContexts();

    page = await signedIn();
    await VoucherDetailScreen.open(page, payment, "/edit");
    editor = await new AccountingEditScreen(page).waitUntilShown();
    await h().double.control.down(true);
    await editor.update();
    // A dropped connection says nothing of whether the update was made.
    expect(await editor.errorText()).toBe(unknownOutcomeText());
    await h().double.control.down(false);

    await h().double.control.fault("PATCH /v1/vouchers/*", { status: 422, code: "VALIDATION_ERROR", message: "Date is outside the open financial year", times: 1 });
    since = await h().lastLogId();
    await editor.update();
    expect(await editor.errorText()).toBe("Date is outside the open financial year");
    expect(await patches(since)).toHaveLength(1);
    expect(await editor.rows()).toHaveLength(3);
    expect(await new VoucherDetailScreen(page).location()).toBe(`#/app/vouchers/${payment.id}/edit`);
  });

  it("a GST invoice goes through the GST editor on the edit route and comes back to its detail page", async () => {
    const sale = await find("isGst=true&baseType=sales&status=active", (v) => !v.fcAmount);
    const purchase = await find("isGst=true&baseType=purchase&status=active");
    await slowServer();
    const page = await signedIn();
    await VoucherDetailScreen.open(page, purchase, "/edit");
    await page.getByRole("button", { name: "Update invoice" }).waitFor();
    expect(await page.getByRole("button", { name: "Print / PDF" }).count()).toBe(1);

    // The party's record comes seconds after the invoice (longer than the opening holds the keys):
    // Ctrl+A pressed the moment the editor shows waits for the form to be whole, and saves the
    // invoice as stored, once.
    await h().double.control.fault("GET /v1/ledgers/*", { delayMs: 3000 });
    const since = await h().lastLogId();
    await VoucherDetailScreen.open(page, sale, "/edit");
    await page.getByRole("heading", { name: /^Edit GST Sales Invoice/ }).waitFor();
    await page.keyboard.press("Control+a");
    expect(await page.getByRole("region", { name: "e-Invoice and e-Way Bill" }).count()).toBe(1);
    const detail = new VoucherDetailScreen(page);
    await detail.waitForLocation(`#/app/vouchers/${sale.id}`);
    await detail.waitUntilShown();
    const sent = await patches(since);
    expect(sent).toHaveLength(1);
    const body = JSON.parse(sent[0].body);
    expect([body.partyLedgerId, body.gstInvoice.placeOfSupplyStateCode]).toEqual([sale.partyLedgerId, sale.placeOfSupplyStateCode]);
  });
});
