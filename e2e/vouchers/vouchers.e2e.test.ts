// Voucher entry by keyboard in Chromium against the API double: saved online,
// queued while the server is down and delivered by "Sync now", rejected and
// retried, refused before sending, with TDS and a cost-centre split.
import { describe, expect, it } from "vitest";
import { call } from "../../double/test-client";
import { harnessForFile } from "../support/fileHarness";
import { DEMO } from "../support/harness";
import { VoucherEntryScreen } from "./voucherEntryPage";

const AUDITOR = { email: "auditor@quorvantix.in", password: "auditor1234" };

const h = harnessForFile();

async function openEntry(key = "F5", user = DEMO) {
  const session = await h().openSignedIn(user);
  const screen = await VoucherEntryScreen.openFrom(session.gateway, key);
  return { ...session, screen };
}

async function postedVouchers(since: number) {
  return (await h().double.control.log(since)).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
}

/** The names of the ledgers a posted voucher names, asked of the server with the request's own credentials. */
async function ledgerNames(post: { headers: Record<string, string> }, ids: string[]): Promise<string[]> {
  return Promise.all(
    ids.map(async (id) => {
      const res = await call(h().double.url, "GET", `/v1/ledgers/${encodeURIComponent(id)}`, {
        headers: { authorization: post.headers.authorization },
        company: post.headers["x-company-id"],
      });
      return res.json?.name ?? `(${res.status})`;
    }),
  );
}

