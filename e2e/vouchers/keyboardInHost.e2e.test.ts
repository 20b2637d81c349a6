// The keyboard suite inside the desktop host: xdotool types into the real window at
// 40 ms a key while the double answers after 200 ms; nothing waits for the hits.
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { startHost, type HostDriver } from "../host/hostDriver";
import { typeKeys as typeKeysInto } from "../host/typing";
import { reloadAt, storeDemoSession } from "../support/hostSignIn";

const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));

let double: RunningDouble;
let host: HostDriver;

const typeKeys = (script: string) => typeKeysInto(host, script);

async function until(expression: string, timeoutMs = 20000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await host.eval<boolean>(`return Boolean(${expression});`)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${expression}`);
}

const focused = `(document.activeElement?.getAttribute("aria-label") || document.activeElement?.textContent?.trim() || "")`;

async function lastLogId(): Promise<number> {
  const log = await double.control.log();
  return log.length ? log[log.length - 1].id : 0;
}

async function postsSince(since: number) {
  return (await double.control.log(since)).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
}

async function rows(): Promise<string[]> {
  return host.eval<string[]>(`return [...document.querySelectorAll("[data-row-id]")].map((row) => {
    const [picker, amount] = row.querySelectorAll("input");
    return picker.value + " " + amount.value;
  });`);
}

/** Opens the voucher screen afresh and waits, as the user would, for the cursor in the first picker. */
async function openVoucher(type = "payment") {
  await reloadAt(host, `#/app/vouchers?type=${type}`);
  await until(`[...document.querySelectorAll("button")].some((b) => /Save voucher/.test(b.textContent) && !b.disabled)`, 30000);
  await until(`${focused} === "Ledger of row 1"`);
  // The user types once the window is the active one (a host dialog just closed hands it back late on a busy machine).
  await until("document.hasFocus()", 30000);
}

/** Presses Tab until the page expression is true; keys only. */
async function tabUntil(expression: string, max = 80): Promise<void> {
  for (let i = 0; i < max; i++) {
    if (await host.eval<boolean>(`return Boolean(${expression});`)) return;
    await typeKeys("{Tab}");
  }
  throw new Error(`Tab never reached ${expression}`);
}

/** The names of the posted voucher's ledgers, asked of the double with the page's own session. */
async function ledgerNames(body: string): Promise<string[]> {
  const ids = JSON.parse(body).entries.map((e: { ledgerId: string }) => e.ledgerId);
  return host.eval<string[]>(`
    const token = localStorage.getItem("qv.accessToken");
    const company = localStorage.getItem("qv.companyId");
    return Promise.all(${JSON.stringify(ids)}.map((id) =>
      fetch(${JSON.stringify(double.url)} + "/v1/ledgers/" + id, { headers: { authorization: "Bearer " + token, "x-company-id": company } })
        .then((r) => r.json()).then((j) => j.name)));`);
}

