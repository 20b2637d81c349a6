// The keyboard suite inside the desktop host: xdotool types into the real window at
// 40 ms a key while the double answers after 200 ms; nothing waits for the hits.
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { startHost, type HostDriver } from "../host/hostDriver";
import { storeDemoSession } from "../support/hostSignIn";

const run = promisify(execFile);
const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));

let double: RunningDouble;
let host: HostDriver;

/** Types a script into the host's window: plain text, and {Key} tokens in X key names ("{Return}", "{ctrl+a}"). */
async function typeKeys(script: string): Promise<void> {
  const env = { ...process.env, DISPLAY: host.display };
  for (const part of script.split(/(\{[^}]+\})/).filter(Boolean)) {
    if (part.startsWith("{")) await run("xdotool", ["key", "--delay", "40", part.slice(1, -1)], { env });
    else await run("xdotool", ["type", "--delay", "40", part], { env });
    await new Promise((r) => setTimeout(r, 40));
  }
}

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
  await host.eval(`location.hash = "#/app/vouchers?type=${type}"; setTimeout(() => location.reload(), 0); return true;`);
  await new Promise((r) => setTimeout(r, 400));
  await host.send("wait_load");
  await until(`[...document.querySelectorAll("button")].some((b) => /Save voucher/.test(b.textContent) && !b.disabled)`, 60000);
  await until(`${focused} === "Ledger of row 1"`);
}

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
    await new Promise((r) => setTimeout(r, 500));
    expect(await host.eval<string>(`return document.querySelector("main h1").textContent;`)).toBe("Payment Voucher");
    await host.send("answer_next_message", { button: "Cancel" });
    await typeKeys("{Escape}");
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
});
