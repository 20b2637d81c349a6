// @vitest-environment node
// Draining 1,000 queued vouchers from a page in Chromium (browser-storage store)
// to the API double on loopback, against a bare loop of the same POSTs from the
// same page (the floor). Goal: at least 0.7x the floor.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { it } from "vitest";
import { startDouble } from "../../double/server";
import { buildOfflineBundle } from "../../e2e/offline/buildBundle";
import { launchChromium } from "../../e2e/support/browser";
import { paymentVoucherBody } from "../../e2e/support/seedOutbox";
import { serveDist } from "../../e2e/support/staticServer";
import { report } from "./figures";

it("drains 1,000 queued vouchers from a Chromium page", async () => {
  const outDir = mkdtempSync(join(tmpdir(), "qv-offline-drainpage-"));
  const double = await startDouble({ port: 0 });
  try {
    await buildOfflineBundle(outDir, double.url);
    const app = await serveDist(outDir);
    const browser = await launchChromium();
    try {
      const demo = (await double.control.seed()).demo;
      const { body } = await paymentVoucherBody(double.url, demo.email, demo.password, "10.00");
      const page = await browser.newPage();
      await page.goto(app.url);
      await page.waitForSelector("body[data-ready=true]", { state: "attached" });
      const figures = await page.evaluate(
        async ({ apiUrl, email, password, body }) => {
          const COUNT = 1000;
          const { api, offline } = window.qv;
          api.localSettings.setApiUrl(apiUrl);
          const tokens = await api.authApi.login(email, password);
          if (api.requiresTenantSelection(tokens)) throw new Error("firm choice");
          api.localSettings.setTokens(tokens.accessToken, tokens.refreshToken);
          const companyId = (await api.authApi.me()).companies[0].id;
          api.localSettings.setCompanyId(companyId);

          const post = () =>
            fetch(`${apiUrl}/v1/vouchers`, {
              method: "POST",
              headers: {
                "Content-Type": "application/json",
                Authorization: `Bearer ${tokens.accessToken}`,
                "X-Company-Id": companyId,
              },
              body: JSON.stringify({ ...body, clientId: crypto.randomUUID() }),
            }).then((answer) => answer.json());
          const floorLoop = async () => {
            const t = performance.now();
            for (let i = 0; i < COUNT; i++) await post();
            return performance.now() - t;
          };
          for (let i = 0; i < 200; i++) await post(); // warm-up of both sides
          const floorBefore = await floorLoop();

          let reachable = false;
          const engine = new offline.SyncEngine({ events: () => null, networkAvailable: () => reachable });
          await engine.start(companyId);
          for (let i = 0; i < COUNT; i++) await engine.enqueueVoucher(companyId, body, `Drain ${i}`);
          reachable = true;
          const t = performance.now();
          await engine.push();
          const drain = performance.now() - t;
          engine.stop();
          const left = await offline.localStore().pendingCount(companyId);
          const floorAfter = await floorLoop();
          return { floorBefore, floorAfter, drain, left, count: COUNT };
        },
        { apiUrl: double.url, ...demo, body },
      );
      if (figures.left !== 0) throw new Error(`${figures.left} records were not sent`);
      const rate = (ms: number) => (figures.count / ms) * 1000;
      const floor = (figures.floorBefore + figures.floorAfter) / 2;
      report("Draining 1,000 queued vouchers from a Chromium page to the API double", [
        ["bare loop of POSTs from the page (floor, mean of before and after)", `${rate(floor).toFixed(0)} vouchers/s`],
        ["  before / after", `${rate(figures.floorBefore).toFixed(0)} / ${rate(figures.floorAfter).toFixed(0)} vouchers/s`],
        ["push, browser-storage store", `${rate(figures.drain).toFixed(0)} vouchers/s`],
        ["  ratio to the floor (goal >= 0.7)", `${(floor / figures.drain).toFixed(2)}x`],
      ]);
    } finally {
      await browser.close();
      await app.close();
    }
  } finally {
    await double.close();
    rmSync(outDir, { recursive: true, force: true });
  }
});