describe("voucher entry", () => {
  it("saves a payment online: the server's number in the toast, the form reset with the date kept", async () => {
    const { screen, page } = await openEntry();
    expect(await screen.title()).toBe("Payment Voucher");
    expect(await screen.location()).toBe("#/app/vouchers?type=payment");
    await screen.waitUntilReady();
    await screen.setDate("2026-11-20");
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "1500");
    await screen.enterRow("cash", "Cash", "1500", { stay: true });
    await screen.typeNarration("Being rent for November");
    const since = await h().lastLogId();
    await page.keyboard.press("Enter"); // Enter in the narration saves

    expect(await screen.toast("success")).toMatch(/^Voucher PMT\/\S+ saved$/);
    const posts = await postedVouchers(since);
    expect(posts).toHaveLength(1);
    const body = JSON.parse(posts[0].body);
    expect(body).toMatchObject({
      date: "2026-11-20",
      narration: "Being rent for November",
      number: null,
      partyLedgerId: null,
      reference: null,
      status: "active",
      entries: [
        { amount: "1500.00", drCr: "dr", narration: null, costCentreId: null, costAllocations: null },
        { amount: "1500.00", drCr: "cr", narration: null, costCentreId: null, costAllocations: null },
      ],
    });
    expect(await ledgerNames(posts[0], body.entries.map((e: { ledgerId: string }) => e.ledgerId))).toEqual(["Rent", "Cash"]);
    expect(body.clientId).toMatch(/^[0-9a-f-]{36}$/);
    expect("tds" in body).toBe(false);

    // Reset: one empty Dr row, empty narration, the date kept; the ledger lists were invalidated,
    // so the picker asks the server again for the balances that the voucher changed.
    await page.waitForFunction(() => document.querySelectorAll("[data-row-id]").length === 1);
    expect(await screen.rows()).toEqual([{ ledger: "", debit: "", credit: "" }]);
    expect(await screen.narration()).toBe("");
    expect(await screen.date()).toBe("20-11-2026");
    expect(await page.getByText("Dated 20-11-2026 · Enter moves to the next field · + Dr, − Cr").count()).toBe(1);

    // The keyboard stays in the voucher: the next one is typed at once, from the first row's picker.
    await screen.waitForFocus("Ledger of row 1");
    await screen.enterRow("rent", "Rent", "800");
    await screen.enterRow("salaries", "Salaries", "800", { stay: true });
    // A wrong line is dropped with Alt+D; the focus waits in the picker of the row that took its place.
    await page.keyboard.press("Alt+d");
    await screen.waitForFocus("Ledger of row 2");
    await screen.enterRow("cash", "Cash", "800", { stay: true });
    const second = await h().lastLogId();
    await screen.save();
    await page.waitForFunction(() => document.querySelectorAll("[data-row-id]").length === 1);
    await screen.waitForFocus("Ledger of row 1");
    const [post] = await postedVouchers(second);
    const next = JSON.parse(post.body);
    expect(next).toMatchObject({ date: "2026-11-20", narration: null, entries: [{ amount: "800.00", drCr: "dr" }, { amount: "800.00", drCr: "cr" }] });
    expect(await ledgerNames(post, next.entries.map((e: { ledgerId: string }) => e.ledgerId))).toEqual(["Rent", "Cash"]);
    // Escape in the empty picker never throws the user out of voucher entry.
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    expect(await screen.location()).toBe("#/app/vouchers?type=payment");
  });

  it("saves the amount still being typed when Ctrl+A comes from inside its box", async () => {
    const { screen } = await openEntry("F7");
    await screen.waitUntilReady();
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "250");
    // The second amount is typed and never left: Ctrl+A saves it as shown.
    await screen.enterRow("cash", "Cash", "250.5", { stay: true });
    const since = await h().lastLogId();
    await screen.save();
    expect(await screen.formErrorText()).toBe("Debit total must equal credit total (Dr 250.00 vs Cr 250.50).");
    expect(await postedVouchers(since)).toHaveLength(0);
  });

  it("queues while the server cannot post (503), counts it in the header, and Sync now delivers it once", async () => {
    const { screen, page, gateway } = await openEntry();
    await screen.waitUntilReady();
    // The server refuses to post for a passing reason (503); the web view and the health check stay up.
    await h().double.control.fault("POST /v1/vouchers", { status: 503, code: "SERVICE_UNAVAILABLE", message: "Busy" });
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "1500");
    await screen.enterRow("cash", "Cash", "1500", { stay: true });
    await screen.save();
    expect(await screen.toast("info")).toBe("Saved locally — will sync when you reconnect.");
    await gateway.sync.waitForButton(/^Sync status: Syncing 1…$/);
    await page.locator("header").getByText("1", { exact: true }).waitFor();
    await gateway.sync.open();
    expect(await gateway.sync.rows()).toEqual(["Payment · ₹1,500.00 Waiting to sync"]);

    await h().double.control.clearFaults();
    const since = await h().lastLogId();
    await gateway.sync.syncNow();
    await gateway.sync.waitForButton(/^Sync status: Online$/, 20000);
    await gateway.sync.panel().getByText("All vouchers are synced.").waitFor();
    const posts = await postedVouchers(since);
    expect(posts).toHaveLength(1);
    expect(JSON.parse(posts[0].body).entries.map((e: { amount: string }) => e.amount)).toEqual(["1500.00", "1500.00"]);
    await gateway.sync.syncNow();
    // Proves nothing happened: Sync now has had its chance to send the voucher again.
    await page.waitForTimeout(500);
    expect(await postedVouchers(since)).toHaveLength(1);
  });

  it("queues with the connection dropped and sends it when the network comes back", async () => {
    const { screen, page, gateway } = await openEntry();
    await screen.waitUntilReady();
    await h().double.control.down(true);
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "1200");
    await screen.enterRow("cash", "Cash", "1200", { stay: true });
    await screen.save();
    expect(await screen.toast("info")).toBe("Saved locally — will sync when you reconnect.");
    await gateway.sync.waitForButton(/^Sync status: Offline$/);
    await h().double.control.down(false);
    const since = await h().lastLogId();
    await page.evaluate(() => window.dispatchEvent(new Event("online")));
    await gateway.sync.waitForButton(/^Sync status: Online$/, 20000);
    expect(await postedVouchers(since)).toHaveLength(1);
  });

  it("keeps the picker and the voucher types working while the web view reports offline", async () => {
    const { screen, page, context, gateway } = await openEntry();
    await screen.waitUntilReady();
    // The masters are mirrored into browser storage by the pull at start.
    await page.waitForFunction(() => {
      const doc = JSON.parse(localStorage.getItem("qv.local.v1") ?? "{}");
      return Object.values(doc.ledgers ?? {}).some((list) => Array.isArray(list) && list.length > 0);
    });
    await context.setOffline(true);
    await gateway.sync.waitForButton(/^Sync status: Offline$/);
    // A search never asked before is answered from the mirror although the web view is offline.
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "900");
    await screen.enterRow("cash", "Cash", "900", { stay: true });
    await screen.save();
    expect(await screen.toast("info")).toBe("Saved locally — will sync when you reconnect.");
    // A kind switched to while offline still finds its voucher type.
    await screen.switchKind("F6", "Receipt Voucher");
    await screen.waitUntilReady();

    const since = await h().lastLogId();
    await context.setOffline(false);
    await gateway.sync.waitForButton(/^Sync status: Online$/, 20000);
    const posts = await postedVouchers(since);
    expect(posts.map((p) => JSON.parse(p.body).entries.map((e: { amount: string }) => e.amount))).toEqual([["900.00", "900.00"]]);
  });

  it.each([
    ["UNBALANCED_VOUCHER", 422, "Debits and credits do not match"],
    ["CONFLICT", 422, "A voucher with this number already exists"],
  ])("shows a %s rejection as the form error and keeps the voucher; Retry sends it again", async (code, status, message) => {
    const { screen, gateway } = await openEntry();
    await screen.waitUntilReady();
    await h().double.control.fault("POST /v1/vouchers", { status, code, message, times: 1 });
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "700");
    await screen.enterRow("cash", "Cash", "700", { stay: true });
    await screen.save();
    expect(await screen.formErrorText()).toBe(`${code}: ${message}`);
    // Nothing is reset: the second amount is still in its box (committed when the form went read-only for the save).
    expect((await screen.rows()).slice(0, 2)).toEqual([
      { ledger: "Rent", debit: "700.00", credit: "" },
      { ledger: "Cash", debit: "", credit: expect.stringMatching(/^700(\.00)?$/) },
    ]);
    expect(await gateway.sync.hasWarning()).toBe(true);
    await gateway.sync.open();
    expect(await gateway.sync.rows()).toEqual([`Payment · ₹700.00 ${code}: ${message}`]);
    const since = await h().lastLogId();
    await gateway.sync.retry("Payment · ₹700.00");
    await gateway.sync.panel().getByText("All vouchers are synced.").waitFor();
    expect(await postedVouchers(since)).toHaveLength(1);
  });

  it("refuses a single row, an unbalanced voucher and incomplete rows before sending anything", async () => {
    const { screen } = await openEntry();
    await screen.waitUntilReady();
    const since = await h().lastLogId();
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "500");
    await screen.save();
    expect(await screen.formErrorText()).toBe("A voucher needs at least two entries — one debit, one credit.");
    await screen.enterRow("cash", "Cash", "400", { stay: true });
    await screen.save();
    expect(await screen.formErrorText()).toBe("Debit total must equal credit total (Dr 500.00 vs Cr 400.00).");
    // A zero amount on a row with a ledger.
    await screen.page.keyboard.press("Shift+Enter");
    await screen.page.keyboard.press("Tab");
    await screen.page.keyboard.type("0");
    expect(await screen.focusedLabel()).toBe("Credit of row 2");
    await screen.save();
    expect(await screen.rowErrors()).toEqual(["Enter an amount"]);
    expect(await screen.formError().count()).toBe(0);
    expect(await postedVouchers(since)).toHaveLength(0);
  });

  it("previews TDS at 10 % on a payment and sends the block", async () => {
    const { screen } = await openEntry();
    await screen.waitUntilReady();
    await screen.startRows();
    await screen.enterRow("professional", "Professional Fees", "100000");
    await screen.enterRow("pinnacle", "Pinnacle Consultants", "100000", { stay: true });
    await screen.page.keyboard.press("Tab");
    await screen.switchOnWithholding(/^194J/);
    expect(await screen.page.locator("#withholding-base").inputValue()).toBe("1,00,000.00");
    expect(await screen.page.getByLabel("TDS rate percent").inputValue()).toBe("10.00");
    expect(await screen.withholdingPreview()).toBe("10,000.00");
    const deductee = await screen.page.locator("#withholding-deductee").evaluate((el) => {
      const s = el as HTMLSelectElement;
      return s.options[s.selectedIndex].text;
    });
    expect(deductee).toBe("Pinnacle Consultants");
    const since = await h().lastLogId();
    await screen.save();
    expect(await screen.toast("success")).toMatch(/^Voucher PMT\/\S+ saved$/);
    const [post] = await postedVouchers(since);
    const body = JSON.parse(post.body);
    expect(body.tds).toEqual({
      sectionId: expect.any(String),
      baseAmount: "100000.00",
      overrideRatePct: null,
      deducteeLedgerId: body.entries[1].ledgerId,
    });
    expect(await ledgerNames(post, [body.tds.deducteeLedgerId])).toEqual(["Pinnacle Consultants"]);
  });

  it("splits a journal line of 1,000.00 as 600.00 and 400.00 across two cost centres", async () => {
    const { screen } = await openEntry("F7");
    await screen.waitUntilReady();
    expect(await screen.title()).toBe("Journal Voucher");
    await screen.startRows();
    await screen.enterRow("salaries", "Salaries", "1000");
    await screen.enterRow("cash", "Cash", "1000", { stay: true });
    await screen.page.keyboard.press("Tab");
    await screen.openAllocation("Salaries");
    await screen.splitAllocation([
      ["Head Office", "600"],
      ["North Zone", "400"],
    ]);
    expect(await screen.allocationSummary("Salaries")).toMatch(/Cost centre: 2 centres Edit$/);
    const since = await h().lastLogId();
    await screen.save();
    await screen.toast("success");
    const body = JSON.parse((await postedVouchers(since))[0].body);
    expect(body.entries[0].costCentreId).toBeNull();
    expect(body.entries[0].costAllocations.map((a: { amount: string }) => a.amount)).toEqual(["600.00", "400.00"]);
  });

  it("F4 to F9 switch the kind in place, clearing the rows and keeping the date", async () => {
    const { screen } = await openEntry();
    await screen.waitUntilReady();
    const history = await screen.historyLength();
    await screen.setDate("2026-10-02");
    await screen.startRows();
    await screen.enterRow("rent", "Rent", "100", { stay: true });
    // The row entered is thrown away only once the user says so; the empty drafts after it switch without a word.
    const asked = screen.answerNextQuestion(true);
    for (const [key, title, type, first] of [
      ["F6", "Receipt Voucher", "receipt", "credit"],
      ["F4", "Contra Voucher", "contra", "debit"],
      ["F7", "Journal Voucher", "journal", "debit"],
      ["F8", "Sales Voucher", "sales", "debit"],
      ["F9", "Purchase Voucher", "purchase", "credit"],
      ["F5", "Payment Voucher", "payment", "debit"],
    ] as const) {
      await screen.switchKind(key, title);
      if (key === "F6") expect(await asked).toBe("Discard this unsaved voucher?");
      expect(await screen.location()).toBe(`#/app/vouchers?type=${type}`);
      // The new kind's one empty row, with its own first side, as the user sees it once drawn.
      await screen.page.waitForFunction(
        (side) =>
          document.querySelectorAll("[data-row-id]").length === 1 &&
          (document.querySelector("[data-amount-input]")?.getAttribute("aria-label") ?? "").toLowerCase().startsWith(side),
        first,
      );
      expect(await screen.page.locator("#voucher-ref").count()).toBe(type === "sales" || type === "purchase" ? 1 : 0);
      expect(await screen.date()).toBe("02-10-2026");
    }
    expect(await screen.historyLength()).toBe(history);
  });

  it("opens a debit note from the shell with the type's own name and the TDS panel", async () => {
    const { gateway } = await h().openSignedIn();
    await gateway.page.keyboard.press("Alt+F5");
    const screen = await new VoucherEntryScreen(gateway.page).waitUntilShown("Debit Note Voucher");
    expect(await screen.page.getByText("Deduct TDS").count()).toBe(1);
  });

  it("without vouchers:create the Save button is disabled with its tooltip and Ctrl+A explains", async () => {
    const { screen } = await openEntry("F5", AUDITOR);
    await screen.page.waitForFunction(() => document.querySelector("#voucher-date") !== null);
    await expect(screen.saveButton().isDisabled()).resolves.toBe(true);
    expect(await screen.saveButton().getAttribute("title")).toBe("You don't have permission to create vouchers.");
    await screen.save();
    expect(await screen.formErrorText()).toBe("You don't have permission to create vouchers.");
  });

  it("Escape outside fields leaves for the Gateway", async () => {
    const { screen } = await openEntry();
    const gateway = await screen.leave();
    expect(await gateway.location()).toBe("#/app");
  });
});
