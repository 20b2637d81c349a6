// Two users, one after the other, on one desktop host and its one cache
// database: a voucher queued by the first is never posted under the second
// one's session, and goes once, under its own author's, when that user signs
// in again. Signing out with vouchers waiting asks first. Everything the host
// keeps (the cache database, the web view's storage) is its owner's alone,
// even for a user whose umask leaves new files open to everyone.
import { chmodSync, existsSync, lstatSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { removeHostDirs, startHost, type HostDriver } from "../host/hostDriver";
import { cacheDb, chooseLedger, focusedLabel, keys, tabUntil, until } from "../host/typing";
import { openSignedIn, type StoredSession } from "../support/hostSignIn";
import { screenshotFolder } from "../support/screenshots";

const shots = screenshotFolder("offline");
const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));

let double: RunningDouble;
let host: HostDriver | null = null;
let dirsRoot: string | null = null;
let scratch: string;

beforeAll(async () => {
  double = await startDouble({ port: 0 });
  scratch = mkdtempSync(join(tmpdir(), "qv-user-outbox-"));
});
afterAll(async () => {
  await host?.stop();
  if (dirsRoot) removeHostDirs(dirsRoot);
  await double?.close();
  rmSync(scratch, { recursive: true, force: true });
});

/** A user signed in with the double directly, in the first company of the seeded firm. */
async function sessionOf(email: string, password: string): Promise<StoredSession> {
  const seed = await double.control.seed();
  const login = await fetch(`${double.url}/v1/auth/login`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password, tenantId: null }),
  }).then((r) => r.json() as Promise<{ accessToken: string; refreshToken: string }>);
  return { apiUrl: double.url, accessToken: login.accessToken, refreshToken: login.refreshToken, companyId: seed.tenants[0].companies[0].id };
}

/** The host's test executable started under a umask that leaves new files readable by everyone. */
function permissiveHost(): string {
  const wrapper = join(scratch, "quorvantix-umask-000");
  writeFileSync(wrapper, `#!/bin/sh\numask 000\nexec ${JSON.stringify(EXE)} "$@"\n`);
  chmodSync(wrapper, 0o755);
  return wrapper;
}

/**
 * A click on a page element as a user gives it, through the X server. Unlike
 * the shared click it does not wait for the page to keep the keyboard: the
 * sign-out button may open a native question, which takes it.
 */
async function click(h: HostDriver, selector: string): Promise<void> {
  const g = await h.send<{ origin: { x: number; y: number }; webView: { x: number; y: number } }>("geometry");
  const r = await h.eval<{ x: number; y: number; width: number; height: number }>(
    `const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
     return { x: r.x, y: r.y, width: r.width, height: r.height };`,
  );
  const x = Math.round(g.origin.x + g.webView.x + r.x + r.width / 2);
  const y = Math.round(g.origin.y + g.webView.y + r.y + r.height / 2);
  await keys(h, "mousemove", String(x), String(y));
  await keys(h, "click", "1");
}

