// GST invoice entry by keyboard in Chromium against the API double, which
// answers late as a real server does: saved online with a batch and printed,
// inter-state with an override, queued while the server is down, with TDS, in
// dollars, refused before sending, rejected by the server, edited in place, and a date
// retyped after F2 pressed again in its box.
import { describe, expect, it } from "vitest";
import { call, signIn } from "../../double/test-client";
import { harnessForFile } from "../support/fileHarness";
import { DEMO } from "../support/harness";
import { GstInvoiceScreen, typeLikeAPerson } from "./gstInvoicePage";

const h = harnessForFile();

/** The double answers reads and writes late, as a server across a network does. */
async function slowServer() {
  await h().double.control.fault("GET /v1/stock-items", { delayMs: 250 });
  await h().double.control.fault("GET /v1/ledgers", { delayMs: 150 });
  await h().double.control.fault("GET /v1/ledgers/*", { delayMs: 200 });
  await h().double.control.fault("POST /v1/vouchers", { delayMs: 200 });
}

async function openInvoice(user = DEMO) {
  const session = await h().openSignedIn(user);
  const screen = await GstInvoiceScreen.openFrom(session.gateway);
  return { ...session, screen };
}

async function posts(since: number, atLeast = 0) {
  for (let i = 0; ; i++) {
    const found = (await h().double.control.log(since)).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
    if (found.length >= atLeast || i > 100) return found;
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function api() {
  const s = await signIn(h().double.url, DEMO.email, DEMO.password);
  return {
    company: s.companyId!,
    get: async (path: string) => (await call(h().double.url, "GET", path, { token: s.accessToken, company: s.companyId })).json,
    post: async (path: string, body: unknown) => call(h().double.url, "POST", path, { token: s.accessToken, company: s.companyId, body }),
  };
}

/** A customer of the first company whose state is (or is not) the company's 27, with a GSTIN. */
async function partyIn(state: "27" | "other"): Promise<{ id: string; name: string; stateCode: string }> {
  const a = await api();
  const list = (await a.get("/v1/ledgers?limit=500")).data as Array<{ id: string; name: string }>;
  for (const row of list) {
    const l = await a.get(`/v1/ledgers/${row.id}`);
    const code = l.address?.stateCode;
    if (!code || !l.gstin) continue;
    if ((state === "27") === (code === "27") && /Retail|Traders|Supermart|Solutions|Systems|Distributors/.test(l.name)) {
      return { id: l.id, name: l.name, stateCode: code };
    }
  }
  throw new Error(`no party in ${state}`);
}

describe("GST invoice entry", () => {
  it("saves an intra-state sale with a batch by keyboard, shows the banner, and Ctrl+P opens the print page", async () => {
    const party = await partyIn("27");
    const { screen, page } = await openInvoice();
    await slowServer();
    expect(await screen.title()).toBe("GST Sales Invoice");
    await screen.setDate("2026-11-20");
    await screen.chooseParty(party.name.split(" ")[0].toLowerCase(), party.name);
    expect(await page.locator('[aria-label="Party"]').inputValue()).toBe(party.name);
    expect(await screen.supplyButtonText()).toBe("Intra-state · CGST + SGST · POS 27 - Maharashtra");

    // The item is typed and Enter pressed before the search answers: its best hit is taken.
    await screen.pickItem(1, "toner");
    expect([await screen.cell(1, "description"), await screen.cell(1, "HSN/SAC"), await screen.cell(1, "GST rate percent")]).toEqual([
      "Toner Cartridge",
      "8443",
      "18",
    ]);
    await screen.chooseBatch(1, 2);
    await screen.pickLedger(1, "sales - goods", "Sales - Goods");
    expect(await screen.lineCount()).toBe(2);
    await screen.typeCell(1, "quantity", "2");
    await screen.typeCell(1, "rate", "50");
    expect(await screen.cell(1, "taxable value")).toBe("100.00");
    expect(await screen.summary()).toMatchObject({ "Taxable value": "100.00", CGST: "9.00", SGST: "9.00", "Invoice total": "118.00", "Round off": "—" });

    const since = await h().lastLogId();
    await screen.save();
    expect(await screen.toast("success")).toMatch(/^Invoice INV\/26-27\/\d{4} saved$/);
    await screen.banner().waitFor();
    const sent = await posts(since);
    expect(sent).toHaveLength(1);
    const body = JSON.parse(sent[0].body);
    const a = await api();
    const toner = (await a.get("/v1/stock-items?q=Toner&limit=5")).data[0];
    const batches = (await a.get(`/v1/batches?stockItemId=${toner.id}`)).data;
    const salesLedger = (await a.get("/v1/ledgers?q=Sales%20-%20Goods")).data[0];
    expect(Object.keys(body)).toEqual(["voucherTypeId", "date", "number", "narration", "partyLedgerId", "reference", "status", "gstInvoice", "clientId"]);
    expect(body).toMatchObject({ date: "2026-11-20", number: null, narration: null, partyLedgerId: party.id, reference: null, status: "active" });
    expect(body.gstInvoice).toEqual({
      supplyType: null,
      placeOfSupplyStateCode: "27",
      zeroRated: null,
      roundOff: true,
      lines: [
        {
          ledgerId: salesLedger.id,
          stockItemId: toner.id,
          batchId: batches[1].id,
          description: "Toner Cartridge",
          hsnSac: "8443",
          quantity: "2.0000",
          rate: "50.0000",
          discount: "0.00",
          taxableValue: "100.00",
          gstRatePct: "18.00",
          cessRatePct: "0.00",
          costCentreId: null,
          costAllocations: null,
        },
      ],
    });
    // What the server stored is what the screen previewed.
    const bannerText = (await screen.banner().textContent()) ?? "";
    const number = /Invoice (\S+) saved\./.exec(bannerText)![1];
    const row = (await a.get(`/v1/vouchers?q=${encodeURIComponent(number)}&limit=5`)).data.find((v: { number: string }) => v.number === number);
    const stored = await a.get(`/v1/vouchers/${row.id}`);
    expect(stored.gstInvoice).toMatchObject({ taxableTotal: "100.00", cgstTotal: "9.00", sgstTotal: "9.00", igstTotal: "0.00" });
    expect(stored.amount).toBe("118.00");

    // The form starts afresh with the date kept; Ctrl+P opens the saved invoice's print page.
    expect(await screen.lineCount()).toBe(1);
    expect(await screen.date()).toBe("20-11-2026");
    const reached = await screen.recordNavigation();
    await page.keyboard.press("Control+p");
    await page.waitForFunction(() => location.hash !== "#/app/invoices");
    expect((await reached())[0]).toBe(`#/app/vouchers/${stored.id}/print`);
  });

  it("an item without batches offers to create one; an item with cess fills the cess and shows the cess row", async () => {
    const a = await api();
    expect((await a.post("/v1/stock-items", { name: "Sealed Drum Unit", hsnCode: "8443", gstRate: "18.00", isBatchTracked: true })).status).toBe(201);
    expect((await a.post("/v1/stock-items", { name: "Aerated Soda Crate", hsnCode: "2202", gstRate: "28.00", cessRatePct: "12.00" })).status).toBe(201);
    const party = await partyIn("27");
    const { screen, page } = await openInvoice();
    await slowServer();
    await screen.chooseParty(party.name.split(" ")[0].toLowerCase(), party.name);
    await screen.pickItem(1, "sealed drum");
    const warning = page.getByText("Batch-tracked — no batches yet.");
    await warning.waitFor();
    expect(await page.getByRole("link", { name: "Create one" }).getAttribute("href")).toBe("#/app/masters/batches");
    await screen.pickLedger(1, "sales - goods", "Sales - Goods");
    await screen.typeCell(1, "taxable value", "100");
    await screen.save();
    expect(await screen.errorText()).toBe('Select a batch for "Sealed Drum Unit".');

    await screen.pickItem(2, "soda", "Tab");
    expect([await screen.cell(2, "GST rate percent"), await screen.cell(2, "cess rate percent")]).toEqual(["28", "12"]);
    expect(await screen.summary()).not.toHaveProperty("Cess");
    await screen.pickLedger(2, "sales - goods", "Sales - Goods");
    await screen.typeCell(2, "taxable value", "1000");
    expect(await screen.summary()).toMatchObject({ CGST: "149.00", SGST: "149.00", Cess: "120.00" });
  });

  it("an inter-state party is taxed IGST; the supply button's override is sent as supplyType", async () => {
    const party = await partyIn("other");
    const { screen, page } = await openInvoice();
    await slowServer();
    await screen.chooseParty(party.name.split(" ")[0].toLowerCase(), party.name);
    await page.getByText(/^GSTIN /).waitFor();
    expect(await screen.supplyButtonText()).toMatch(new RegExp(`^Inter-state · IGST · POS ${party.stateCode} - `));
    await screen.pickLedger(1, "sales - goods", "Sales - Goods");
    await screen.typeCell(1, "taxable value", "1000");
    expect(await screen.summary()).toMatchObject({ IGST: "180.00", "Invoice total": "1,180.00" });
    // Reference, then the supply button: Enter switches the kind for this invoice.
    await screen.tabTo("Line 1 stock item");
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Enter");
    expect(await screen.supplyButtonText()).toMatch(/^Intra-state · CGST \+ SGST · POS \d\d - .+ \(overridden\)$/);
    expect(await screen.summary()).toMatchObject({ CGST: "90.00", SGST: "90.00" });
    const since = await h().lastLogId();
    await screen.save();
    await screen.banner().waitFor();
    const body = JSON.parse((await posts(since))[0].body);
    expect(body.gstInvoice).toMatchObject({ supplyType: "intra", placeOfSupplyStateCode: party.stateCode });
    expect("tds" in body || "forex" in body).toBe(false);
  });

  it("F2 pressed again in the date box and a new date typed replaces the first; the saved invoice carries the date shown", async () => {
    const party = await partyIn("other");
    const { screen, page } = await openInvoice();
    await slowServer();
    await screen.setDate("2026-11-20");
    expect(await screen.date()).toBe("20-11-2026");
    await screen.setDate("2026-11-21");
    expect(await screen.date()).toBe("21-11-2026");
    await screen.chooseParty(party.name.split(" ")[0].toLowerCase(), party.name);
    await page.getByText(/^GSTIN /).waitFor();
    await screen.pickLedger(1, "sales - goods", "Sales - Goods");
    await screen.typeCell(1, "taxable value", "1000");
    const since = await h().lastLogId();
    await screen.save();
    await screen.banner().waitFor();
    const sent = await posts(since);
    expect(sent).toHaveLength(1);
    expect(JSON.parse(sent[0].body).date).toBe("2026-11-21");
    expect(await screen.date()).toBe("21-11-2026");
  });

  it("queued while the server is down: told so without a banner, counted, and Sync now sends it once", async () => {
    const party = await partyIn("27");
    const { screen, page, gateway } = await openInvoice();
    await screen.chooseParty(party.name.split(" ")[0].toLowerCase(), party.name);
    await page.getByText(/^GSTIN /).waitFor(); // the party's record is loaded while the server is up
    await screen.pickLedger(1, "sales - goods", "Sales - Goods");
    await h().double.control.down(true);
    await screen.typeCell(1, "taxable value", "500");
    await screen.save();
    expect(await screen.toast("info")).toBe("Saved locally — will sync when you reconnect.");
    expect(await screen.banner().count()).toBe(0);
    expect(await screen.lineCount()).toBe(1);
    await gateway.sync.waitForButton(/^Sync status: Offline$/);
    await gateway.sync.open();
    expect(await gateway.sync.rows()).toEqual(["GST Sales Invoice · ₹590.00 Waiting to sync"]);

    await h().double.control.down(false);
    const since = await h().lastLogId();
    await gateway.sync.syncNow();
    await gateway.sync.waitForButton(/^Sync status: Online$/, 20000);
    await gateway.sync.syncNow();
    // Proves nothing happened: Sync now has had its chance to send the invoice again.
    await page.waitForTimeout(500);
    const sent = await posts(since);
    expect(sent).toHaveLength(1);
    expect(JSON.parse(sent[0].body).gstInvoice.lines[0].taxableValue).toBe("500.00");
  });

  it("a purchase deducts TDS: the base follows the taxable total, an override only when the rate differs", async () => {
    const { screen, page } = await openInvoice();
    await page.keyboard.press("F9");
    await screen.waitUntilReady(/GST Purchase Invoice/);
    expect(await screen.location()).toBe("#/app/invoices?type=purchase");
    await screen.chooseParty("orion", "Orion Logistics");
    await screen.pickLedger(1, "purchase - goods", "Purchase - Goods");
    await screen.typeCell(1, "taxable value", "20000");
    await screen.switchOn("Deduct TDS");
    await screen.chooseOption("#invoice-tds-section", /^194C/);
    expect(await page.locator("#invoice-tds-base").inputValue()).toBe("20,000.00");
    expect(await page.locator("#invoice-tds-rate").inputValue()).toBe("1.00");
    // Below the single-payment threshold: told so, 0.00 previewed, the block still sent.
    await page.getByText("Below the ₹30,000.00 threshold — no TDS will be applied.").waitFor();
    await screen.typeCell(1, "taxable value", "40000");
    await page.getByText("TDS deducted on save").waitFor();
    expect(await page.locator("[data-tds-amount]").textContent()).toBe("400.00");

    let since = await h().lastLogId();
    await screen.save();
    await screen.banner().waitFor();
    let body = JSON.parse((await posts(since))[0].body);
    expect(Object.keys(body).slice(-2)).toEqual(["tds", "clientId"]);
    expect(body.tds).toMatchObject({ baseAmount: "40000.00", overrideRatePct: null });

    // After the save the panel keeps its section; the base follows the new invoice's total.
    await screen.chooseParty("orion", "Orion Logistics");
    await screen.pickLedger(1, "purchase - goods", "Purchase - Goods");
    await screen.typeCell(1, "taxable value", "50000");
    expect(await page.locator("#invoice-tds-base").inputValue()).toBe("50,000.00");
    // The section's 1.00 written as 1 is another text, so it is sent as an override.
    await page.locator("#invoice-tds-rate").focus();
    await page.keyboard.press("End");
    await page.keyboard.press("Shift+Home");
    await typeLikeAPerson(page, "1");
    since = await h().lastLogId();
    await screen.save();
    body = JSON.parse((await posts(since, 1))[0].body);
    expect(body.tds).toMatchObject({ baseAmount: "50000.00", overrideRatePct: "1" });
  });

  it("a dollar invoice takes the latest rate on or before its date, a typed rate, and shows the rupee total", async () => {
    const party = await partyIn("other");
    const { screen, page } = await openInvoice();
    await screen.setDate("2026-11-20");
    await screen.chooseParty(party.name.split(" ")[0].toLowerCase(), party.name);
    await screen.pickLedger(1, "sales - goods", "Sales - Goods");
    await screen.typeCell(1, "taxable value", "100");
    await screen.typeCell(1, "GST rate percent", "0");
    await screen.switchOn("Foreign currency");
    await screen.chooseOption("#forex-currency", /^USD/);
    await page.getByText("1 USD = ₹84.45").waitFor();
    expect(await page.locator("#forex-rate").inputValue()).toBe("84.450000");
    expect(await screen.summary()).toMatchObject({ "Invoice total": "$ 100.00", "In base ₹ @ 84.4500": "₹ 8,445.00" });
    await page.locator("#forex-rate").focus();
    await page.keyboard.press("End");
    for (let i = 0; i < 9; i++) await page.keyboard.press("Backspace");
    await typeLikeAPerson(page, "85");
    expect(await screen.summary()).toMatchObject({ "In base ₹ @ 85.0000": "₹ 8,500.00" });
    const since = await h().lastLogId();
    await screen.save();
    await screen.banner().waitFor();
    const body = JSON.parse((await posts(since))[0].body);
    expect(body.forex).toEqual({ currencyCode: "USD", rate: "85.000000" });
    const a = await api();
    const number = /Invoice (\S+) saved\./.exec((await screen.banner().textContent()) ?? "")![1];
    const row = (await a.get(`/v1/vouchers?q=${encodeURIComponent(number)}&limit=5`)).data.find((v: { number: string }) => v.number === number);
    const stored = await a.get(`/v1/vouchers/${row.id}`);
    expect([stored.currencyCode, stored.exchangeRate, stored.fcAmount, stored.amount]).toEqual(["USD", "85.000000", "100.00", "8500.00"]);
  });

  it("refuses before sending, naming the cause on the error line", async () => {
    const party = await partyIn("27");
    const { screen, page } = await openInvoice();
    const since = await h().lastLogId();
    await screen.save();
    expect(await screen.errorText()).toBe("Select a party ledger for this invoice.");
    await screen.chooseParty(party.name.split(" ")[0].toLowerCase(), party.name);
    await page.getByText(/^GSTIN /).waitFor();
    await screen.save();
    expect(await screen.errorText()).toBe("Add at least one item line with a ledger and taxable value.");
    await screen.typeCell(1, "taxable value", "100");
    await screen.save();
    expect(await screen.errorText()).toBe("Line 1: select a ledger for this line.");
    await screen.pickItem(1, "toner");
    await screen.pickLedger(1, "sales - goods", "Sales - Goods");
    await screen.save();
    expect(await screen.errorText()).toBe('Select a batch for "Toner Cartridge".');
    await screen.typeCell(2, "quantity", ".");
    await screen.save();
    expect(await screen.errorText()).toBe('Line 2: the quantity "." is not a number.');
    expect(await posts(since)).toHaveLength(0);
  });

  it("a 422 from the server is a conflict: its text on the error line and in the sync pop-over; the input stays", async () => {
    const party = await partyIn("27");
    const { screen, page, gateway } = await openInvoice();
    await screen.chooseParty(party.name.split(" ")[0].toLowerCase(), party.name);
    await screen.pickLedger(1, "sales - goods", "Sales - Goods");
    await screen.typeCell(1, "taxable value", "250");
    await h().double.control.fault("POST /v1/vouchers", { status: 422, code: "VALIDATION_ERROR", message: "Invoice date is in a closed year", times: 1 });
    await screen.save();
    expect(await screen.errorText()).toMatch(/Invoice date is in a closed year$/);
    expect(await screen.cell(1, "taxable value")).toBe("250");
    await gateway.sync.open();
    expect(await gateway.sync.text()).toContain("Invoice date is in a closed year");
    await page.keyboard.press("Escape");
  });

  it("an auditor cannot save: the button is disabled with the reason, and Ctrl+A says it", async () => {
    const { screen } = await openInvoice({ email: "auditor@quorvantix.in", password: "auditor1234" });
    expect(await screen.saveButton().isDisabled()).toBe(true);
    expect(await screen.saveButton().getAttribute("title")).toBe("You don't have permission to create invoices.");
    await screen.save();
    expect(await screen.errorText()).toBe("You don't have permission to create invoices.");
  });

  it("F9 starts a purchase with the date and round-off kept; Escape with input asks before leaving", async () => {
    const party = await partyIn("27");
    const { screen, page } = await openInvoice();
    await screen.setDate("2026-10-02");
    await page.getByText("Round off").click();
    await screen.chooseParty(party.name.split(" ")[0].toLowerCase(), party.name);
    await page.keyboard.press("F9");
    await screen.waitUntilReady(/GST Purchase Invoice/);
    expect(await screen.date()).toBe("02-10-2026");
    expect(await page.locator('[aria-label="Party"]').inputValue()).toBe("");
    expect(await page.locator("dl input[type=checkbox]").isChecked()).toBe(false);

    await screen.pickLedger(1, "purchase - goods", "Purchase - Goods");
    await page.locator("#invoice-narration").focus();
    await page.keyboard.press("Tab"); // out of the fields, onto a button
    const asked: string[] = [];
    page.once("dialog", (dialog) => {
      asked.push(dialog.message());
      void dialog.dismiss();
    });
    await page.locator("main h1").click();
    await page.keyboard.press("Escape");
    await expect.poll(() => asked).toEqual(["Discard this unsaved invoice?"]);
    expect(await screen.location()).toBe("#/app/invoices?type=purchase");
    page.once("dialog", (dialog) => void dialog.accept());
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => location.hash === "#/app/reports/day-book" || location.hash === "#/app");
  });

  it("editing a saved invoice's quantity sends and stores the recomputed taxable value and tax; a typed one stays and is marked", async () => {
    const party = await partyIn("27");
    const a = await api();
    const sales = (await a.get("/v1/ledgers?q=Sales%20-%20Goods")).data[0];
    const type = (await a.get("/v1/voucher-types?limit=100")).data.find((t: { baseType: string; isSystem: boolean }) => t.baseType === "sales" && t.isSystem);
    const line = (quantity: string, rate: string, taxableValue: string) => ({
      ledgerId: sales.id, stockItemId: null, batchId: null, description: null, hsnSac: "9983", quantity, rate, discount: "0.00",
      taxableValue, gstRatePct: "18.00", cessRatePct: "0.00", costCentreId: null, costAllocations: null,
    });
    // Line 1 is 3 × 33.33 as computed; line 2's 90.00 was typed over 2 × 50.
    const created = await a.post("/v1/vouchers", {
      voucherTypeId: type.id, date: "2026-11-12", number: null, narration: null, partyLedgerId: party.id, reference: null, status: "active",
      gstInvoice: { supplyType: null, placeOfSupplyStateCode: "27", zeroRated: null, roundOff: false, lines: [line("3.0000", "33.3300", "99.99"), line("2.0000", "50.0000", "90.00")] },
    });
    const saved = created.json as { id: string; number: string };

    const { page } = await h().openSignedIn(DEMO);
    await slowServer();
    await h().double.control.fault("PATCH /v1/vouchers/*", { delayMs: 250 });
    // The register and the day book lead to the invoice by its link; F2 there edits it.
    await page.evaluate((hash) => (location.hash = hash), `#/app/vouchers/${saved.id}`);
    await page.getByRole("table", { name: "Postings" }).waitFor();
    await page.keyboard.press("F2");
    const screen = await new GstInvoiceScreen(page).waitUntilReady(/^Edit GST Sales Invoice/);
    await page.waitForFunction(() => document.querySelector<HTMLInputElement>('[aria-label="Line 2 taxable value"]')?.value === "90.00");

    const byHand = (n: number) =>
      page.locator(`[aria-label="Line ${n} taxable value"]`).evaluate((el) => {
        const id = el.getAttribute("aria-describedby");
        return id ? (document.getElementById(id)?.getAttribute("aria-label") ?? "") : "";
      });
    expect([await byHand(1), await byHand(2)]).toEqual(["", "entered by hand"]);

    // F2 puts the focus on the date; the lines are Tabs away from there.
    await page.keyboard.press("F2");
    await screen.waitForFocus("Invoice date");
    await screen.typeCell(1, "quantity", "4");
    expect(await screen.cell(1, "taxable value")).toBe("133.32");
    await screen.typeCell(2, "quantity", "3");
    expect(await screen.cell(2, "taxable value")).toBe("90.00");
    expect(await screen.summary()).toMatchObject({ "Taxable value": "223.32", CGST: "20.10", SGST: "20.10" });

    const since = await h().lastLogId();
    await screen.save();
    await page.waitForFunction((id) => location.hash === `#/app/vouchers/${id}`, saved.id);
    expect(await screen.toast("success")).toBe(`Invoice ${saved.number} updated`);
    const patches = (await h().double.control.log(since)).filter((e) => e.method === "PATCH");
    expect(patches).toHaveLength(1);
    const body = JSON.parse(patches[0].body);
    expect(body.gstInvoice.lines.map((l: { quantity: string; taxableValue: string }) => [l.quantity, l.taxableValue])).toEqual([
      ["4.0000", "133.32"],
      ["3.0000", "90.00"],
    ]);
    // Stored as sent, taxed on the new figure (9 % of 133.32 is 11.9988, so 12.00 each side).
    const stored = await a.get(`/v1/vouchers/${saved.id}`);
    expect(stored.gstInvoice.lines.map((l: { quantity: string; taxableValue: string; cgst: string; sgst: string }) => [l.quantity, l.taxableValue, l.cgst, l.sgst])).toEqual([
      ["4.0000", "133.32", "12.00", "12.00"],
      ["3.0000", "90.00", "8.10", "8.10"],
    ]);
    expect(stored.amount).toBe("263.52");
  });
});

export { typeLikeAPerson };
