// Draining 1,000 queued vouchers to the API double on loopback, against a bare
// loop of the same POSTs (one at a time, awaited: the floor). Run with the
// SQLite store over the bridge stand-in (as in the desktop host) and with the
// browser-storage store (as in a plain browser). Goal: at least 0.7x the floor.
import { afterAll, beforeAll, it } from "vitest";
import { authApi, ledgersApi, localSettings, requiresTenantSelection, voucherTypesApi } from "@/api";
import { BrowserStore } from "@/offline/browserStore";
import { SqliteStore } from "@/offline/sqliteStore";
import { SyncEngine } from "@/offline/syncEngine";
import { createSqliteBridge } from "@/offline/testing/sqliteBridge";
import type { LocalStore } from "@/offline/types";
import { startDouble, type RunningDouble } from "../../double/server";
import { report, timed } from "./figures";

const COUNT = 1_000;
let double: RunningDouble;
let companyId: string;
let token: string;
let body: (i: number) => Record<string, unknown>;

beforeAll(async () => {
  double = await startDouble({ port: 0 });
  localSettings.setApiUrl(double.url);
  const seed = await double.control.seed();
  const signedIn = await authApi.login(seed.demo.email, seed.demo.password);
  if (requiresTenantSelection(signedIn)) throw new Error("the demo user belongs to one firm");
  localSettings.setTokens(signedIn.accessToken, signedIn.refreshToken);
  token = signedIn.accessToken;
  companyId = (await authApi.me()).companies[0].id;
  localSettings.setCompanyId(companyId);
  const [payment] = (await voucherTypesApi.list("payment")).data;
  const ledgers = (await ledgersApi.list({ limit: 200 })).data;
  const cash = ledgers.find((l) => /cash/i.test(l.name))!;
  const other = ledgers.find((l) => l.id !== cash.id && !/cash|bank/i.test(l.name))!;
  body = (i) => ({
    voucherTypeId: payment.id,
    date: "2026-06-15",
    number: null,
    narration: `Drain ${i}`,
    partyLedgerId: null,
    reference: null,
    status: "active",
    entries: [
      { ledgerId: other.id, amount: "10.00", drCr: "dr", narration: null, costCentreId: null, costAllocations: null },
      { ledgerId: cash.id, amount: "10.00", drCr: "cr", narration: null, costCentreId: null, costAllocations: null },
    ],
  });
});

afterAll(async () => {
  await double.close();
});

async function floorLoop(count = COUNT): Promise<number> {
  const warm = () => fetch(`${double.url}/health`).then((answer) => answer.text());
  await warm().catch(warm);
  const { ms } = await timed(async () => {
    for (let i = 0; i < count; i++) {
      const answer = await fetch(`${double.url}/v1/vouchers`, {
        method: "POST",
        headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}`, "X-Company-Id": companyId },
        body: JSON.stringify({ ...body(i), clientId: crypto.randomUUID() }),
      });
      if (!answer.ok) throw new Error(`floor POST answered ${answer.status}`);
      await answer.json();
    }
  });
  return ms;
}

async function drain(store: LocalStore): Promise<number> {
  let online = false;
  const engine = new SyncEngine({ store: () => store, events: () => null, networkAvailable: () => online });
  await engine.start(companyId);
  for (let i = 0; i < COUNT; i++) await engine.enqueueVoucher(companyId, body(i), `Drain ${i}`);
  online = true;
  // Queueing took a while: Node's fetch reuses a kept-alive socket that the double
  // has closed meanwhile and fails once (browsers retry that by themselves).
  const warm = () => fetch(`${double.url}/health`).then((answer) => answer.text());
  await warm().catch(warm);
  const { ms } = await timed(() => engine.push());
  engine.stop();
  const left = await store.pendingCount(companyId);
  if (left !== 0) {
    const [first] = await store.listOutbox(companyId, ["pending"]);
    throw new Error(`${left} records were not sent; the first: ${first?.lastError}`);
  }
  return ms;
}

it("drains 1,000 queued vouchers", async () => {
  const standIn = createSqliteBridge();
  window.hostBridge = standIn.bridge;
  await floorLoop(200); // warm-up of both sides
  const floorBefore = await floorLoop();
  const sqliteMs = await drain(new SqliteStore());
  const floorAfter = await floorLoop();
  const floorMs = (floorBefore + floorAfter) / 2;
  const browserMs = await drain(new BrowserStore(window.localStorage));
  delete window.hostBridge;
  standIn.close();

  const rate = (msTaken: number) => (COUNT / msTaken) * 1000;
  report("Draining 1,000 queued vouchers to the API double on loopback", [
    ["bare loop of POSTs (floor, mean of a run before and after)", `${rate(floorMs).toFixed(0)} vouchers/s`],
    ["  before / after", `${rate(floorBefore).toFixed(0)} / ${rate(floorAfter).toFixed(0)} vouchers/s`],
    ["push, SQLite store over the bridge stand-in", `${rate(sqliteMs).toFixed(0)} vouchers/s`],
    ["  ratio to the floor (goal >= 0.7)", `${(floorMs / sqliteMs).toFixed(2)}x`],
    ["push, browser-storage store", `${rate(browserMs).toFixed(0)} vouchers/s`],
    ["  ratio to the floor", `${(floorMs / browserMs).toFixed(2)}x`],
  ]);
});