/** Waits for the host's native message box and answers it; returns its question. */
async function answerMessage(h: HostDriver, button: "Ok" | "Cancel"): Promise<string> {
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    const open = await h.send<{ kind: string; message?: string }[]>("dialogs");
    const box = open.find((d) => d.kind === "message");
    if (box) {
      await h.send("respond_message", { button });
      return box.message ?? "";
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("no message box appeared");
}

/** Every file and folder under `root` that is not its owner's alone (folders 0700, files 0600), symbolic links left out; and how many were looked at. */
function openToOthers(root: string): { seen: string[]; open: string[] } {
  const seen: string[] = [];
  const open: string[] = [];
  const walk = (path: string) => {
    const info = lstatSync(path);
    if (info.isSymbolicLink()) return;
    const name = path.slice(root.length) || "/";
    const mode = info.mode & 0o777;
    seen.push(name);
    if (mode !== (info.isDirectory() ? 0o700 : 0o600)) open.push(`${name} ${mode.toString(8)}`);
    if (info.isDirectory()) for (const entry of readdirSync(path)) walk(join(path, entry));
  };
  walk(root);
  return { seen, open };
}

interface UserRow {
  client_id: string;
  status: string;
  user_id: string | null;
  user_email: string | null;
}

function outboxRows(h: HostDriver): UserRow[] {
  const db = cacheDb(h);
  try {
    return db.prepare("SELECT client_id, status, user_id, user_email FROM outbox ORDER BY created_at").all() as UserRow[];
  } finally {
    db.close();
  }
}

const voucherPosts = async () =>
  (await double.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");

const signedOut = `document.querySelector("#email")`;
// In brackets: the expression is followed by ".includes(…)" in the checks.
const popoverText = `(document.querySelector('[role="dialog"][aria-label="Sync status"]')?.textContent ?? "")`;

describe.skipIf(!existsSync(EXE))("queued vouchers and their user in the desktop host", () => {
  it("holds one user's invoice while another is signed in, sends it once under its author, asks before signing out; files stay private", async () => {
    const seed = await double.control.seed();
    const owner = seed.demo;
    const accountant = { email: "accountant@quorvantix.in", password: "accountant1234" };

    host = await startHost({ executable: permissiveHost(), keepDirs: true });
    dirsRoot = host.dirs.root;
    await openSignedIn(host, await sessionOf(owner.email, owner.password), "#/app/invoices?type=sales");
    await until(host, `[...document.querySelectorAll("button")].some((b) => /Save invoice/.test(b.textContent) && !b.disabled)`);
    await until(host, `document.querySelector('[aria-label^="Sync status: Online"]')`);

    // The owner types an invoice while the server is down: it waits in the outbox.
    await keys(host, "key", "F2");
    await until(host, `${focusedLabel} === "Invoice date"`);
    await tabUntil(host, `${focusedLabel} === "Party"`);
    await chooseLedger(host, "konkan", "Konkan Supermart");
    await until(host, `/GSTIN |Unregistered/.test(document.querySelector("main")?.textContent ?? "")`);
    await tabUntil(host, `${focusedLabel} === "Line 1 ledger"`);
    await chooseLedger(host, "sales - goods", "Sales - Goods");
    await until(host, `${focusedLabel} === "Line 1 description"`);
    await double.control.down(true);
    await tabUntil(host, `${focusedLabel} === "Line 1 taxable value"`);
    await keys(host, "type", "--delay", "40", "1000");
    await keys(host, "key", "ctrl+a");
    await until(host, `document.body.textContent.includes("Saved locally — will sync when you reconnect.")`);
    const [queued] = outboxRows(host);
    expect(queued).toMatchObject({ status: "pending", user_email: owner.email });
    expect(queued.user_id).toEqual(expect.any(String));

    // Owner-only, under a umask of 000: the cache database with its log and index, and the web view's storage.
    const config = join(host.dirs.config, "com.quorvantix.desktop");
    const data = join(host.dirs.data, "com.quorvantix.desktop");
    const cache = join(host.dirs.cache, "com.quorvantix.desktop");
    const database = openToOthers(config);
    expect(database.seen).toEqual(
      expect.arrayContaining(["/", "/quorvantix-cache.db", "/quorvantix-cache.db-wal", "/quorvantix-cache.db-shm"]),
    );
    const webView = openToOthers(data);
    expect(webView.seen.length).toBeGreaterThan(1);
    const webCache = existsSync(cache) ? openToOthers(cache) : { seen: [], open: [] };
    expect([...database.open, ...webView.open, ...webCache.open]).toEqual([]);

    // Signing out with the invoice waiting asks first; "Cancel" keeps the owner signed in.
    const question = "1 voucher has not reached the server yet. Sign out anyway? They will be sent when you sign in again.";
    await click(host, '[aria-label="Sign out"]');
    expect(await answerMessage(host, "Cancel")).toBe(question);
    await until(host, `document.querySelector('[aria-label="Sign out"]')`);
    expect(await host.eval<boolean>(`return Boolean(${signedOut});`)).toBe(false);
    await click(host, '[aria-label="Sign out"]');
    expect(await answerMessage(host, "Ok")).toBe(question);
    await until(host, signedOut);

    // The server is back and the accountant signs in on the same computer.
    await double.control.down(false);
    await double.control.clearLog();
    const accountantSession = await sessionOf(accountant.email, accountant.password);
    await openSignedIn(host, accountantSession, "#/app");
    await until(host, `document.querySelector('[aria-label="Sync status: Online"]')`, 30000);
    await click(host, '[aria-label^="Sync status"]');
    await until(host, `${popoverText}.includes("Waiting for ${owner.email}")`);
    expect(await host.eval<string>(`return ${popoverText};`)).toContain("GST Sales Invoice · ₹1,180.00");
    expect(await host.eval<number>(`return document.querySelectorAll('[role="dialog"][aria-label="Sync status"] button[aria-label="Discard"], [role="dialog"][aria-label="Sync status"] button[aria-label="Retry"]').length;`)).toBe(0);
    await host.send("screenshot", { path: `${shots}host-waiting-for-another-user.png` });
    // "Sync now" runs a whole pull and push under the accountant: the owner's invoice stays.
    const pullsBefore = (await double.control.log()).filter((e) => e.path === "/v1/sync/pull").length;
    await click(host, '[role="dialog"][aria-label="Sync status"] button:not([aria-label])');
    const end = Date.now() + 20000;
    while ((await double.control.log()).filter((e) => e.path === "/v1/sync/pull").length === pullsBefore && Date.now() < end) {
      await new Promise((r) => setTimeout(r, 100));
    }
    await until(host, `document.querySelector('[aria-label="Sync status: Online"]')`);
    expect(await voucherPosts()).toEqual([]);
    expect(outboxRows(host)).toEqual([queued]);

    // The accountant has nothing waiting: signing out asks nothing.
    await keys(host, "key", "Escape");
    await click(host, '[aria-label="Sign out"]');
    await until(host, signedOut);
    expect(await host.send<unknown[]>("dialogs")).toEqual([]);

    // The owner signs in again: the invoice goes, once, under the owner's own token.
    const ownerAgain = await sessionOf(owner.email, owner.password);
    await openSignedIn(host, ownerAgain, "#/app");
    const deadline = Date.now() + 30000;
    while (outboxRows(host)[0]?.status !== "synced" && Date.now() < deadline) await new Promise((r) => setTimeout(r, 200));
    expect(outboxRows(host).map((r) => [r.client_id, r.status])).toEqual([[queued.client_id, "synced"]]);
    const posts = await voucherPosts();
    expect(posts.map((p) => [JSON.parse(p.body).clientId, p.headers.authorization])).toEqual([
      [queued.client_id, `Bearer ${ownerAgain.accessToken}`],
    ]);
    expect(posts.some((p) => p.headers.authorization === `Bearer ${accountantSession.accessToken}`)).toBe(false);
  }, 240_000);
});
