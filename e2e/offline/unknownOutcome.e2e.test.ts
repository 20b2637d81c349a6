// Saves whose outcome the client cannot know, by keyboard in Chromium against the double with its
// clientId de-duplication off, so that every second identity the client sends would show: the
// server stores the write, then its answer is an HTML page, an empty 200, a dropped connection,
// or nothing at all until the deadline. The user is told the write may have been made, and
// saving again with Ctrl+A never makes a second voucher, invoice or ledger.
import { localCustomerName } from "../gst/invoiceFixtures";
import { beforeEach, describe, expect, it } from "vitest";
import { WRITE_DEADLINE_MS, unknownOutcomeText } from "../../web/api/errors";
import { call, signIn } from "../../double/test-client";
import type { FaultSpec, LogEntry } from "../../double/control";
import { harnessForFile } from "../support/fileHarness";
import type { SignedInSession } from "../support/harness";
import { GstInvoiceScreen } from "../gst/gstInvoicePage";
import { LedgersScreen } from "../masters/masterScreens";
import { VoucherDetailScreen } from "../vouchers/voucherDetailPage";
import { VoucherEntryScreen } from "../vouchers/voucherEntryPage";
import { DEMO } from "../support/harness";

const h = harnessForFile();
const STEP_TIMEOUT = 15000;

/** Every answer comes late, as over a real network. */
const LATE: FaultSpec = { delayMs: 150 };

beforeEach(async () => {
  await h().double.control.dedupe(false);
  await h().double.control.fault("* /v1/**", LATE);
});

const OUTCOMES: Array<[string, FaultSpec]> = [
  ["an HTML 200 after the commit", { status: 200, body: "<html><body>Welcome to the hotel Wi-Fi</body></html>" }],
  ["an empty 200 after the commit", { status: 200, body: "", contentType: "application/json" }],
  ["a connection dropped after the commit", { drop: true }],
  ["no answer within the deadline", { hang: true }],
];

async function api() {
  const s = await signIn(h().double.url, DEMO.email, DEMO.password);
  const get = async (path: string) => (await call(h().double.url, "GET", path, { token: s.accessToken, company: s.companyId })).json;
  return { get };
}

function since(from: number, method: string, path: RegExp): Promise<LogEntry[]> {
  return h()
    .double.control.log(from)
    .then((log) => log.filter((e) => e.method === method && path.test(e.path)));
}

/** A screen with a write filled in, ready for Ctrl+A, and what tells its outcome. */
interface Filled {
  /** The route the write goes to, as the double's fault table names it. */
  route: string;
  unknownText: string;
  /** Waits for what the user sees when the second save is confirmed. */
  confirmed(): Promise<void>;
  errorText(): Promise<string>;
  /** What reached the server since the first save, checked against the promise. */
  check(from: number): Promise<void>;
}

type Fill = (session: SignedInSession, label: string) => Promise<Filled>;

const voucherIds = (posts: LogEntry[]) => new Set(posts.map((p) => String(JSON.parse(p.body).clientId)));

const accountingVoucher: Fill = async ({ gateway }) => {
  const screen = await VoucherEntryScreen.openFrom(gateway, "F5");
  await screen.waitUntilReady();
  await screen.startRows();
  await screen.enterRow("rent", "Rent", "700");
  await screen.enterRow("cash", "Cash", "700", { stay: true });
  return {
    route: "POST /v1/vouchers",
    unknownText: unknownOutcomeText(),
    errorText: () => screen.formErrorText(),
    confirmed: async () => {
      expect(await screen.toast("success")).toMatch(/^Voucher \S+ saved$/);
    },
    check: async (from) => {
      const posts = await since(from, "POST", /^\/v1\/vouchers$/);
      expect(posts.length).toBeGreaterThanOrEqual(2);
      expect(voucherIds(posts).size).toBe(1);
    },
  };
};

const gstInvoice: Fill = async ({ gateway }) => {
  const party = await localCustomerName(h().double.url);
  const screen = await GstInvoiceScreen.openFrom(gateway);
  await screen.chooseParty(party.split(" ")[0].toLowerCase(), party);
  await screen.pickLedger(1, "sales - goods", "Sales - Goods");
  await screen.typeCell(1, "taxable value", "250");
  return {
    route: "POST /v1/vouchers",
    unknownText: unknownOutcomeText(),
    errorText: () => screen.errorText(),
    confirmed: async () => {
      expect(await screen.toast("success")).toMatch(/^Invoice \S+ saved$/);
    },
    check: async (from) => {
      const posts = await since(from, "POST", /^\/v1\/vouchers$/);
      expect(posts.length).toBeGreaterThanOrEqual(2);
      expect(voucherIds(posts).size).toBe(1);
    },
  };
};

