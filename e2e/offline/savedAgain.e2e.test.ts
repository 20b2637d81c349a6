// A voucher saved again after its first save's outcome was unknown, by keyboard in Chromium
// against the double answering late. What the accountant does next (changes the draft, or leaves
// it and starts another) must never make a second voucher nor hide what the server kept.
import { localCustomerName } from "../gst/invoiceFixtures";
import { beforeEach, describe, expect, it } from "vitest";
import { changesUnconfirmedText, unknownOutcomeText } from "../../web/api/errors";
/** The sync engine's health probe period. */
const PROBE_INTERVAL_MS = 30000;
import { call, signIn } from "../../double/test-client";
import type { FaultSpec, LogEntry } from "../../double/control";
import { harnessForFile } from "../support/fileHarness";
import type { ToastKind } from "../support/pageParts";
import { DEMO } from "../support/harness";
import { GstInvoiceScreen } from "../gst/gstInvoicePage";
import { VoucherEntryScreen } from "../vouchers/voucherEntryPage";
import { LedgersScreen, TreeMasterScreen } from "../masters/masterScreens";

const h = harnessForFile();
const STEP_TIMEOUT = 15000;
/** Reads come late, as over a real network. */
const LATE_READS: FaultSpec = { delayMs: 200 };
const HTML_AFTER_COMMIT: FaultSpec = { status: 200, body: "<html><body>Welcome to the hotel Wi-Fi</body></html>", afterCommit: true, times: 1 };

async function api() {
  const s = await signIn(h().double.url, DEMO.email, DEMO.password);
  return async (path: string) => (await call(h().double.url, "GET", path, { token: s.accessToken, company: s.companyId })).json;
}

async function voucherPosts(from: number): Promise<Array<LogEntry & { clientId: string }>> {
  return (await h().double.control.log(from))
    .filter((e) => e.method === "POST" && e.path === "/v1/vouchers")
    .map((e) => ({ ...e, clientId: String(JSON.parse(e.body).clientId) }));
}

/** The write's outcome fault first, the late reads behind it. */
async function faultNextSave(fault: FaultSpec): Promise<number> {
  await h().double.control.clearFaults();
  await h().double.control.fault("POST /v1/vouchers", fault);
  await h().double.control.fault("GET /v1/**", LATE_READS);
  return h().lastLogId();
}

beforeEach(async () => {
  await h().double.control.fault("GET /v1/**", LATE_READS);
});

describe("a draft saved again after an unknown outcome", () => {
  it("changed before saving again: the server keeps its first invoice, and the user is told the changes may be missing", async () => {
    await h().double.control.dedupe(true);
    const party = await localCustomerName(h().double.url);
    const { gateway, page } = await h().openSignedIn();
    const screen = await GstInvoiceScreen.openFrom(gateway);
    await screen.chooseParty(party.split(" ")[0].toLowerCase(), party);
    await screen.pickLedger(1, "sales - goods", "Sales - Goods");
    await screen.typeCell(1, "taxable value", "250");
    const from = await faultNextSave(HTML_AFTER_COMMIT);
    await page.keyboard.press("Control+a");
    expect(await screen.errorText()).toBe(unknownOutcomeText());

    await screen.typeCell(1, "taxable value", "300");
    await page.keyboard.press("Control+a");
    const told = await screen.toast("info");
    if (process.env.QV_SCREENSHOTS) await page.screenshot({ path: `${process.env.QV_SCREENSHOTS}/saved-again-changed.png` });

    const posts = await voucherPosts(from);
    expect(posts).toHaveLength(2);
    expect(new Set(posts.map((p) => p.clientId)).size).toBe(1);
    const get = await api();
    const kept = (await get("/v1/vouchers?limit=50&sort=-createdAt")).data as Array<{ number: string; amount: string; partyLedgerName: string }>;
    const invoices = kept.filter((v) => v.partyLedgerName === party && (v.amount === "295.00" || v.amount === "354.00"));
    // One invoice, of the first attempt (250 and 18 % tax); the second answer named it.
    expect(invoices.map((v) => v.amount)).toEqual(["295.00"]);
    expect(told).toBe(changesUnconfirmedText(`Invoice ${invoices[0].number} saved`));
  });
});

