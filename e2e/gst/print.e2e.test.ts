// The tax invoice print page in Chromium against the API double: the three
// copies, intra- and inter-state columns, the e-invoice block with a QR code
// that zbarimg reads, the PDF download and its failures, the keys, and the
// sheet printed on A4 with nothing of the shell on the paper.
import { execFile } from "node:child_process";
import { readFile, readdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { promisify } from "node:util";
import { beforeEach, describe, expect, it } from "vitest";
import { call } from "../../double/test-client";
import { harnessForFile } from "../support/fileHarness";
import { DEMO, type RunningDouble } from "../support/harness";
import { screenshotFolder } from "../support/screenshots";
import { InvoicePrintScreen } from "./invoicePrintPage";
import {
  apiSession,
  cancelEinvoice,
  createInvoice,
  createUnregisteredParty,
  generateEinvoice,
  generateEway,
  goodsLines,
  patchCompany,
  printData,
  type ApiSession,
} from "./invoiceFixtures";
import { zbarDecodeFile } from "./zbar";

const run = promisify(execFile);
const NOT_REACHABLE = "The Quorvantix API is not reachable. The PDF was not downloaded.";

const h = harnessForFile();
const SHOTS = screenshotFolder("gst");
let api: ApiSession;

beforeEach(async () => {
  api = await apiSession(h().apiUrl);
});

/** Every answer of the double comes 150–250 ms late, as from a real server. */
async function lateAnswers(): Promise<void> {
  await h().double.control.fault("/v1/**", { delayMs: 150 + Math.floor(Math.random() * 100) });
}

async function openPrint(voucherId: string, options: { theme?: "light" | "dark" } = {}) {
  const session = await h().openSignedIn(DEMO, { theme: options.theme, viewport: { width: 1366, height: 900 } });
  const screen = await InvoicePrintScreen.openFrom(session.gateway, voucherId);
  return { ...session, screen };
}

async function pdfRequests(since = 0) {
  return (await h().double.control.log(since)).filter((e) => e.method === "GET" && /^\/v1\/vouchers\/[^/]+\/pdf$/.test(e.path));
}

describe("the tax invoice print page", () => {
  it("shows each copy's header and downloads the chosen copy as the server's PDF", async () => {
    const inv = await createInvoice(api, { party: "Charminar Computers", roundOff: true, lines: goodsLines(2, true) });
    await lateAnswers();
    const { page, screen } = await openPrint(inv.id);
    await page.getByText("Loading invoice…").waitFor();
    expect(await screen.downloadButton().isDisabled()).toBe(true);
    await screen.waitForSheet();

    expect(await screen.copyHeader()).toBe("ORIGINAL FOR RECIPIENT");
    expect(await screen.lineCaptions()).toEqual(["#", "Description", "HSN/SAC", "Qty", "Rate", "Taxable", "CGST", "SGST", "Amount"]);
    const text = await screen.sheetText();
    for (const part of [
      "TAX INVOICE",
      "Kaveri Traders Pvt Ltd",
      "GSTIN: 27AAKCK4821M1Z4",
      `Invoice No ${inv.number}`,
      "Date 20-11-2026",
      "Reverse charge No",
      "GSTIN: 27TDXPZ3544P1ZO",
      "Maharashtra (27) Intra-state (CGST + SGST)",
      "Bank: HDFC Bank, Pune",
      "IFSC: HDFC0001234",
      "TERMS & CONDITIONS Goods once sold will not be taken back. Interest at 18% p.a.",
      "Authorised Signatory",
    ]) {
      expect(text).toContain(part);
    }
    expect(text).not.toContain("e-Invoice");
    expect(await screen.totals()).toMatch(/Cess 10\.00 Round off 0\.50 Grand total 3,639\.00/);
    await page.screenshot({ path: join(SHOTS, "print-page-original.png"), fullPage: true });

    await screen.chooseCopy("Triplicate");
    expect(await screen.copyHeader()).toBe("TRIPLICATE FOR SUPPLIER");
    await screen.chooseCopy("Duplicate");
    expect(await screen.copyHeader()).toBe("DUPLICATE FOR TRANSPORTER");

    const since = await h().lastLogId();
    const download = page.waitForEvent("download");
    await screen.clickDownload();
    await page.getByRole("button", { name: "Preparing…" }).waitFor();
    const file = await download;
    expect(file.suggestedFilename()).toBe(`${inv.number.replace(/\//g, "-")}-duplicate.pdf`);
    expect((await readFile(await file.path())).subarray(0, 5).toString()).toBe("%PDF-");
    expect(await screen.toast("success")).toBe("PDF saved.");
    const asked = await pdfRequests(since);
    expect(asked.map((e) => e.query)).toEqual([{ copy: "duplicate" }]);
    await page.getByRole("button", { name: "Download PDF" }).waitFor();
  });

  it("prints an inter-state invoice with its e-invoice block, e-way bill and a QR code that reads back", async () => {
    const inv = await createInvoice(api, { party: "Everest Power Systems", lines: goodsLines(2) });
    await generateEinvoice(api, inv.id);
    await generateEway(api, inv.id, {});
    const data = await printData(api, inv.id);
    const { page, screen } = await openPrint(inv.id);
    await screen.waitForSheet();

    expect(await screen.lineCaptions()).toEqual(["#", "Description", "HSN/SAC", "Qty", "Rate", "Taxable", "IGST", "Amount"]);
    const text = await screen.sheetText();
    expect(text).toContain("Karnataka (29) Inter-state (IGST)");
    expect(text).toMatch(/IGST\s*Amount/);
    const block = (await page.getByTestId("einvoice-block").innerText()).replace(/\s+/g, " ");
    const d = (iso: string) => iso.slice(0, 10).split("-").reverse().join("-");
    expect(block).toContain(`IRN: ${data.einvoice.irn}`);
    expect(block).toContain(`Ack No: ${data.einvoice.ackNo}`);
    expect(block).toContain(`Ack Date: ${d(data.einvoice.ackDate)}`);
    expect(block).toContain(`e-Way Bill: ${data.eway.ewbNo} · valid upto ${d(data.eway.ewbValidUpto)}`);
    // The first line's IGST cell carries the rate in small type.
    expect(await page.getByTestId("invoice-lines").locator("tbody tr").first().locator("td").nth(6).innerText()).toMatch(/18\.00%$/);

    const qr = page.getByRole("img", { name: "e-Invoice QR code" });
    expect(await qr.boundingBox()).toMatchObject({ width: 110, height: 110 });
    const shot = join(SHOTS, "einvoice-qr.png");
    await qr.screenshot({ path: shot });
    const decoded = await zbarDecodeFile(shot);
    expect(decoded?.toString("utf8")).toBe(data.einvoice.signedQr);
    await page.screenshot({ path: join(SHOTS, "print-page-einvoice.png"), fullPage: true });

    await cancelEinvoice(api, inv.id);
    await page.reload();
    await screen.waitForSheet();
    const cancelled = page.getByTestId("einvoice-block").getByText("CANCELLED", { exact: true });
    expect(await cancelled.evaluate((el) => getComputedStyle(el).color)).toBe("rgb(220, 38, 38)");
  });

  it("bills a cash sale and an unregistered party, with a branch-only bank and blank terms", async () => {
    await patchCompany(api, {
      bankDetails: { bankName: null, accountNumber: null, ifsc: null, branch: "Fort", upiId: null },
      invoiceTerms: "  \n\n   ",
    });
    await createUnregisteredParty(api, "Nashik Hardware Store");
    const cash = await createInvoice(api, { party: "Walk-in Customer", lines: goodsLines(1) });
    const unregistered = await createInvoice(api, { party: "Nashik Hardware Store", lines: goodsLines(1) });

    const { page, screen } = await openPrint(cash.id);
    await screen.waitForSheet();
    expect((await page.getByTestId("bill-to").innerText()).replace(/\s+/g, " ").trim()).toBe("BILL TO Cash / walk-in");
    expect((await page.getByTestId("pay-to").innerText()).trim()).toBe("PAY TO");
    expect(await page.getByTestId("terms").count()).toBe(0);
    expect(await screen.totals()).not.toMatch(/Cess|Round off/);

    await InvoicePrintScreen.openFrom({ page } as never, unregistered.id);
    await page.getByText("Nashik Hardware Store").waitFor();
    const billTo = (await page.getByTestId("bill-to").innerText()).replace(/\s+/g, " ");
    expect(billTo).toBe("BILL TO Nashik Hardware Store Shop 3, Station Road Nashik, Maharashtra, 422001 Unregistered");
  });

  it("names the file itself, refuses what is not a PDF and tells each failure apart", async () => {
    const inv = await createInvoice(api, { party: "Charminar Computers", lines: goodsLines(1) });
    const { page, screen } = await openPrint(inv.id);
    await screen.waitForSheet();
    const route = `GET /v1/vouchers/${inv.id}/pdf`;
    const downloads: string[] = [];
    page.on("download", (d) => downloads.push(d.suggestedFilename()));

    // A PDF without a Content-Disposition: the invoice number, its slashes made dashes.
    await h().double.control.fault(route, { status: 200, body: "%PDF-1.4\n%%EOF\n", contentType: "application/pdf", delayMs: 200, times: 1 });
    await screen.clickDownload();
    expect(await screen.toast("success")).toBe("PDF saved.");
    await expect.poll(() => downloads).toEqual([`${inv.number.replace(/\//g, "-")}.pdf`]);

    const cases: Array<[string, Parameters<RunningDouble["control"]["fault"]>[1], string]> = [
      ["a refusal", { status: 503, code: "SERVICE_UNAVAILABLE", message: "The PDF service is busy. Try again shortly." }, "The PDF service is busy. Try again shortly."],
      ["a dropped connection", { drop: true }, NOT_REACHABLE],
      ["an answer that is not a PDF", { status: 200, body: "<html>proxy error</html>", contentType: "text/html" }, "Could not download the PDF."],
    ];
    await h().double.control.down(true, "503");
    const busy = (await call(h().apiUrl, "GET", `/v1/vouchers/${inv.id}/pdf`)).json.error.message as string;
    await h().double.control.down(false);
    for (const [, spec, message] of cases) {
      // Until cleared: the browser quietly repeats a GET whose kept-alive connection was dropped.
      await h().double.control.fault(route, { ...spec, delayMs: 200 });
      await screen.clickDownload();
      await screen.waitForToast("error", message);
      await h().double.control.clearFaults();
      await page.getByRole("button", { name: "Download PDF" }).waitFor();
    }
    // The whole server answering 503: its own message.
    await h().double.control.down(true, "503");
    await screen.clickDownload();
    await screen.waitForToast("error", busy);
    await h().double.control.down(false);
    expect(downloads).toHaveLength(1);
    expect(await page.locator('[aria-live="polite"] [data-kind="success"]').count()).toBeLessThanOrEqual(1);
  });

  it("shows a failed load with Retry, and the sheet once the server answers", async () => {
    const inv = await createInvoice(api, { party: "Charminar Computers", lines: goodsLines(1) });
    await h().double.control.fault(`GET /v1/vouchers/${inv.id}/print`, { status: 500, code: "INTERNAL", message: "boom", delayMs: 150 });
    const { screen } = await openPrint(inv.id);
    expect(await screen.loadError()).toBe("Could not load this invoice. boomRetry");
    expect(await screen.downloadButton().isDisabled()).toBe(true);
    await h().double.control.clearFaults();
    await screen.page.getByRole("button", { name: "Retry" }).click();
    await screen.waitForSheet();
    expect(await screen.downloadButton().isDisabled()).toBe(false);
  });

  it("prints with Ctrl+P from anywhere and goes back with Escape outside fields", async () => {
    const inv = await createInvoice(api, { party: "Charminar Computers", lines: goodsLines(1) });
    await lateAnswers();
    const { page, screen } = await openPrint(inv.id);
    await screen.waitForSheet();
    await screen.countPrints();

    await page.keyboard.press("Control+p");
    expect(await screen.prints()).toBe(1);
    await screen.copySelect().click();
    await page.keyboard.press("Escape"); // closes the select's list; a field keeps Escape for itself
    await page.keyboard.press("Control+p");
    expect(await screen.prints()).toBe(2);
    expect(await screen.location()).toBe(`#/app/vouchers/${inv.id}/print`);
    await screen.clickPrint();
    expect(await screen.prints()).toBe(3);

    await page.keyboard.press("Escape"); // the focus is on the Print button: outside any field
    await page.waitForFunction(() => location.hash === "#/app");
    // Back again: the print rules left with the page.
    expect(await page.evaluate(() => [...document.querySelectorAll("style")].some((s) => s.textContent?.includes("size: A4")))).toBe(false);
  });
});

describe("the printed sheet", () => {
  it("prints only the sheet on A4, rows kept whole across pages", async () => {
    const inv = await createInvoice(api, { party: "Everest Power Systems", lines: goodsLines(60) });
    await generateEinvoice(api, inv.id);
    const { page, screen } = await openPrint(inv.id, { theme: "dark" });
    await screen.waitForSheet();
    await page.screenshot({ path: join(SHOTS, "print-page-dark.png") });
    await page.emulateMedia({ media: "print" });
    const pdfPath = join(SHOTS, "printed.pdf");
    await writeFile(pdfPath, await page.pdf({ preferCSSPageSize: true }));

    const { stdout: info } = await run("pdfinfo", [pdfPath]);
    const size = /Page size:\s+([\d.]+) x ([\d.]+)/.exec(info)!;
    expect([Math.round(Number(size[1])), Math.round(Number(size[2]))]).toEqual([595, 842]);
    const pageCount = Number(/Pages:\s+(\d+)/.exec(info)![1]);
    expect(pageCount).toBeGreaterThanOrEqual(2);

    const pages: string[] = [];
    for (let p = 1; p <= pageCount; p++) {
      const { stdout } = await run("pdftotext", ["-layout", "-f", String(p), "-l", String(p), pdfPath, "-"]);
      pages.push(stdout);
    }
    const all = pages.join("\n");
    for (const shell of ["Download PDF", "Copy type", "Search…", "Gateway", "Voucher Entry", "Kaveri Traders Pvt Ltd ▾", "F1"]) {
      expect(all).not.toContain(shell);
    }
    expect(all).toContain("ORIGINAL FOR RECIPIENT");
    expect(all).toContain("Authorised Signatory");
    // Every line prints once, its description and amount on one text line of one page.
    const data = await printData(api, inv.id);
    for (const line of data.lines as Array<{ description: string; amount: string }>) {
      const holders = pages.filter((t) => t.includes(line.description));
      expect(holders, line.description).toHaveLength(1);
      const row = holders[0].split("\n").find((l) => l.includes(line.description))!;
      expect(row).toContain(Number(line.amount).toLocaleString("en-IN", { minimumFractionDigits: 2 }));
    }

    await run("pdftoppm", ["-r", "60", "-png", pdfPath, join(SHOTS, "printed")]);
    expect((await readdir(SHOTS)).filter((f) => /^printed-\d+\.png$/.test(f)).length).toBe(pageCount);
  });
});
