// Keyboard only, as an accountant types: the double answers after 150–250 ms, keys
// go 30–60 ms apart, nothing waits for the hits to show, every step is a key press.
// What counts is what reached the server and what the screen shows after.
import { describe, expect, it } from "vitest";
import { call } from "../../double/test-client";
import { harnessForFile } from "../support/fileHarness";
import { tabTo, tabToCheckbox, typeKeys } from "./keyboard";
import { VoucherEntryScreen } from "./voucherEntryPage";

const harness = harnessForFile();

/** Signs in, then slows the double down to an office network and opens the voucher screen with its key. */
async function openSlow(key = "F5") {
  const session = await harness().openSignedIn();
  await harness().double.control.fault("GET /v1/**", { delayMs: 150 + Math.round(Math.random() * 100) });
  await harness().double.control.fault("POST /v1/vouchers", { delayMs: 200 });
  const screen = await VoucherEntryScreen.openFrom(session.gateway, key);
  await screen.waitUntilReady();
  // The cursor is in the first ledger picker when the screen opens: the user starts typing there.
  await screen.waitForFocus("Ledger of row 1");
  return { ...session, screen };
}

async function posted(since: number) {
  return (await harness().double.control.log(since)).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
}

/** The posted voucher's entries with their ledgers' names, asked of the server with the request's own credentials. */
async function postedEntries(post: { headers: Record<string, string>; body: string }) {
  const body = JSON.parse(post.body);
  const entries = await Promise.all(
    body.entries.map(async (e: { ledgerId: string; amount: string; drCr: string }) => {
      const res = await call(harness().double.url, "GET", `/v1/ledgers/${encodeURIComponent(e.ledgerId)}`, {
        headers: { authorization: post.headers.authorization },
        company: post.headers["x-company-id"],
      });
      return `${res.json?.name} ${e.drCr} ${e.amount}`;
    }),
  );
  return { body, entries };
}

async function waitForPosts(since: number, count: number) {
  const end = Date.now() + 15000;
  while (Date.now() < end) {
    const list = await posted(since);
    if (list.length >= count) return list;
    await new Promise((r) => setTimeout(r, 100));
  }
  return posted(since);
}