describe("an accounting voucher changed after an unknown outcome", () => {
  it("both amounts changed after a dropped connection: one voucher, and the user is told the changes may be missing", async () => {
    await h().double.control.dedupe(true);
    const { gateway, page } = await h().openSignedIn();
    const screen = await VoucherEntryScreen.openFrom(gateway, "F5");
    await screen.waitUntilReady();
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "700");
    await screen.enterRow("cash", "Cash", "700", { stay: true });
    const from = await faultNextSave({ drop: true, afterCommit: true, times: 1 });
    // The browser sends a dropped request again by itself; those copies are dropped too.
    await h().double.control.fault("POST /v1/vouchers", { drop: true });
    await page.keyboard.press("Control+a");
    expect(await screen.formErrorText()).toBe(unknownOutcomeText());
    await h().double.control.clearFaults();
    await h().double.control.fault("GET /v1/**", LATE_READS);

    // The focus is back in the credit amount: 700 becomes 900 there, then in the debit amount
    // of the row above (back past the row's ledger).
    for (const row of [2, 1]) {
      await page.keyboard.press("End");
      for (let i = 0; i < "700.00".length; i++) await page.keyboard.press("Backspace");
      await page.keyboard.type("900", { delay: 40 });
      if (row === 2) {
        await page.keyboard.press("Shift+Tab");
        await page.keyboard.press("Shift+Tab");
      }
    }
    await page.keyboard.press("Control+a");
    const told = await screen.toast("info");
    const posts = await voucherPosts(from);
    expect(new Set(posts.map((p) => p.clientId)).size).toBe(1);
    expect(posts.map((p) => JSON.parse(p.body).entries[0].amount).at(-1)).toBe("900.00");
    // The server answered the voucher of the first attempt, as stored.
    const answered = posts.filter((p) => p.outcome === "answered");
    expect(answered.map((p) => p.status)).toEqual([200]);
    const get = await api();
    const voucher = (await get("/v1/vouchers?limit=1&sort=-createdAt")).data[0] as { number: string; amount: string };
    expect(voucher.amount).toBe("700.00");
    expect(told).toBe(changesUnconfirmedText(`Voucher ${voucher.number} saved`));
  });
});

describe("a draft left after an unknown outcome, and a new voucher entered", () => {
  // De-duplication off, so that every copy the client sends would show as a voucher.
  it.each([
    ["an HTML 200 after the commit", HTML_AFTER_COMMIT, `Payment · ₹700.00 ${unknownOutcomeText()}`, 0],
    ["a connection dropped after the commit", { drop: true, afterCommit: true, times: 1 } as FaultSpec, "Payment · ₹700.00 Waiting to sync", 1],
  ] as const)("%s: the new one has its own id, the old record waits in the pop-over and goes only as it shows", async (_name, fault, row, resent) => {
    await h().double.control.dedupe(false);
    const { gateway, page } = await h().openSignedIn();
    const screen = await VoucherEntryScreen.openFrom(gateway, "F5");
    await screen.waitUntilReady();
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "700");
    await screen.enterRow("cash", "Cash", "700", { stay: true });
    const from = await faultNextSave(fault);
    // The browser sends a dropped request again by itself; those copies are dropped too.
    if (fault.drop) await h().double.control.fault("POST /v1/vouchers", { drop: true });
    await page.keyboard.press("Control+a");
    expect(await screen.formErrorText()).toBe(unknownOutcomeText());
    await h().double.control.clearFaults();
    await h().double.control.fault("GET /v1/**", LATE_READS);
    const first = (await voucherPosts(from))[0].clientId;
    const firstSends = async () => (await voucherPosts(from)).filter((p) => p.clientId === first && p.outcome === "answered").length;
    const committedBefore = await firstSends();

    // Another kind and back: the switch asks before the draft is dropped.
    const asked = screen.answerNextQuestion(true);
    await page.keyboard.press("F4");
    expect(await asked).toBe("Discard this unsaved voucher?");
    await screen.waitUntilShown("Contra Voucher");
    await page.keyboard.press("F5");
    await screen.waitUntilShown("Payment Voucher");
    await screen.waitUntilReady();
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "500");
    await screen.enterRow("cash", "Cash", "500", { stay: true });
    await page.keyboard.press("Control+a");
    expect(await screen.toast("success")).toMatch(/^Voucher \S+ saved$/);
    const fresh = (await voucherPosts(from)).filter((p) => p.clientId !== first);
    expect(fresh).toHaveLength(1);
    expect(JSON.parse(fresh[0].body).entries[0].amount).toBe("500.00");

    await screen.sync.open();
    expect(await screen.sync.rows()).toEqual([row]);
    if (process.env.QV_SCREENSHOTS) await page.screenshot({ path: `${process.env.QV_SCREENSHOTS}/left-${fault.drop ? "drop" : "html"}.png` });
    await screen.sync.syncNow();
    if (resent) {
      await expect.poll(firstSends, { timeout: STEP_TIMEOUT }).toBe(committedBefore + resent);
      await page.getByText("All vouchers are synced.").waitFor({ timeout: STEP_TIMEOUT });
    } else {
      // A pause that proves nothing more is sent: the unreadable record waits for the user's Retry.
      await page.waitForTimeout(1500);
      expect(await firstSends()).toBe(committedBefore);
    }
    const again = await voucherPosts(from);
    expect(new Set(again.map((p) => p.clientId))).toEqual(new Set([first, fresh[0].clientId]));
  });
});

