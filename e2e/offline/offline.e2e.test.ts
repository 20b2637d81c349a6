// The offline subsystem in Chromium against the API double, with the browser's
// network really switched off: the mirrors answer the entry screens' lists,
// a saved voucher is queued, and it goes out once when the network returns.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { launchChromium } from "../support/browser";
import { paymentVoucherBody } from "../support/seedOutbox";
import { serveDist, type StaticServer } from "../support/staticServer";
import { buildOfflineBundle } from "./buildBundle";

let outDir: string;
let double: RunningDouble;
let app: StaticServer;
let browser: Browser;
let context: BrowserContext;
let page: Page;
let demo: { email: string; password: string };

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), "qv-offline-page-"));
  double = await startDouble({ port: 0 });
  await buildOfflineBundle(outDir, double.url);
  [app, browser] = await Promise.all([serveDist(outDir), launchChromium()]);
  demo = (await double.control.seed()).demo;
});

afterAll(async () => {
  await browser?.close();
  await app?.close();
  await double?.close();
  rmSync(outDir, { recursive: true, force: true });
});

beforeEach(async () => {
  await double.control.reset();
  await context?.close();
  context = await browser.newContext();
  page = await context.newPage();
  await page.goto(app.url);
  await page.waitForSelector("body[data-ready=true]", { state: "attached" });
});

/** Signs in through the page's own client and starts the engine for the first company. */
async function signInAndStart(): Promise<string> {
  return page.evaluate(
    async ({ apiUrl, email, password }) => {
      const { companyId } = await window.qv.testing.signInThroughClient(apiUrl, email, password);
      await window.qv.offline.syncEngine.start(companyId);
      return companyId;
    },
    { apiUrl: double.url, ...demo },
  );
}

const voucherPosts = async () =>
  (await double.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");

describe("offline entry in the browser", () => {
  it("answers the lists from the mirrors, queues the voucher while the network is down, and sends it once on return", async () => {
    const companyId = await signInAndStart();
    const { body } = await paymentVoucherBody(double.url, demo.email, demo.password, "321.00");

    await context.setOffline(true);
    const offlineView = await page.evaluate(async (companyId) => {
      const { offline, QueryClient } = window.qv;
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
      const picker = await client.fetchQuery(offline.ledgerPickerQueryOptions(companyId, "cash"));
      const types = await client.fetchQuery(offline.voucherTypesQueryOptions(companyId));
      return {
        browserOnline: navigator.onLine,
        engineOnline: offline.syncEngine.getState().online,
        picker: picker.data.map((l) => l.name),
        pickerMeta: picker.meta,
        types: types.data.map((t) => t.baseType).sort(),
      };
    }, companyId);
    expect(offlineView.browserOnline).toBe(false);
    expect(offlineView.engineOnline).toBe(false);
    expect(offlineView.picker).toContain("Cash");
    expect(offlineView.picker.every((name) => /cash/i.test(name))).toBe(true);
    expect(offlineView.pickerMeta).toMatchObject({ page: 1, limit: 20 });
    expect(offlineView.types).toEqual(expect.arrayContaining(["payment", "receipt", "sales", "purchase"]));

    const saved = await page.evaluate(
      ({ companyId, body }) => window.qv.offline.syncEngine.enqueueVoucher(companyId, body, "Payment · ₹321.00"),
      { companyId, body },
    );
    expect(saved.status).toBe("queued");
    expect(await voucherPosts()).toEqual([]);
    expect(await page.evaluate(() => window.qv.offline.syncEngine.getState().pending)).toBe(1);

    await context.setOffline(false);
    await page.waitForFunction(() => window.qv.offline.syncEngine.getState().pending === 0, null, { timeout: 20_000 });
    const posts = await voucherPosts();
    expect(posts.map((p) => JSON.parse(p.body).clientId)).toEqual([saved.clientId]);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("qv.local.v1")!).outbox);
    expect(stored).toEqual([expect.objectContaining({ clientId: saved.clientId, status: "synced", serverId: expect.any(String) })]);
  });

  it("keeps serving the mirrors while the server is down but the browser counts itself online", async () => {
    const companyId = await signInAndStart();
    await double.control.down(true);
    const view = await page.evaluate(async () => {
      const { offline } = window.qv;
      const found = await offline.listLedgersWithFallback({ q: "cash", limit: 20, withBalances: true });
      return { online: navigator.onLine, names: found.data.map((l) => l.name) };
    });
    expect(view.online).toBe(true);
    expect(view.names).toContain("Cash");
    const refused = await page.evaluate(async () => {
      try {
        await window.qv.offline.listVoucherTypesWithFallback();
        return "answered";
      } catch (error) {
        return String(error);
      }
    });
    expect(refused).toBe("answered");
    expect(companyId).toBeTruthy();
  });
});
