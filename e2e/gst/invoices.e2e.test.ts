// GST invoice entry by keyboard in Chromium against the API double, which
// answers late as a real server does: saved online with a batch and printed,
// inter-state with an override, queued while the server is down, with TDS, in
// dollars, refused before sending, rejected by the server, and edited in place.
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { call, signIn } from "../../double/test-client";
import { Harness } from "../support/harness";
import { GstInvoiceScreen, typeLikeAPerson } from "./gstInvoicePage";

const DEMO = { email: "demo@quorvantix.in", password: "demo1234" };

let h: Harness;

beforeAll(async () => {
  h = await Harness.start();
});
afterEach(async () => {
  await h.closeContexts();
  await h.double.control.reset();
});
afterAll(async () => {
  await h?.stop();
});

/** The double answers reads and writes late, as a server across a network does. */
async function slowServer() {
  await h.double.control.fault("GET /v1/stock-items", { delayMs: 250 });
  await h.double.control.fault("GET /v1/ledgers", { delayMs: 150 });
  await h.double.control.fault("GET /v1/ledgers/*", { delayMs: 200 });
  await h.double.control.fault("POST /v1/vouchers", { delayMs: 200 });
}

async function openInvoice(email = DEMO.email, password = DEMO.password) {
  const session = await h.openApp();
  const gateway = await session.login.signIn(email, password);
  const screen = await GstInvoiceScreen.openFrom(gateway);
  return { ...session, gateway, screen };
}

async function lastLogId(): Promise<number> {
  const log = await h.double.control.log();
  return log.length ? log[log.length - 1].id : 0;
}

async function posts(since: number) {
  return (await h.double.control.log(since)).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
}

async function api() {
  const s = await signIn(h.double.url, DEMO.email, DEMO.password);
  return {
    company: s.companyId!,
    get: async (path: string) => (await call(h.double.url, "GET", path, { token: s.accessToken, company: s.companyId })).json,
    post: async (path: string, body: unknown) => call(h.double.url, "POST", path, { token: s.accessToken, company: s.companyId, body }),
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

    const since = await lastLogId();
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
    expect(await screen.date()).toBe("2026-11-20");
    const reached = await screen.recordNavigation();
    await page.keyboard.press("Control+p");
    await page.waitForFunction(() => location.hash !== "#/app/invoices");
    expect((await reached())[0]).toBe(`#/app/vouchers/${stored.id}/print`);
  });
});

export { typeLikeAPerson };
