// Draining 1,000 queued vouchers to the API double on loopback, against a bare
// loop of the same POSTs (one at a time, awaited: the floor). Run with the
// SQLite store over the bridge stand-in (as in the desktop host) and with the
// browser-storage store (as in a plain browser). Goal: at least 0.7x the floor.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, it } from "vitest";
import { BrowserStore } from "@/offline/browserStore";
import { SqliteStore } from "@/offline/sqliteStore";
import { createSqliteBridge } from "@/offline/testing/sqliteBridge";
import { paymentBodies, signInThroughClient } from "@/offline/testing/session";
import { startDouble, type RunningDouble } from "../../double/server";
import { reportDrain } from "./figures";
import { drainOutbox, drainWithEngines, postLoop, type DrainTarget } from "../../testing/offline/measure";

const COUNT = 1_000;
let double: RunningDouble;
let target: DrainTarget;

beforeAll(async () => {
  double = await startDouble({ port: 0 });
  const seed = await double.control.seed();
  const signedIn = await signInThroughClient(double.url, seed.demo.email, seed.demo.password);
  const payment = await paymentBodies();
  target = { apiUrl: double.url, ...signedIn, body: (i) => payment("10.00", `Drain ${i}`) };
});

afterAll(async () => {
  await double.close();
});

it("drains 1,000 queued vouchers", async () => {
  const standIn = createSqliteBridge();
  window.hostBridge = standIn.bridge;
  await postLoop(target, 200); // warm-up of both sides
  const floorBefore = await postLoop(target, COUNT);
  const sqliteMs = await drainOutbox(target, COUNT, new SqliteStore());
  const floorAfter = await postLoop(target, COUNT);
  const browserMs = await drainOutbox(target, COUNT, new BrowserStore(window.localStorage));
  delete window.hostBridge;
  standIn.close();

  reportDrain(
    "Draining 1,000 queued vouchers to the API double on loopback",
    { count: COUNT, floorBefore, floorAfter },
    [
      ["push, SQLite store over the bridge stand-in", sqliteMs],
      ["push, browser-storage store", browserMs],
    ],
    "bare loop of POSTs (floor, mean of a run before and after)",
  );
});

/** Posts per client id in the double's log since `since`; the count of ids posted more than once. */
async function duplicatesSince(since: number): Promise<{ posts: number; duplicates: number }> {
  const counts = new Map<string, number>();
  let posts = 0;
  for (const entry of await double.control.log(since)) {
    if (entry.method !== "POST" || entry.path !== "/v1/vouchers") continue;
    posts += 1;
    const id = String(JSON.parse(entry.body).clientId);
    counts.set(id, (counts.get(id) ?? 0) + 1);
  }
  return { posts, duplicates: [...counts.values()].filter((n) => n > 1).length };
}

it("drains 1,000 queued vouchers with one engine and with two engines on one cache database", async () => {
  // Off, so that a record sent twice would make a second voucher and show in the count.
  await double.control.dedupe(false);
  const dir = mkdtempSync(join(tmpdir(), "qv-drain-"));
  const open = (name: string) => {
    const one = createSqliteBridge(join(dir, `${name}.db`));
    const two = createSqliteBridge(join(dir, `${name}.db`));
    const store = (bridge: typeof one) => {
      window.hostBridge = bridge.bridge;
      const made = new SqliteStore();
      return made.ready().then(() => made);
    };
    return { bridges: [one, two], stores: () => Promise.all([store(one), store(two)]) };
  };
  const single = open("single");
  const shared = open("shared");
  try {
    window.hostBridge = single.bridges[0].bridge;
    await postLoop(target, 200);
    const floorBefore = await postLoop(target, COUNT);
    const mark1 = (await double.control.log()).at(-1)?.id ?? 0;
    const oneMs = await drainWithEngines(target, COUNT, [(await single.stores())[0]]);
    const one = await duplicatesSince(mark1);
    const mark2 = (await double.control.log()).at(-1)?.id ?? 0;
    const twoMs = await drainWithEngines(target, COUNT, await shared.stores());
    const two = await duplicatesSince(mark2);
    const floorAfter = await postLoop(target, COUNT);

    reportDrain(
      "Draining 1,000 queued vouchers, each record claimed before its send",
      { count: COUNT, floorBefore, floorAfter },
      [
        [`one engine (posts ${one.posts}, duplicates ${one.duplicates})`, oneMs],
        [`two engines on one cache database (posts ${two.posts}, duplicates ${two.duplicates})`, twoMs],
      ],
      "bare loop of POSTs (floor, mean of a run before and after)",
    );
    expect([one, two]).toEqual([
      { posts: COUNT, duplicates: 0 },
      { posts: COUNT, duplicates: 0 },
    ]);
  } finally {
    delete window.hostBridge;
    for (const bridge of [...single.bridges, ...shared.bridges]) bridge.close();
    rmSync(dir, { recursive: true, force: true });
    await double.control.dedupe(true);
  }
});