/** A screen with a voucher filled in, ready for Ctrl+A, and what tells that it was saved. */
interface Filled {
  told(kind: ToastKind): Promise<string>;
  errorText(): Promise<string>;
}

type Gateway = Awaited<ReturnType<ReturnType<typeof h>["openSignedIn"]>>["gateway"];

const accountingVoucher = async (gateway: Gateway): Promise<Filled> => {
  const screen = await VoucherEntryScreen.openFrom(gateway, "F5");
  await screen.waitUntilReady();
  await screen.startRows();
  await screen.enterRow("rent", "Rent", "700");
  await screen.enterRow("cash", "Cash", "700", { stay: true });
  return { told: (kind) => screen.toast(kind), errorText: () => screen.formErrorText() };
};

const gstInvoice = async (gateway: Gateway): Promise<Filled> => {
  const party = await localCustomerName(h().double.url);
  const screen = await GstInvoiceScreen.openFrom(gateway);
  await screen.chooseParty(party.split(" ")[0].toLowerCase(), party);
  await screen.pickLedger(1, "sales - goods", "Sales - Goods");
  await screen.typeCell(1, "taxable value", "250");
  return { told: (kind) => screen.toast(kind), errorText: () => screen.errorText() };
};

describe("Ctrl+A pressed again", () => {
  it.each([
    ["an accounting voucher", accountingVoucher],
    ["a GST invoice", gstInvoice],
  ] as const)("%s: twice fast, and again while the save is in flight, sends one voucher once", async (_name, fill) => {
    await h().double.control.dedupe(false);
    const { gateway, page } = await h().openSignedIn();
    const filled = await fill(gateway);
    const from = await faultNextSave({ delayMs: 1200 });
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Control+a");
    await expect.poll(async () => (await voucherPosts(from)).length, { timeout: STEP_TIMEOUT }).toBe(1);
    await page.keyboard.press("Control+a");
    expect(await filled.told("success")).toMatch(/^(Voucher|Invoice) \S+ saved$/);
    expect(await voucherPosts(from)).toHaveLength(1);
    expect(await page.locator('[aria-live="polite"] [data-kind]').count()).toBe(1);
  });
});

describe("the server down, then back", () => {
  it.each([
    ["an accounting voucher", accountingVoucher, /^Payment · ₹700\.00 Waiting to sync$/],
    ["a GST invoice", gstInvoice, /^GST Sales Invoice · ₹295\.00 Waiting to sync$/],
  ] as const)("%s: saved locally, shown waiting, and sent once when the server answers again", async (_name, fill, row) => {
    await h().double.control.dedupe(false);
    const { gateway, page } = await h().openSignedIn();
    // The engine's probe timer runs on the page's clock from the start, so that its period can be passed.
    await page.clock.install();
    await page.reload();
    await gateway.waitUntilShown();
    const filled = await fill(gateway);
    const from = await h().lastLogId();
    await h().double.control.down(true);
    await page.keyboard.press("Control+a");
    expect(await filled.told("info")).toBe("Saved locally — will sync when you reconnect.");
    const sync = new VoucherEntryScreen(page).sync;
    await sync.open();
    expect(await sync.rows()).toEqual([expect.stringMatching(row)]);
    await h().double.control.down(false);
    // The periodic probe finds the server again, with no action of the user.
    await page.clock.fastForward(PROBE_INTERVAL_MS);
    await expect.poll(async () => (await voucherPosts(from)).filter((p) => p.outcome === "answered").length, { timeout: STEP_TIMEOUT }).toBe(1);
    await page.getByText("All vouchers are synced.").waitFor({ timeout: STEP_TIMEOUT });
    const posts = await voucherPosts(from);
    expect(posts.map((p) => p.outcome)).toEqual(["answered"]);
  });
});

