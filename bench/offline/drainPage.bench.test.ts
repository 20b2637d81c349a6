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
import { reportDrain } from "./figures";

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
      const figures = await page.evaluate((args) => window.qv.testing.measureDrainInPage(args), {
        apiUrl: double.url,
        ...demo,
        body,
      });
      reportDrain(
        "Draining 1,000 queued vouchers from a Chromium page to the API double",
        figures,
        [["push, browser-storage store", figures.drain]],
      );
    } finally {
      await browser.close();
      await app.close();
    }
  } finally {
    await double.close();
    rmSync(outDir, { recursive: true, force: true });
  }
});