describe("keyboard entry under a 150–250 ms server", () => {
  it("typed ahead: each Enter waits for the answer to its own text and takes the best hit, the digits land in the amount", async () => {
    const { screen, page } = await openSlow("F7");
    const since = await harness().lastLogId();
    // "rent" is the ledger Rent (not Rent Deposit), "hdfc" the bank (not Fixed Deposit - HDFC).
    // Row 2 would balance on the credit side: "+" puts it on the debit side.
    await typeKeys(page, "salaries{Enter}60000{Enter}rent{Enter}+1500{Enter}hdfc{Enter}61500{Control+a}");
    expect(await screen.toast("success")).toMatch(/^Voucher \S+ saved$/);
    const posts = await waitForPosts(since, 1);
    expect(posts).toHaveLength(1);
    expect((await postedEntries(posts[0])).entries).toEqual([
      "Salaries dr 60000.00",
      "Rent dr 1500.00",
      "HDFC Bank Current A/c cr 61500.00",
    ]);
    // The next voucher starts in the first picker, empty.
    await screen.waitForFocus("Ledger of row 1");
    expect(await screen.rows()).toEqual([{ ledger: "", debit: "", credit: "" }]);
  });

  it("Tab takes the highlighted hit like Enter, also typed ahead", async () => {
    const { screen, page } = await openSlow();
    const since = await harness().lastLogId();
    await typeKeys(page, "rent{Tab}700{Enter}cash{Tab}700{Control+a}");
    await screen.toast("success");
    const [post] = await waitForPosts(since, 1);
    expect((await postedEntries(post)).entries).toEqual(["Rent dr 700.00", "Cash cr 700.00"]);
  });

  it("inside the cost-centre dialog F6, Ctrl+A and letters change nothing underneath; focus comes back to its opener", async () => {
    const { screen, page } = await openSlow("F7");
    await typeKeys(page, "rent{Enter}1000{Enter}cash{Enter}1000{Enter}");
    await screen.waitForFocus("Ledger of row 3");
    const since = await harness().lastLogId();
    await tabTo(page, /^\+ Allocate$/);
    await typeKeys(page, "{Enter}");
    const dialog = page.getByRole("dialog", { name: "Allocate to cost centres" });
    await dialog.waitFor();
    // The focus is inside; Tab stays there.
    for (let i = 0; i < 8; i++) {
      await typeKeys(page, "{Tab}");
      expect(await dialog.evaluate((d) => d.contains(document.activeElement))).toBe(true);
    }
    await typeKeys(page, "{F6}{Control+a}vlt{F7}{Alt+g}{Control+k}");
    expect(await page.getByRole("dialog").count()).toBe(1);
    await typeKeys(page, "{Escape}");
    await dialog.waitFor({ state: "detached" });
    expect(await screen.title()).toBe("Journal Voucher");
    expect((await screen.rows()).slice(0, 2)).toEqual([
      { ledger: "Rent", debit: "1,000.00", credit: "" },
      { ledger: "Cash", debit: "", credit: "1,000.00" },
    ]);
    expect(await posted(since)).toHaveLength(0);
    expect(await page.evaluate(() => document.activeElement?.textContent?.trim())).toBe("+ Allocate");
  });

  it("the palette takes every key: letters and function keys do nothing under it, on the Gateway and on a voucher", async () => {
    const { gateway, page } = await harness().openSignedIn();
    await typeKeys(page, "{Control+k}vlt{F5}{F7}{Escape}");
    await page.getByRole("dialog", { name: "Command palette" }).waitFor({ state: "detached" });
    expect(await gateway.location()).toBe("#/app");

    await harness().double.control.fault("GET /v1/**", { delayMs: 200 });
    const screen = await VoucherEntryScreen.openFrom(gateway, "F5");
    await screen.waitUntilReady();
    await screen.waitForFocus("Ledger of row 1");
    await typeKeys(page, "rent{Enter}500{Enter}{Control+k}{F6}{Control+a}x{Escape}");
    expect(await screen.title()).toBe("Payment Voucher");
    expect((await screen.rows())[0]).toEqual({ ledger: "Rent", debit: "500.00", credit: "" });
    // The focus went back to where the palette was opened from.
    expect(await screen.focusedLabel()).toBe("Ledger of row 2");
  });

  it("a TDS section switched with the arrows brings its own rate; an emptied rate stays empty and 2 sends 2", async () => {
    const { screen, page } = await openSlow();
    await typeKeys(page, "professional{Enter}50000{Enter}hdfc{Enter}50000{Enter}");
    await screen.waitForFocus("Ledger of row 3");
    await tabToCheckbox(page);
    await typeKeys(page, " {Tab}");
    await page.waitForFunction(() => (document.querySelector("#withholding-section") as HTMLSelectElement)?.options.length > 2);
    // Arrow through the sections: 194C (1.00) first, then on to 194J.
    for (let i = 0; i < 10; i++) {
      const text = await page.evaluate(() => {
        const s = document.querySelector("#withholding-section") as HTMLSelectElement;
        return s.selectedOptions[0]?.text ?? "";
      });
      if (text.startsWith("194J")) break;
      await typeKeys(page, "{ArrowDown}");
    }
    expect(await page.locator("#withholding-rate").inputValue()).toBe("10.00");
    let since = await harness().lastLogId();
    await typeKeys(page, "{Control+a}");
    await screen.toast("success");
    let [post] = await waitForPosts(since, 1);
    expect(JSON.parse(post.body).tds).toMatchObject({ overrideRatePct: null });

    // Again, this time the rate emptied with Backspace and 2 typed.
    await screen.waitForFocus("Ledger of row 1");
    await typeKeys(page, "professional{Enter}50000{Enter}hdfc{Enter}50000{Enter}");
    await screen.waitForFocus("Ledger of row 3");
    await tabToCheckbox(page);
    await typeKeys(page, " ");
    await page.waitForFunction(() => (document.querySelector("#withholding-section") as HTMLSelectElement)?.options.length > 2);
    await typeKeys(page, "{Tab}");
    for (let i = 0; i < 10; i++) {
      const text = await page.evaluate(() => (document.querySelector("#withholding-section") as HTMLSelectElement).selectedOptions[0]?.text ?? "");
      if (text.startsWith("194J")) break;
      await typeKeys(page, "{ArrowDown}");
    }
    await tabTo(page, "TDS rate percent");
    await typeKeys(page, "{End}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}");
    expect(await page.locator("#withholding-rate").inputValue()).toBe("");
    await typeKeys(page, "2");
    expect(await page.locator("#withholding-rate").inputValue()).toBe("2");
    since = await harness().lastLogId();
    await typeKeys(page, "{Control+a}");
    await screen.toast("success");
    [post] = await waitForPosts(since, 1);
    expect(JSON.parse(post.body).tds).toMatchObject({ overrideRatePct: "2" });
  });

  it("Escape and F4–F9 with entered rows ask first; Cancel keeps everything, OK leaves", async () => {
    const { screen, page } = await openSlow();
    await typeKeys(page, "rent{Enter}900{Enter}");
    await screen.waitForFocus("Ledger of row 2");
    for (const key of ["F4", "F6", "F7", "F8", "F9"]) {
      const asked = screen.answerNextQuestion(false);
      await typeKeys(page, `{${key}}`);
      expect(await asked).toBe("Discard this unsaved voucher?");
      expect(await screen.title()).toBe("Payment Voucher");
    }
    await tabTo(page, /^Cancel/);
    let asked = screen.answerNextQuestion(false);
    await typeKeys(page, "{Escape}");
    expect(await asked).toBe("Discard this unsaved voucher?");
    expect(await screen.location()).toBe("#/app/vouchers?type=payment");
    expect((await screen.rows())[0]).toEqual({ ledger: "Rent", debit: "900.00", credit: "" });
    // F11 stays disabled: nothing happens, nothing is asked.
    await typeKeys(page, "{F11}");
    expect(await screen.location()).toBe("#/app/vouchers?type=payment");
    asked = screen.answerNextQuestion(true);
    await typeKeys(page, "{Escape}");
    expect(await asked).toBe("Discard this unsaved voucher?");
    await page.waitForFunction(() => location.hash === "#/app");
  });

  it("a late save answer leaves the voucher started after it alone", async () => {
    const { screen, page } = await openSlow();
    // The first save's answer is on its way until the receipt after it has been started.
    let answer!: () => void;
    const late = new Promise<void>((resolve) => (answer = resolve));
    await page.route(
      /\/v1\/vouchers$/,
      async (route) => {
        if (route.request().method() === "POST") await late;
        await route.continue().catch(() => undefined);
      },
      { times: 1 },
    );
    const since = await harness().lastLogId();
    await typeKeys(page, "rent{Enter}100{Enter}cash{Enter}100{Control+a}");
    await screen.saveButton().filter({ hasText: "Saving…" }).waitFor();
    // While it is on its way the user switches to a receipt (after saying yes) and starts it.
    const asked = screen.answerNextQuestion(true);
    await typeKeys(page, "{F6}");
    await asked;
    await screen.waitUntilShown("Receipt Voucher");
    await screen.waitForFocus("Ledger of row 1");
    await typeKeys(page, "cash{Enter}250{Enter}");
    await screen.waitForFocus("Ledger of row 2");
    expect(await posted(since)).toHaveLength(0);
    answer();
    expect(await screen.toast("success")).toMatch(/saved$/);
    expect(await posted(since)).toHaveLength(1);
    expect(await screen.title()).toBe("Receipt Voucher");
    expect((await screen.rows())[0]).toEqual({ ledger: "Cash", debit: "", credit: "250.00" });
  });

  it("the date box takes DD-MM-YYYY digits, Enter moves to the first picker; an empty date is refused before sending", async () => {
    const { screen, page } = await openSlow();
    await typeKeys(page, "{F2}15032026");
    expect(await screen.date()).toBe("15-03-2026");
    await typeKeys(page, "{Enter}");
    expect(await screen.focusedLabel()).toBe("Ledger of row 1");
    expect(await page.getByText("Dated 15-03-2026 · Enter moves to the next field · + Dr, − Cr").count()).toBe(1);
    let since = await harness().lastLogId();
    await typeKeys(page, "rent{Enter}10{Enter}cash{Enter}10{Control+a}");
    await screen.toast("success");
    const [post] = await waitForPosts(since, 1);
    expect(JSON.parse(post.body).date).toBe("2026-03-15");

    await screen.waitForFocus("Ledger of row 1");
    await typeKeys(page, "rent{Enter}10{Enter}cash{Enter}10{F2}{Backspace}{Control+a}");
    expect(await screen.formErrorText()).toBe("Enter a valid date as DD-MM-YYYY.");
    since = await harness().lastLogId();
    await typeKeys(page, "3102202");
    expect(await screen.date()).toBe("31-02-202");
    await typeKeys(page, "6{Control+a}");
    expect(await screen.formErrorText()).toBe("Enter a valid date as DD-MM-YYYY.");
    // Proves nothing happened: an invalid date has had its chance to be posted.
    await page.waitForTimeout(400);
    expect(await posted(since)).toHaveLength(0);
  });
});