describe("a refused save, corrected and saved", () => {
  it("a GST invoice refused with 422 goes again under its one id once corrected, and nothing is left waiting", async () => {
    await h().double.control.dedupe(false);
    const { gateway, page } = await h().openSignedIn();
    const filled = await gstInvoice(gateway);
    const from = await faultNextSave({ status: 422, code: "VALIDATION_ERROR", message: "Taxable value is too small", times: 1 });
    await page.keyboard.press("Control+a");
    expect(await filled.errorText()).toBe("VALIDATION_ERROR: Taxable value is too small");
    const screen = new GstInvoiceScreen(page);
    await screen.typeCell(1, "taxable value", "300");
    await page.keyboard.press("Control+a");
    expect(await filled.told("success")).toMatch(/^Invoice \S+ saved$/);
    const posts = await voucherPosts(from);
    expect(posts.map((p) => p.status)).toEqual([422, 201]);
    expect(new Set(posts.map((p) => p.clientId)).size).toBe(1);
    await screen.sync.open();
    await screen.sync.panel().getByText("All vouchers are synced.").waitFor({ timeout: STEP_TIMEOUT });
  });
});

describe("a master other than a ledger", () => {
  // Names of cost centres are unique: the server itself refuses the second.
  it("a cost centre whose answer was unreadable, created again: the list shows it and the server refuses a second", async () => {
    await h().double.control.dedupe(false);
    const { gateway, page } = await h().openSignedIn();
    const screen = await TreeMasterScreen.open(gateway);
    await screen.waitForNode("Head Office");
    await screen.pressNew();
    await screen.waitForDialog("Create cost centre");
    await h().double.control.clearFaults();
    await h().double.control.fault("POST /v1/cost-centres", HTML_AFTER_COMMIT);
    await h().double.control.fault("GET /v1/**", LATE_READS);
    const from = await h().lastLogId();
    await screen.type("Unknown Depot");
    await screen.submit();
    expect(await screen.errorText()).toBe(unknownOutcomeText("change", "the list"));
    await screen.waitForNode("Unknown Depot");
    await h().double.control.clearFaults();
    await screen.submit();
    await screen.dialog().getByText("A cost centre with this name already exists.").waitFor({ timeout: STEP_TIMEOUT });
    const posts = (await h().double.control.log(from)).filter((e) => e.method === "POST" && e.path === "/v1/cost-centres");
    expect(posts.map((p) => p.status)).toEqual([200, 409]);
    if (process.env.QV_SCREENSHOTS) await page.screenshot({ path: `${process.env.QV_SCREENSHOTS}/centre-again.png` });
  });
});

describe("a ledger changed after an unknown outcome", () => {
  it("renamed before saving again: no second ledger, and the user is told the first one stands without the change", async () => {
    const { gateway, page } = await h().openSignedIn();
    const screen = await LedgersScreen.open(gateway);
    await screen.waitForRows();
    const dialog = await screen.openCreate();
    await screen.type("Unknwn Traders");
    await screen.press("Tab");
    await screen.chooseByTyping("Sundry D");
    const from = await h().lastLogId();
    await h().double.control.clearFaults();
    await h().double.control.fault("POST /v1/ledgers", HTML_AFTER_COMMIT);
    await h().double.control.fault("GET /v1/**", LATE_READS);
    await page.keyboard.press("Control+a");
    expect(await screen.errorText(dialog)).toBe(unknownOutcomeText("ledger", "the ledger list"));

    // Back to the name, the typo put right, saved again.
    await screen.press("Shift+Tab");
    await screen.press("End");
    await screen.type(" Pvt");
    await page.keyboard.press("Control+a");
    const told = "Ledger 'Unknwn Traders' was saved by the earlier attempt, without your later changes. Change it in the ledger list.";
    await dialog.getByText(told).waitFor({ timeout: STEP_TIMEOUT });
    if (process.env.QV_SCREENSHOTS) await page.screenshot({ path: `${process.env.QV_SCREENSHOTS}/ledger-renamed.png` });
    const posts = (await h().double.control.log(from)).filter((e) => e.method === "POST" && e.path === "/v1/ledgers");
    expect(posts.map((p) => JSON.parse(p.body).name)).toEqual(["Unknwn Traders"]);
  });
});
