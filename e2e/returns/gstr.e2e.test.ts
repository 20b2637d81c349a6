// GSTR-1 and GSTR-3B in Chromium against the double, typed from the keyboard: the figures equal the
// double's answer, party sums are added in paise, invoices drill to their voucher, and Alt+E saves
// exactly the answer for the period shown, never the previous period's while the new one loads.
import { mkdir, readFile } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { reportSuite, shown } from "../reports/reportSession";
import { openByPalette } from "../reports/reportPages";
import { ReturnScreen } from "./returnPages";

const s = reportSuite();
const FROM = "2026-04-01";
const TO = "2026-11-30";
const paise = (t: string) => Math.round(Number(t) * 100);
const SHOTS = fileURLToPath(new URL("../../test-results/returns/", import.meta.url));
async function shot(page: import("playwright-core").Page, name: string) {
  await mkdir(SHOTS, { recursive: true });
  await page.screenshot({ path: `${SHOTS}${name}.png`, fullPage: true });
}

async function openWithPeriod(name: string, route: string) {
  const { page } = await s.open(name);
  const screen = await new ReturnScreen(page).waitUntilShown(name);
  const since = await s.lastLogId();
  await screen.typePeriod(FROM, TO);
  const asked = async () => (await s.requests(route, since)).find((e) => e.search === `from=${FROM}&to=${TO}`);
  await expect.poll(asked, { timeout: 15000 }).toBeTruthy();
  await expect.poll(async () => screen.exportButton().isEnabled(), { timeout: 15000 }).toBe(true);
  const answer = await s.answerTo((await asked())!);
  return { page, screen, answer };
}

async function savedText(download: import("playwright-core").Download): Promise<string> {
  return readFile((await download.path())!, "utf8");
}

describe("GSTR-1", () => {
  it("shows the double's totals and tabs, sums party groups in paise and drills to the invoice", async () => {
    const { page, screen, answer } = await openWithPeriod("GSTR-1", "/v1/reports/gstr-1");
    expect(await screen.card("Taxable")).toBe(shown(answer.totals.taxableValue));
    expect(await screen.card("CGST")).toBe(shown(answer.totals.cgst));
    expect(await screen.card("IGST")).toBe(shown(answer.totals.igst));
    expect(await screen.card("Invoices")).toBe(String(answer.totals.invoiceCount));

    const group = answer.b2b[0];
    const row = screen.party(group.partyName).first();
    const sum = group.invoices.reduce((t: number, i: { invoiceValue: string }) => t + paise(i.invoiceValue), 0);
    expect(await row.locator("[data-group-value]").innerText()).toBe(shown(sum / 100));
    expect(await row.innerText()).toContain(`${group.invoices.length} inv`);
    await row.click();
    await page.locator(`[data-invoice="${group.invoices[0].number}"]`).waitFor();
    await shot(page, "gstr1-b2b");

    await screen.tab("CDNR");
    expect(await page.locator("[data-invoice]").count()).toBe(0); // a new tab starts closed
    await screen.party(answer.cdnr[0].partyName).first().click();
    await expect.poll(() => page.locator("[data-invoice]").first().innerText()).toMatch(/Credit note/i);
    await screen.tab("B2CS");
    expect(await page.locator("[data-b2cs-row]").count()).toBe(answer.b2cs.length);
    expect(await page.locator("[data-b2cs-row]").first().innerText()).toContain(`${answer.b2cs[0].gstRatePct}%`);
    await screen.tab("HSN Summary");
    expect(await page.locator("[data-hsn-row]").count()).toBe(answer.hsnSummary.length);
    await screen.tab("B2CL");
    const large = answer.b2cl[0];
    // The voucher editor may move on once it has loaded: record where the router went.
    await screen.recordLocations();
    await page.locator(`[data-invoice="${large.number}"]`).click();
    expect(await screen.reached(new RegExp(`/app/vouchers/${large.voucherId}/edit`))).toContain(large.voucherId);
  });

  it("Alt+E in a date field saves the answer once, named by the period, and waits for a new period's answer", async () => {
    const { page, screen, answer } = await openWithPeriod("GSTR-1", "/v1/reports/gstr-1");
    const downloads: string[] = [];
    page.on("download", (d) => downloads.push(d.suggestedFilename()));
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("To date");
    const download = await screen.exportByKey();
    expect(download.suggestedFilename()).toBe(`gstr1-${FROM}-to-${TO}.json`);
    const text = await savedText(download);
    expect(text).toBe(JSON.stringify(answer, null, 2));
    const file = JSON.parse(text);
    expect(Object.keys(file)).toEqual(expect.arrayContaining(["totals", "b2b", "cdnr", "b2cl", "b2cs", "hsnSummary"]));
    for (const head of ["taxableValue", "cgst", "sgst", "igst", "cess"]) {
      expect(paise(file.totals[head])).toBe(file.hsnSummary.reduce((t: number, r: Record<string, string>) => t + paise(r[head]), 0));
    }
    expect(file.totals.invoiceCount).toBe(answer.totals.invoiceCount);
    // Proves nothing happened: a second download has had its chance to start.
    await page.waitForTimeout(500);
    expect(downloads).toHaveLength(1);

    // A new period answers slowly: the old figures stay, but they are not saved under the new name.
    await s.h.double.control.clearFaults();
    await s.h.double.control.fault("GET /v1/reports/gstr-1", { delayMs: 2500 });
    await screen.press("Shift+Tab");
    await screen.typePeriod("2026-05-01", TO);
    await expect.poll(() => screen.exportButton().isDisabled()).toBe(true);
    await screen.press("Alt+E");
    await expect.poll(() => screen.exportButton().isEnabled(), { timeout: 15000 }).toBe(true);
    expect(downloads).toHaveLength(1);
  });
});

