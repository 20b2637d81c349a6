// Draining 1,000 queued vouchers to the API double on loopback, against a bare
// loop of the same POSTs (one at a time, awaited: the floor). Run with the
// SQLite store over the bridge stand-in (as in the desktop host) and with the
// browser-storage store (as in a plain browser). Goal: at least 0.7x the floor.
import { afterAll, beforeAll, it } from "vitest";
import { BrowserStore } from "@/offline/browserStore";
import { SqliteStore } from "@/offline/sqliteStore";
import { createSqliteBridge } from "@/offline/testing/sqliteBridge";
import { paymentBodies, signInThroughClient } from "@/offline/testing/session";
import { startDouble, type RunningDouble } from "../../double/server";
import { reportDrain } from "./figures";
import { drainOutbox, postLoop, type DrainTarget } from "./measure";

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
