// Inside the desktop host: an invoice saved while the server is down lands in
// the real cache database's outbox, is still there after a restart, and is
// sent exactly once when the server is back.
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { removeHostDirs, startHost, type HostDriver } from "../host/hostDriver";
import { chooseLedger, focusedLabel, keys, outbox, tabUntil, until } from "../host/typing";
import { demoSession, openSignedIn } from "../support/hostSignIn";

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

async function tabTo(h: HostDriver, label: string) {
  await tabUntil(h, `${focusedLabel} === ${JSON.stringify(label)}`);
}

describe.skipIf(!existsSync(EXE))("GST invoice entry in the desktop host", () => {
  it("keeps an invoice saved while the server is down across a restart and sends it once", async () => {
    const session = await demoSession(double);

    host = await startHost({ executable: EXE, keepDirs: true });
    dirsRoot = host.dirs.root;
    await openSignedIn(host, session, "#/app/invoices?type=sales");
    await until(host, `[...document.querySelectorAll("button")].some((b) => /Save invoice/.test(b.textContent) && !b.disabled)`);
    await until(host, `document.querySelector('[aria-label^="Sync status: Online"]')`);

    // The party's record is loaded while the server is up: a save offline needs it.
    await keys(host, "key", "F2");
    await until(host, `${focusedLabel} === "Invoice date"`);
    await tabTo(host, "Party");
    await chooseLedger(host, "konkan", "Konkan Supermart");
    await until(host, `/GSTIN |Unregistered/.test(document.querySelector("main")?.textContent ?? "")`);
    await tabTo(host, "Line 1 ledger");
    await chooseLedger(host, "sales - goods", "Sales - Goods");
    await until(host, `${focusedLabel} === "Line 1 description"`);

    await double.control.down(true);
    await tabTo(host, "Line 1 taxable value");
    await keys(host, "type", "--delay", "40", "1000");
    await keys(host, "key", "ctrl+a");
    await until(host, `document.body.textContent.includes("Saved locally — will sync when you reconnect.")`);

    const queued = outbox(host);
    expect(queued).toHaveLength(1);
    expect(queued[0].status).toBe("pending");
    expect(queued[0].label).toMatch(/^GST Sales Invoice · ₹1,180\.00$/);
    const clientId = queued[0].client_id;
    expect(JSON.parse(queued[0].payload).gstInvoice.lines.map((l: { taxableValue: string }) => l.taxableValue)).toEqual(["1000.00"]);

    const dirs = host.dirs;
    await host.stop();
    host = await startHost({ executable: EXE, keepDirs: true, dirs });
    expect(outbox(host).map((r) => [r.client_id, r.status])).toEqual([[clientId, "pending"]]);
    await host.stop();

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
