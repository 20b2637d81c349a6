// @vitest-environment node
// The SQLite mirror inside the desktop host, through the real bridge and the
// real SQL plugin: pulls of 10,000 ledgers through the store beside one
// single-row statement per record, and the offline search over the 10,000
// mirrored ledgers (every word against the selective words); a single upsert
// through the store against a bridge command that does nothing (the
// transport's floor), beside the floors it is made of; then a drain of 1,000 queued vouchers to the API double
// against a bare loop of the same POSTs from the host's page (the floor).
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { it } from "vitest";
import { startDouble } from "../../double/server";
import { startHost } from "../../e2e/host/hostDriver";
import { paymentVoucherBody } from "../../e2e/support/seedOutbox";
import { buildOfflineBundle } from "../../e2e/offline/buildBundle";
import { reportDrain, reportMirror, reportSingle } from "./figures";
import type { DrainFigures, MirrorFigures, SingleFigures } from "../../testing/offline/measure";

const executable = process.env.QV_HOST_EXE ?? resolve(process.cwd(), "build", "quorvantix-test");

it.skipIf(!existsSync(executable))("mirrors and searches 10,000 ledgers inside the host", async () => {
  const outDir = mkdtempSync(join(tmpdir(), "qv-offline-hostbench-"));
  const bundle = await buildOfflineBundle(outDir, "http://127.0.0.1:1");
  const host = await startHost({ executable });
  try {
    await host.eval(`${bundle.script}\nreturn true;`);
    const figures = await host.send<MirrorFigures>(
      "eval",
      { script: "return await window.qv.testing.measureMirror(10000);" },
      600_000,
    );
    reportMirror("Offline mirror inside the desktop host (real bridge, real SQL plugin)", figures);
  } finally {
    await host.stop();
    rmSync(outDir, { recursive: true, force: true });
  }
});

it.skipIf(!existsSync(executable))("upserts one ledger at a time inside the host, beside its floors", async () => {
  const outDir = mkdtempSync(join(tmpdir(), "qv-offline-hostsingle-"));
  const bundle = await buildOfflineBundle(outDir, "http://127.0.0.1:1");
  const host = await startHost({ executable });
  try {
    await host.eval(`${bundle.script}\nreturn true;`);
    const single = await host.send<SingleFigures>(
      "eval",
      { script: 'return await window.qv.testing.measureSingleUpserts("plugin:app|version", 2000);' },
      600_000,
    );
    // The statement alone, in process on a connection of its own to the same
    // database: paced as the page sends it (a connection idles between the
    // page's commands), and back to back.
    const gapUs = Math.round((single.upsert.total / single.count) * 1000);
    const time = (rows: unknown[][], gap: number) =>
      host.send<number[]>("time_statement", { query: single.statement, rows, gap_us: gap }, 600_000);
    const paced = await time(single.floorRows, gapUs);
    const hot = await time(
      single.floorRows.map((row) => row.map((value) => String(value).replace(/single-floor/g, "single-hot"))),
      0,
    );
    reportSingle("One ledger upserted through the store inside the desktop host", single, { paced, hot, gapUs });
  } finally {
    await host.stop();
    rmSync(outDir, { recursive: true, force: true });
  }
});

it.skipIf(!existsSync(executable))("drains 1,000 queued vouchers from the host's page", async () => {
  const outDir = mkdtempSync(join(tmpdir(), "qv-offline-hostdrain-"));
  const double = await startDouble({ port: 0 });
  const host = await startHost({ executable });
  try {
    const bundle = await buildOfflineBundle(outDir, double.url);
    await host.eval(`${bundle.script}\nreturn true;`);
    const demo = (await double.control.seed()).demo;
    const { body } = await paymentVoucherBody(double.url, demo.email, demo.password, "10.00");
    const args = JSON.stringify({ apiUrl: double.url, email: demo.email, password: demo.password, body });
    const figures = await host.send<DrainFigures>(
      "eval",
      { script: `return await window.qv.testing.measureDrainInPage(${args});` },
      900_000,
    );
    reportDrain(
      "Draining 1,000 queued vouchers from the host's page (SQLite store, real bridge) to the API double",
      figures,
      [["push, SQLite store", figures.drain]],
    );
  } finally {
    await host.stop();
    await double.close();
    rmSync(outDir, { recursive: true, force: true });
  }
});
