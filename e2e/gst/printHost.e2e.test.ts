// The print page inside the desktop host under Xvfb: "Download PDF" goes
// through the native save dialog (answered by the test channel) and writes the
// server's bytes; a cancel writes nothing and says nothing; a failed write is
// reported. Ctrl+P prints the sheet to a PDF through the host's print handling.
import { execFile } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { startHost, untilInPage as until, type HostDriver } from "../host/hostDriver";
import { demoSession, openSignedIn } from "../support/hostSignIn";
import { apiSession, createInvoice, goodsLines, pdfBytes, type ApiSession } from "./invoiceFixtures";

const run = promisify(execFile);
const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));
const SHOTS = fileURLToPath(new URL("../../test-results/gst/", import.meta.url));

let double: RunningDouble;
let host: HostDriver | null = null;
let api: ApiSession;
let invoice: { id: string; number: string };
let out: string;

async function waitFor<T>(probe: () => Promise<T | null | undefined>, what: string, timeoutMs = 20000): Promise<T> {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

interface OpenDialog {
  kind: string;
  currentName?: string;
  filters?: Array<{ name: string; patterns: string[] }>;
}

const toasts = (kind: string) =>
  `[...document.querySelectorAll('[aria-live="polite"] [data-kind="${kind}"]')].map((t) => t.textContent.trim())`;

async function clickDownload(h: HostDriver): Promise<OpenDialog> {
  await until(h, `[...document.querySelectorAll("button")].some((b) => b.textContent.includes("Download PDF") && !b.disabled)`);
  await h.eval(`[...document.querySelectorAll("button")].find((b) => b.textContent.includes("Download PDF")).click(); return true;`);
  const dialog = await waitFor(async () => (await h.send<OpenDialog[]>("dialogs")).find((d) => d.kind === "save"), "the save dialog");
  // Let the dialog finish loading its folder before the test channel moves it elsewhere: GTK's path
  // bar aborts the process (gtkpathbar.c, set_button_image_get_info_cb) when its folder changes
  // while the icons of the previous one are still being looked up. A person never types that fast.
  await new Promise((r) => setTimeout(r, 1000));
  return dialog;
}

beforeAll(async () => {
  if (!existsSync(EXE)) return;
  double = await startDouble({ port: 0 });
  api = await apiSession(double.url);
  invoice = await createInvoice(api, { party: "Charminar Computers", roundOff: true, lines: goodsLines(3, true) });
  const session = await demoSession(double);
  out = mkdtempSync(join(tmpdir(), "qv-print-"));
  mkdirSync(SHOTS, { recursive: true });

  host = await startHost({ executable: EXE });
  await openSignedIn(host, session, `#/app/vouchers/${invoice.id}/print`);
  await until(host, `document.querySelector('[data-testid="tax-invoice"]')`, 30000);
}, 120_000);

afterAll(async () => {
  // A host that ended on its own took the reason with it: keep its last words in the log.
  if (host && !host.running) console.error(`the host ended during the tests:\n${host.stderr.slice(-4000)}`);
  await host?.stop();
  await double?.close();
  if (out) rmSync(out, { recursive: true, force: true });
});

describe.skipIf(!existsSync(EXE))("the print page in the desktop host", () => {
  it("saves the server's PDF through the native save dialog", async () => {
    const h = host!;
    await h.screenshot(join(SHOTS, "host-print-page.png"));
    const dialog = await clickDownload(h);
    const fileName = `${invoice.number.replace(/\//g, "-")}-original.pdf`;
    expect(dialog.currentName).toBe(fileName);
    expect(dialog.filters?.map((f) => f.name)).toEqual(["PDF file"]);
    const target = join(out, fileName);
    await h.send("respond_save", { path: target });
    await until(h, `${toasts("success")}.includes("PDF saved.")`);

    expect(readFileSync(target)).toEqual(await pdfBytes(api, invoice.id, "original"));
    await run("pdftoppm", ["-r", "50", "-png", "-singlefile", target, join(SHOTS, "host-downloaded")]);
    expect(existsSync(join(SHOTS, "host-downloaded.png"))).toBe(true);
  });

  it("writes nothing and says nothing when the dialog is cancelled", async () => {
    const h = host!;
    // The last save's toast is gone before this one starts.
    await until(h, `document.querySelectorAll('[aria-live="polite"] [data-kind]').length === 0`);
    const before = readdirSync(out);
    await clickDownload(h);
    await h.send("respond_save", { path: null });
    await until(h, `[...document.querySelectorAll("button")].some((b) => b.textContent.includes("Download PDF") && !b.disabled)`);
    // Proves nothing happened: a cancelled save has had its chance to write a file or show a toast.
    await new Promise((r) => setTimeout(r, 500));
    expect(await h.eval<number>(`return document.querySelectorAll('[aria-live="polite"] [data-kind]').length;`)).toBe(0);
    expect(readdirSync(out)).toEqual(before);
  });

  it("reports a write that fails", async () => {
    const h = host!;
    // A folder where no file can be made, not even by root.
    const target = "/proc/sys/invoice.pdf";
    await clickDownload(h);
    await h.send("respond_save", { path: target });
    await until(h, `${toasts("error")}.includes("Could not download the PDF.")`);
    expect(await h.eval<string[]>(`return ${toasts("success")};`)).toEqual([]);
    expect(existsSync(target)).toBe(false);
  });

  it("prints the sheet to an A4 PDF with Ctrl+P", async (ctx) => {
    const h = host!;
    const printed = join(out, "printed.pdf");
    try {
      await h.send("answer_next_print", { path: printed });
    } catch (error) {
      // The host's print handling comes with this control; a host built without it cannot print yet.
      if (/unknown op/.test(String(error))) return ctx.skip();
      throw error;
    }
    await run("xdotool", ["key", "ctrl+p"], { env: { ...process.env, DISPLAY: h.display } });
    // Complete once the PDF's end-of-file mark is written.
    await waitFor(async () => existsSync(printed) && readFileSync(printed).subarray(-64).includes("%%EOF"), "the printed PDF", 30000);

    const { stdout: info } = await run("pdfinfo", [printed]);
    const size = /Page size:\s+([\d.]+) x ([\d.]+)/.exec(info)!;
    expect([Math.round(Number(size[1])), Math.round(Number(size[2]))]).toEqual([595, 842]);
    const { stdout: text } = await run("pdftotext", ["-layout", printed, "-"]);
    expect(text).toContain("ORIGINAL FOR RECIPIENT");
    // The printed font's hyphen comes back from the PDF's text as a space, so the number is matched around it.
    expect(text).toMatch(new RegExp(invoice.number.split("-").map((part) => part.replace(/[/]/g, "\\/")).join("[- ]")));
    expect(text).toContain("Authorised Signatory");
    for (const shell of ["Download PDF", "Copy type", "Gateway", "Voucher Entry"]) expect(text).not.toContain(shell);
    await run("pdftoppm", ["-r", "60", "-png", printed, join(SHOTS, "host-printed")]);
  });
});