const invoiceEdit: Fill = async ({ page }) => {
  const a = await api();
  const sales = (await a.get("/v1/vouchers?limit=50&isGst=true&baseType=sales&status=active")).data as Array<{ id: string; number: string; fcAmount?: string | null }>;
  const sale = sales.find((v) => !v.fcAmount)!;
  const before = (await a.get("/v1/vouchers?limit=1")).meta.total as number;
  await VoucherDetailScreen.open(page, sale, "/edit");
  await page.getByRole("heading", { name: /^Edit GST Sales Invoice/ }).waitFor({ timeout: STEP_TIMEOUT });
  await page.getByRole("button", { name: /Update invoice/ }).waitFor({ timeout: STEP_TIMEOUT });
  const screen = new GstInvoiceScreen(page);
  return {
    route: "PATCH /v1/vouchers/*",
    unknownText: unknownOutcomeText(),
    errorText: () => screen.errorText(),
    confirmed: async () => {
      await page.waitForFunction((id) => location.hash === `#/app/vouchers/${id}`, sale.id, { timeout: STEP_TIMEOUT });
    },
    check: async (from) => {
      // An update sent twice is harmless: no voucher is created by it.
      expect((await since(from, "PATCH", /^\/v1\/vouchers\/[^/]+$/)).length).toBeGreaterThanOrEqual(2);
      expect(await since(from, "POST", /^\/v1\/vouchers$/)).toHaveLength(0);
      expect((await a.get("/v1/vouchers?limit=1")).meta.total).toBe(before);
    },
  };
};

const ledgerCreate: Fill = async ({ gateway }, label) => {
  const name = `Unknown ${label} Traders`;
  const screen = await LedgersScreen.open(gateway);
  await screen.waitForRows();
  const dialog = await screen.openCreate();
  await screen.type(name);
  await screen.press("Tab");
  await screen.chooseByTyping("Sundry D");
  return {
    route: "POST /v1/ledgers",
    unknownText: unknownOutcomeText("ledger", "the ledger list"),
    errorText: () => screen.errorText(dialog),
    confirmed: async () => {
      expect(await screen.toast("success", `Ledger '${name}' created`)).toBe(`Ledger '${name}' created`);
      await screen.waitForNoDialog();
    },
    check: async () => {
      const a = await api();
      const found = (await a.get(`/v1/ledgers?limit=50&q=${encodeURIComponent(name)}`)).data as Array<{ name: string }>;
      expect(found.filter((l) => l.name === name)).toHaveLength(1);
    },
  };
};

const SCREENS: Array<[string, Fill]> = [
  ["an accounting voucher", accountingVoucher],
  ["a GST invoice", gstInvoice],
  ["an invoice edit", invoiceEdit],
  ["a ledger create", ledgerCreate],
];

const CASES = SCREENS.flatMap(([screen, fill]) => OUTCOMES.map(([outcome, fault], i) => [screen, outcome, fill, fault, i] as const));

describe("a save whose answer is lost or unreadable", () => {
  it.each(CASES)("%s with %s: told it may be saved, and Ctrl+A again makes no second one", async (screenName, _outcome, fill, fault, i) => {
    const session = await h().openSignedIn();
    const filled = await fill(session, `O${i}`);
    const { page } = session;
    const hangs = fault.hang === true;
    // The deadline is the real one, run on the page's clock rather than waited for.
    if (hangs) await page.clock.install();

    // The outcome comes first in the fault table, so that it takes the first write; the late
    // answers go on behind it.
    await h().double.control.clearFaults();
    await h().double.control.fault(filled.route, { ...fault, afterCommit: true, times: 1 });
    // The browser itself sends a request again, unseen by the page, whenever a kept-alive
    // connection closes before any answer (once per idle connection it holds): those copies are
    // dropped too, before the server sees them, until the page learns of the loss.
    if (fault.drop) await h().double.control.fault(filled.route, { drop: true });
    await h().double.control.fault("* /v1/**", LATE);
    const from = await h().lastLogId();
    await page.keyboard.press("Control+a");
    if (hangs) {
      const [method, path] = filled.route.split(" ");
      const pattern = new RegExp(`^${path.replace("*", "[^/]+")}$`);
      await expect.poll(async () => (await since(from, method, pattern)).length, { timeout: STEP_TIMEOUT }).toBe(1);
      await page.clock.fastForward(WRITE_DEADLINE_MS);
    }
    expect(await filled.errorText()).toBe(filled.unknownText);
    await h().double.control.clearFaults();
    await h().double.control.fault("* /v1/**", LATE);
    if (i === 0 && process.env.QV_SCREENSHOTS) await page.screenshot({ path: `${process.env.QV_SCREENSHOTS}/unknown-${screenName.replace(/\W+/g, "-")}.png` });

    await page.keyboard.press("Control+a");
    await filled.confirmed();
    await filled.check(from);
  });
});
