// Inside the desktop host: a voucher typed while the server is down lands in the
// real cache database's outbox, is still there after the application is closed
// and started again, and is sent exactly once when the server is back.
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { removeHostDirs, startHost, type HostDriver } from "../host/hostDriver";
import { cacheDb, chooseLedger, focusedLabel, keys, outbox, tabUntil, until } from "../host/typing";
import { reloadAt, storeDemoSession } from "../support/hostSignIn";

const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));

let double: RunningDouble;
let host: HostDriver | null = null;
let dirsRoot: string | null = null;

beforeAll(async () => {
  double = await startDouble({ port: 0 });
});
afterAll(async () => {
  await host?.stop();
  if (dirsRoot) removeHostDirs(dirsRoot);
  await double?.close();
});

/** Chooses the ledger, then waits for the focus in the row's amount box. */
async function chooseRowLedger(h: HostDriver, search: string, name: string) {
  await chooseLedger(h, search, name);
  await until(h, `document.activeElement?.hasAttribute("data-amount-input")`);
}

function mirroredLedgers(h: HostDriver): number {
  const db = cacheDb(h);
  try {
    return (db.prepare("SELECT count(*) AS n FROM cache_ledgers").get() as { n: number }).n;
  } finally {
    db.close();
  }
}

describe.skipIf(!existsSync(EXE))("voucher entry in the desktop host", () => {
  it("keeps a voucher saved while the server is down across a restart and sends it once", async () => {
    host = await startHost({ executable: EXE, keepDirs: true });
    dirsRoot = host.dirs.root;
    await storeDemoSession(host, double);
    await reloadAt(host, "#/app/vouchers?type=payment");
    await until(host, `[...document.querySelectorAll("button")].some((b) => /Save voucher/.test(b.textContent) && !b.disabled)`);
    // The masters are mirrored at start, so the picker answers from the cache while the server is down.
    await until(host, `document.querySelector('[aria-label^="Sync status: Online"]')`);
    const pulled = Date.now() + 20000;
    while (mirroredLedgers(host) === 0 && Date.now() < pulled) await new Promise((r) => setTimeout(r, 200));
    expect(mirroredLedgers(host)).toBeGreaterThan(0);

    await double.control.down(true);
    await keys(host, "key", "F2");
    await until(host, `document.activeElement?.id === "voucher-date"`);
    // Each Tab is seen to move the focus before the next goes.
    await tabUntil(host, `${focusedLabel} === "Ledger of row 1"`, 6);
    await chooseRowLedger(host, "rent", "Rent");
    await keys(host, "type", "--delay", "30", "1500");
    await keys(host, "key", "Return");
    await until(host, `${focusedLabel} === "Ledger of row 2"`);
    await chooseRowLedger(host, "cash", "Cash");
    await keys(host, "type", "--delay", "30", "1500");
    await keys(host, "key", "ctrl+a");
    await until(host, `document.body.textContent.includes("Saved locally — will sync when you reconnect.")`);

    const queued = outbox(host);
    expect(queued).toHaveLength(1);
    expect(queued[0]).toMatchObject({ label: "Payment · ₹1,500.00", status: "pending" });
    const clientId = queued[0].client_id;
    expect(JSON.parse(queued[0].payload).entries.map((e: { amount: string }) => e.amount)).toEqual(["1500.00", "1500.00"]);

    // Closed and started again on the same folders, with the server still down: the record waits.
    const dirs = host.dirs;
    await host.stop();
    host = await startHost({ executable: EXE, keepDirs: true, dirs });
    expect(outbox(host).map((r) => [r.client_id, r.status])).toEqual([[clientId, "pending"]]);
    await host.stop();

    // The server is back: the next start restores the sign-in, synchronises and sends it once.
    await double.control.down(false);
    await double.control.clearLog();
    host = await startHost({ executable: EXE, keepDirs: true, dirs });
    await until(host, `document.querySelector('[aria-label="Sync status: Online"]')`, 30000);
    const deadline = Date.now() + 20000;
    while (outbox(host)[0]?.status !== "synced" && Date.now() < deadline) await new Promise((r) => setTimeout(r, 200));
    expect(outbox(host).map((r) => [r.client_id, r.status])).toEqual([[clientId, "synced"]]);
    const posts = (await double.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
    expect(posts.map((p) => JSON.parse(p.body).clientId)).toEqual([clientId]);
  }, 180_000);
});