/** Waits for the host's native message box and answers it; returns its question. */
async function answerMessage(button: "Ok" | "Cancel"): Promise<string> {
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    const open = await host.send<{ kind: string; message?: string }[]>("dialogs");
    const box = open.find((d) => d.kind === "message");
    if (box) {
      await host.send("respond_message", { button });
      return box.message ?? "";
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("no message box appeared");
}

const savedToast = `/Voucher \\S+ saved/.test(document.body.textContent)`;
const title = `document.querySelector("main h1")?.textContent`;
const sectionText = `document.querySelector("#withholding-section")?.selectedOptions[0]?.text ?? ""`;

beforeAll(async () => {
  if (!existsSync(EXE)) return;
  double = await startDouble({ port: 0 });
  host = await startHost({ executable: EXE });
  await storeDemoSession(host, double);
}, 120_000);

afterAll(async () => {
  await host?.stop();
  await double?.close();
});

beforeEach(async () => {
  if (!double) return;
  await double.control.clearFaults();
  await double.control.fault("GET /v1/**", { delayMs: 200 });
  await double.control.fault("POST /v1/vouchers", { delayMs: 200 });
});

describe.skipIf(!existsSync(EXE))("keyboard entry in the desktop host", () => {
  it("typed ahead at 40 ms a key: the salaries line lands whole, rent and hdfc take their best hits", async () => {
    await openVoucher("journal");
    const since = await lastLogId();
    await typeKeys("salaries{Return}60000{Return}rent{Return}+1500{Return}hdfc{Return}61500{ctrl+a}");
    await until(`document.body.textContent.includes("saved")`);
    const posts = await postsSince(since);
    expect(posts).toHaveLength(1);
    const entries = JSON.parse(posts[0].body).entries.map((e: { amount: string; drCr: string }) => `${e.drCr} ${e.amount}`);
    expect(entries).toEqual(["dr 60000.00", "dr 1500.00", "cr 61500.00"]);
    // The ledgers as the grid showed them when the save was sent: the toast has reset it, so ask the double.
    const ids = JSON.parse(posts[0].body).entries.map((e: { ledgerId: string }) => e.ledgerId);
    const names = await host.eval<string[]>(`
      const token = localStorage.getItem("qv.accessToken");
      const company = localStorage.getItem("qv.companyId");
      return Promise.all(${JSON.stringify(ids)}.map((id) =>
        fetch(${JSON.stringify(double.url)} + "/v1/ledgers/" + id, { headers: { authorization: "Bearer " + token, "x-company-id": company } })
          .then((r) => r.json()).then((j) => j.name)));`);
    expect(names).toEqual(["Salaries", "Rent", "HDFC Bank Current A/c"]);
    await until(`${focused} === "Ledger of row 1"`);
  }, 60_000);

  it("keys inside the cost-centre dialog stay inside; Escape and F6 with rows ask, Cancel keeps them", async () => {
    await openVoucher("payment");
    await typeKeys("rent{Return}900{Return}cash{Return}900{Return}");
    await until(`${focused} === "Ledger of row 3"`);
    for (let i = 0; i < 6 && (await host.eval<string>(`return ${focused};`)) !== "+ Allocate"; i++) await typeKeys("{Tab}");
    await until(`${focused} === "+ Allocate"`);
    const since = await lastLogId();
    await typeKeys("{Return}");
    await until(`document.querySelector('[role="dialog"]')`);
    await typeKeys("{F6}{ctrl+a}vl{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}");
    expect(await host.eval<boolean>(`return document.querySelector('[role="dialog"]').contains(document.activeElement);`)).toBe(true);
    await typeKeys("{Escape}");
    await until(`!document.querySelector('[role="dialog"]') && ${focused} === "+ Allocate"`);
    expect(await host.eval<string>(`return document.querySelector("main h1").textContent;`)).toBe("Payment Voucher");
    expect((await rows()).slice(0, 2)).toEqual(["Rent 900.00", "Cash 900.00"]);
    expect(await postsSince(since)).toHaveLength(0);

    // The host's confirm asks; Cancel keeps everything.
    await host.send("answer_next_message", { button: "Cancel" });
    await typeKeys("{F6}");
    // Proves nothing happened: the cancelled question has had its chance to switch the voucher.
    await new Promise((r) => setTimeout(r, 500));
    expect(await host.eval<string>(`return document.querySelector("main h1").textContent;`)).toBe("Payment Voucher");
    await host.send("answer_next_message", { button: "Cancel" });
    await typeKeys("{Escape}");
    // Proves nothing happened: the cancelled question has had its chance to leave the screen.
    await new Promise((r) => setTimeout(r, 500));
    expect(await host.eval<string>(`return location.hash;`)).toBe("#/app/vouchers?type=payment");
    expect((await rows()).slice(0, 2)).toEqual(["Rent 900.00", "Cash 900.00"]);
  }, 60_000);

  it("the date box takes typed digits; an emptied date is refused before sending", async () => {
    await openVoucher("payment");
    await typeKeys("{F2}15032026{Return}");
    await until(`${focused} === "Ledger of row 1"`);
    expect(await host.eval<string>(`return document.querySelector("#voucher-date").value;`)).toBe("15-03-2026");
    const since = await lastLogId();
    await typeKeys("rent{Return}10{Return}cash{Return}10{F2}{BackSpace}{ctrl+a}");
    await until(`document.querySelector("main [role=alert]")?.textContent === "Enter a valid date as DD-MM-YYYY."`);
    expect(await postsSince(since)).toHaveLength(0);
    await typeKeys("15032026{ctrl+a}");
    await until(`document.body.textContent.includes("saved")`);
    const [post] = await postsSince(since);
    expect(JSON.parse(post.body).date).toBe("2026-03-15");
  }, 60_000);
  it("rent and Enter takes Rent, hdfc and Tab takes the bank", async () => {
    await openVoucher("payment");
    const since = await lastLogId();
    await typeKeys("rent{Return}700{Return}hdfc{Tab}700{ctrl+a}");
    await until(savedToast);
    const posts = await postsSince(since);
    expect(posts).toHaveLength(1);
    expect(await ledgerNames(posts[0].body)).toEqual(["Rent", "HDFC Bank Current A/c"]);
  }, 60_000);

  it("F6, Ctrl+A and letters inside the palette change nothing underneath; Escape gives the focus back", async () => {
    await openVoucher("payment");
    await typeKeys("rent{Return}500{Return}");
    await until(`${focused} === "Ledger of row 2"`);
    const since = await lastLogId();
    await typeKeys("{ctrl+k}");
    await until(`document.querySelector('[role="dialog"]')`);
    await typeKeys("{F6}{ctrl+a}x{Escape}");
    await until(`!document.querySelector('[role="dialog"]')`);
    expect(await host.eval<string>(`return ${title};`)).toBe("Payment Voucher");
    expect((await rows())[0]).toBe("Rent 500.00");
    expect(await postsSince(since)).toHaveLength(0);
    expect(await host.eval<string>(`return ${focused};`)).toBe("Ledger of row 2");
  }, 60_000);

  it("a TDS section arrowed to sends no override; an emptied rate and 2 sends 2", async () => {
    for (const emptyAndTwo of [false, true]) {
      await openVoucher("payment");
      await typeKeys("professional{Return}50000{Return}hdfc{Return}50000{Return}");
      await until(`${focused} === "Ledger of row 3"`);
      await tabUntil(`document.activeElement?.type === "checkbox"`);
      await typeKeys(" ");
      await until(`document.querySelector("#withholding-section")?.options.length > 2`);
      await typeKeys("{Tab}");
      for (let i = 0; i < 10 && !(await host.eval<string>(`return ${sectionText};`)).startsWith("194J"); i++) await typeKeys("{Down}");
      // What the user reads off the screen once the keys have reached it.
      const rate = `document.querySelector("#withholding-rate").value`;
      await until(`${rate} === "10.00"`);
      if (emptyAndTwo) {
        await tabUntil(`document.activeElement?.id === "withholding-rate"`);
        await typeKeys("{End}{BackSpace}{BackSpace}{BackSpace}{BackSpace}{BackSpace}");
        await until(`${rate} === ""`);
        await typeKeys("2");
        await until(`${rate} === "2"`);
      }
      const since = await lastLogId();
      await typeKeys("{ctrl+a}");
      await until(savedToast);
      const [post] = await postsSince(since);
      expect(JSON.parse(post.body).tds).toMatchObject({ overrideRatePct: emptyAndTwo ? "2" : null });
    }
  }, 120_000);

  it("Escape and F5 with entered rows ask through the host's confirm; Cancel keeps the rows", async () => {
    await openVoucher("journal");
    await typeKeys("rent{Return}900{Return}");
    await until(`${focused} === "Ledger of row 2"`);
    for (const key of ["{F5}", "{Escape}"]) {
      // Escape in a picker closes its list: the user leaves from the Cancel button.
      if (key === "{Escape}") await tabUntil(`/^Cancel/.test(document.activeElement?.textContent?.trim() ?? "")`);
      await typeKeys(key);
      expect(await answerMessage("Cancel")).toBe("Discard this unsaved voucher?");
      // Proves nothing happened: the cancelled question has had its chance to leave the voucher.
      await new Promise((r) => setTimeout(r, 300));
      expect(await host.eval<string>(`return ${title};`)).toBe("Journal Voucher");
      expect(await host.eval<string>(`return location.hash;`)).toBe("#/app/vouchers?type=journal");
      expect((await rows())[0]).toBe("Rent 900.00");
    }
  }, 60_000);

  it("a late save answer leaves the voucher started after it alone", async () => {
    await openVoucher("payment");
    // The first save's answer is on its way until the receipt after it has been started (the
    // standing 200 ms delay is taken off first: the first fault that matches a request acts).
    await double.control.clearFaults();
    await double.control.fault("GET /v1/**", { delayMs: 200 });
    await double.control.fault("POST /v1/vouchers", { delayMs: 60_000, times: 1 });
    await double.control.fault("POST /v1/vouchers", { delayMs: 200 });
    const since = await lastLogId();
    await typeKeys("rent{Return}100{Return}cash{Return}100{ctrl+a}");
    await until(`[...document.querySelectorAll("button")].some((b) => b.textContent.includes("Saving…"))`);
    await host.send("answer_next_message", { button: "Ok" });
    await typeKeys("{F6}");
    await until(`${title} === "Receipt Voucher" && ${focused} === "Ledger of row 1"`);
    await typeKeys("cash{Return}250{Return}");
    await until(`${focused} === "Ledger of row 2"`);
    expect(await double.control.hurry()).toBeGreaterThanOrEqual(1);
    await until(savedToast);
    const posts = await postsSince(since);
    expect(posts).toHaveLength(1);
    expect(await ledgerNames(posts[0].body)).toEqual(["Rent", "Cash"]);
    expect(await host.eval<string>(`return ${title};`)).toBe("Receipt Voucher");
    expect((await rows())[0]).toBe("Cash 250.00");
  }, 60_000);
});