describe("GSTR-3B", () => {
  it("lays out the sections and cards, agrees with GSTR-1 and saves the answer", async () => {
    const { page, screen, answer } = await openWithPeriod("GSTR-3B", "/v1/reports/gstr-3b");
    const o = answer.outwardSupplies;
    for (const [label, head] of [["Net IGST payable", "igst"], ["Net CGST payable", "cgst"], ["Net SGST payable", "sgst"], ["Net Cess payable", "cess"]]) {
      expect(await screen.card(label)).toBe(shown(answer.netTaxPayable[head]));
      expect(paise(answer.netTaxPayable[head])).toBe(Math.max(0, paise(o.taxable[head]) - paise(answer.itc.net[head])));
    }
    for (const title of ["3.1  Details of outward supplies", "4  Eligible ITC", "5  Net tax payable"]) {
      await page.locator(`[data-section="${title}"]`).waitFor();
    }
    expect(await page.locator('[data-section="4  Eligible ITC"]').innerText()).not.toContain("Taxable");
    await shot(page, "gstr3b");
    const asked = (await s.requests("/v1/reports/gstr-3b")).at(-1)!;
    const g1 = await s.answerTo({ ...asked, path: "/v1/reports/gstr-1" });
    expect(paise(o.taxable.taxableValue) + paise(o.zeroRated.taxableValue) + paise(o.nilExempt.taxableValue)).toBe(paise(g1.totals.taxableValue));

    const download = await screen.exportByKey();
    expect(download.suggestedFilename()).toBe(`gstr3b-${FROM}-to-${TO}.json`);
    expect(await savedText(download)).toBe(JSON.stringify(answer, null, 2));
  });

  it("shows zero-rated CGST as 0.00 whatever the server sends", async () => {
    const { page } = await s.h.openSignedIn();
    const body = {
      outwardSupplies: {
        taxable: { taxableValue: "100.00", igst: "1.00", cgst: "2.00", sgst: "3.00", cess: "4.00" },
        zeroRated: { taxableValue: "50.00", igst: "5.00", cgst: "99.00", sgst: "99.00", cess: "99.00" },
        nilExempt: { taxableValue: "7.00", igst: "99.00", cgst: "99.00", sgst: "99.00", cess: "99.00" },
      },
      itc: { available: { igst: "0", cgst: "0", sgst: "0", cess: "0" }, reversed: { igst: "0", cgst: "0", sgst: "0", cess: "0" }, net: { igst: "0", cgst: "0", sgst: "0", cess: "0" } },
      netTaxPayable: { igst: "1.00", cgst: "2.00", sgst: "3.00", cess: "4.00" },
    };
    await s.h.double.control.clearFaults();
    await s.h.double.control.fault("GET /v1/reports/gstr-3b", { status: 200, body: JSON.stringify(body), delayMs: 150 });
    await openByPalette(page, "GSTR-3B");
    const zero = page.locator('[data-row="(b) Outward zero-rated supplies"]');
    await zero.waitFor();
    expect((await zero.innerText()).replace(/\s+/g, " ").trim()).toBe("(b) Outward zero-rated supplies 50.00 5.00 0.00 0.00 0.00");
    const nil = await page.locator('[data-row="(c) Nil-rated / exempt"]').innerText();
    expect(nil.replace(/\s+/g, " ").trim()).toBe("(c) Nil-rated / exempt 7.00 0.00 0.00 0.00 0.00");
  });
});
