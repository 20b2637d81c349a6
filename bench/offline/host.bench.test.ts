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
import { startHost, type HostDriver } from "../../e2e/host/hostDriver";
import { paymentVoucherBody } from "../../e2e/support/seedOutbox";
import { buildOfflineBundle } from "../../e2e/offline/buildBundle";
import {
  joinMarks,
  median,
  reportDrain,
  reportMirror,
  reportSingle,
  type CommandMarks,
  type SingleFigures,
  type TimedStatements,
} from "./figures";
import {
  SINGLE_KINDS,
  noSingleSamples,
  type DrainFigures,
  type MirrorFigures,
  type SingleBlock,
  heldStatement,
  syntheticLedgers,
} from "../../testing/offline/measure";
import { LEDGER_UPSERT } from "@/offline/sqliteStore";

const executable = process.env.QV_HOST_EXE ?? resolve(process.cwd(), "build", "quorvantix-test");

/** Runs `work` against the host's page with the offline bundle loaded (no server). */
async function withOfflinePage(name: string, work: (host: HostDriver) => Promise<void>): Promise<void> {
  const outDir = mkdtempSync(join(tmpdir(), `qv-offline-${name}-`));
  const bundle = await buildOfflineBundle(outDir, "http://127.0.0.1:1");
  const host = await startHost({ executable });
  try {
    await host.eval(`${bundle.script}\nreturn true;`);
    await work(host);
  } finally {
    await host.stop();
    rmSync(outDir, { recursive: true, force: true });
  }
}

it.skipIf(!existsSync(executable))("mirrors and searches 10,000 ledgers inside the host", async () => {
  await withOfflinePage("hostbench", async (host) => {
    const figures = await host.send<MirrorFigures>(
      "eval",
      { script: "return await window.qv.testing.measureMirror(10000);" },
      600_000,
    );
    reportMirror("Offline mirror inside the desktop host (real bridge, real SQL plugin)", figures);
  });
});

it.skipIf(!existsSync(executable))("upserts one ledger at a time inside the host, beside its floors", async () => {
  await withOfflinePage("hostsingle", async (host) => {
    await host.send("eval", { script: "return await window.qv.testing.prepareSingleUpserts(10000);" }, 600_000);
    const time = async (query: string, rows: unknown[][], gap: number) =>
      host.send<TimedStatements>("time_statement", { query, rows, gap_us: gap }, 600_000);
    let heldRows = await holdAsLongAsTheUpsert(time);
    // Small blocks of each piece in turn, so that a busy machine weighs on all
    // alike: in the page, the upsert and its floors; then, in process on a
    // connection of its own to the same database, the same statement on other
    // ids, one every upsert's time (a pool connection idles that long between
    // the page's commands), and the held command's statement. The host marks
    // each command's way through it (the test executable's command marks),
    // read back after each block.
    const figures: SingleFigures = {
      clock: "",
      ...noSingleSamples(),
      paced: [],
      hot: [],
      heldPaced: [],
      path: [],
      pacedMarks: [],
    };
    const count = 2000;
    const block = 50;
    await host.send("log_commands", { on: false });
    await host.send("command_marks", { on: true });
    for (let from = 0; from < count; from += block) {
      const part = await host.send<SingleBlock>(
        "eval",
        {
          script: `return await window.qv.testing.measureSingleBlock("plugin:app|version", ${from}, ${block}, ${heldRows});`,
        },
        600_000,
      );
      figures.path.push(...joinMarks(part.sent, await host.send<CommandMarks[]>("command_marks")));
      const gapUs = Math.round((part.upsert.reduce((a, b) => a + b, 0) / part.upsert.length) * 1000);
      const paced = await time(part.statement, part.floorRows, gapUs);
      const hot = await time(
        part.statement,
        part.floorRows.map((row) => row.map((value) => String(value).replace(/single-floor/g, "single-hot"))),
        0,
      );
      const held = await time(part.heldStatement, part.floorRows, gapUs);
      figures.clock = part.clock;
      for (const kind of SINGLE_KINDS) figures[kind].push(...part[kind]);
      figures.paced.push(...paced.times.map((us) => us / 1000));
      figures.pacedMarks.push(...paced.marks.map((m) => m.at));
      figures.hot.push(...hot.times.map((us) => us / 1000));
      figures.heldPaced.push(...held.times.map((us) => us / 1000));
      // The counting statement's speed drifts with the machine's load: kept
      // as long as the upsert's statement of the same block.
      heldRows = Math.max(1, Math.round(heldRows * Math.sqrt(median(paced.times) / median(held.times))));
    }
    await host.send("command_marks", { on: false });
    await host.send("log_commands", { on: true });
    reportSingle("One ledger upserted through the store inside the desktop host", figures);
  });
});

/**
 * The count at which the held command's statement takes, in process, as long
 * as the upsert's statement: both timed on the host's own connection, paced
 * as the page sends them, the count found between two trial lengths.
 */
async function holdAsLongAsTheUpsert(
  time: (query: string, rows: unknown[][], gap: number) => Promise<TimedStatements>,
): Promise<number> {
  const rows = syntheticLedgers(100, "single-calibration").map((ledger) => ["single-calibration", JSON.stringify(ledger)]);
  const p50 = async (query: string) => median((await time(query, rows, 500)).times);
  const upsert = await p50(LEDGER_UPSERT);
  const [short, long] = [100, 400];
  const [a, b] = [await p50(heldStatement(short)), await p50(heldStatement(long))];
  return Math.max(1, Math.round(short + ((upsert - a) * (long - short)) / Math.max(1e-3, b - a)));
}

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
