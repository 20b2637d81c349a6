// The outbox in the application, as a user meets it: vouchers saved for one
// server stay with it when the address changes, and vouchers of the user's
// other companies are counted, listed by company and sent.
import { mkdir } from "node:fs/promises";
import { afterAll, afterEach, beforeAll, beforeEach, expect, it } from "vitest";
import { startDouble } from "../../double/server";
import { Harness, type RunningDouble } from "../support/harness";
import type { LoginScreen } from "../support/pages";
import { localStoreValue, paymentVoucherBody, pendingRecord } from "../support/seedOutbox";

const SHOTS = process.env.QV_SCREENSHOTS ?? "/tmp/qv-shots/";
let h: Harness;
let other: RunningDouble;

beforeAll(async () => {
  h = await Harness.start();
  other = await startDouble({ port: 0 });
  await mkdir(SHOTS, { recursive: true });
});

afterAll(async () => {
  await other?.close();
  await h?.stop();
});

beforeEach(async () => {
  await Promise.all([h.double.control.reset(), other.control.reset()]);
  await Promise.all([h.double.control.dedupe(false), other.control.dedupe(false)]);
});

afterEach(async () => {
  await h.closeContexts();
});

const posts = async (on: RunningDouble) =>
  (await on.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");

/** From the login screen: server settings, the new address, and the question answered. */
async function changeServer(login: LoginScreen, address: string, answer: "ok" | "cancel" | "none"): Promise<string | null> {
  const settings = await login.openServerSettings();
  const asked = new Promise<string | null>((resolve) => {
    if (answer === "none") return resolve(null);
    login.page.once("dialog", (dialog) => {
      resolve(dialog.message());
      void (answer === "ok" ? dialog.accept() : dialog.dismiss());
    });
  });
  await settings.submitAddress(address);
  return asked;
}

it("keeps vouchers of one server from another, lists them as waiting for it, and sends them once when the address is set back", async () => {
  const { email, password } = (await h.double.control.seed()).demo;
  const { companyId, body } = await paymentVoucherBody(h.apiUrl, email, password);
  const origin = new URL(h.apiUrl).origin;
  const records = [
    pendingRecord(companyId, "Payment · ₹ 500.00", body, undefined, origin),
    pendingRecord(companyId, "Payment · ₹ 750.00", body, undefined, origin),
  ];
  const { page, login } = await h.openApp({
    viewport: { width: 1280, height: 800 },
    storage: { "qv.local.v1": localStoreValue(records), "qv.companyId": companyId },
  });
  await login.waitUntilShown();

  const question = await changeServer(login, other.url, "ok");
  expect(question).toBe(
    `2 vouchers saved for ${origin} have not reached that server yet. They stay on this computer, ` +
      "are not sent to the new server, and go to their own server once its address is set back. Change the server anyway?",
  );
  await login.waitUntilShown();
  const gateway = await login.signIn(email, password);
  await gateway.cardValues();
  // Counted in the header, listed under their server, never posted here.
  await gateway.sync.waitForButton(/^Sync status: Online$/);
  expect(await gateway.sync.button().innerText()).toContain("2");
  await gateway.sync.open();
  await page.getByText("Waiting for that server").first().waitFor();
  expect(await gateway.sync.text()).toContain(`Waiting for ${origin}`);
  expect(await gateway.sync.rows()).toEqual([
    "Payment · ₹ 500.00 Waiting for that server",
    "Payment · ₹ 750.00 Waiting for that server",
  ]);
  await page.screenshot({ path: `${SHOTS}outbox-other-server.png` });
  expect(await posts(other)).toEqual([]);
  expect(await posts(h.double)).toEqual([]);

  // Back to their own server: nothing of the second server waits, so no question; they go once each.
  await page.keyboard.press("Escape");
  const back = await gateway.signOut();
  expect(await changeServer(back, h.apiUrl, "none")).toBeNull();
  await back.waitUntilShown();
  const again = await back.signIn(email, password);
  await again.sync.waitForButton(/^Sync status: Online$/, 20_000);
  const sent = await posts(h.double);
  expect(sent.map((p) => JSON.parse(p.body).clientId)).toEqual(records.map((r) => r.clientId));
  expect(await posts(other)).toEqual([]);
});

it("counts the vouchers of the user's other company, lists them under its name, and sends them once with its own header", async () => {
  const { email, password } = (await h.double.control.seed()).demo;
  const first = await paymentVoucherBody(h.apiUrl, email, password);
  const second = await paymentVoucherBody(h.apiUrl, email, password, "900.00", 1);
  const records = [
    pendingRecord(second.companyId, "Payment · ₹ 900.00", second.body),
    pendingRecord(first.companyId, "Payment · ₹ 500.00", first.body),
  ];
  await h.double.control.fault("POST /v1/vouchers", { status: 503, code: "SERVICE_UNAVAILABLE", message: "Busy" });
  const { page, login } = await h.openApp({
    viewport: { width: 1280, height: 800 },
    storage: { "qv.local.v1": localStoreValue(records), "qv.companyId": first.companyId },
  });
  const gateway = await login.signIn(email, password);
  await gateway.cardValues();
  await gateway.sync.waitForButton("Sync status: Syncing 2…");
  await gateway.sync.open();
  await page.getByText("Waiting to sync").first().waitFor();
  const names = (await h.double.control.seed()).tenants.flatMap((t) => t.companies);
  const nameOf = (id: string) => names.find((c) => c.id === id)!.name;
  const text = await gateway.sync.text();
  expect(text).toContain(nameOf(first.companyId));
  expect(text).toContain(nameOf(second.companyId));
  await page.screenshot({ path: `${SHOTS}outbox-other-company.png` });

  await h.double.control.clearFaults();
  await h.double.control.clearLog();
  await gateway.sync.syncNow();
  await gateway.sync.waitForButton(/^Sync status: Online$/, 20_000);
  const sent = await posts(h.double);
  expect(sent.map((p) => [JSON.parse(p.body).clientId, p.headers["x-company-id"], p.status])).toEqual([
    [records[0].clientId, second.companyId, 201],
    [records[1].clientId, first.companyId, 201],
  ]);
});

it("holds another user's queued voucher while the owner works, lists it as waiting for them, and sends it once under that user", async () => {
  const seed = await h.double.control.seed();
  const owner = seed.demo;
  const accountant = { email: "accountant@quorvantix.in", password: "accountant1234" };
  const login = await fetch(`${h.apiUrl}/v1/auth/login`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ ...accountant, tenantId: null }),
  }).then((r) => r.json() as Promise<{ accessToken: string }>);
  const me = await fetch(`${h.apiUrl}/v1/auth/me`, { headers: { Authorization: `Bearer ${login.accessToken}` } }).then(
    (r) => r.json() as Promise<{ user: { id: string } }>,
  );
  const { companyId, body } = await paymentVoucherBody(h.apiUrl, accountant.email, accountant.password);
  const origin = new URL(h.apiUrl).origin;
  const record = {
    ...pendingRecord(companyId, "Payment · ₹ 500.00", body, undefined, origin),
    userId: me.user.id,
    userEmail: accountant.email,
  };
  const { page, login: screen } = await h.openApp({
    viewport: { width: 1280, height: 800 },
    storage: { "qv.local.v1": localStoreValue([record]), "qv.companyId": companyId },
  });

  // The owner signs in: the accountant's voucher is counted and listed under the accountant, never sent.
  const gateway = await screen.signIn(owner.email, owner.password);
  await gateway.cardValues();
  await gateway.sync.waitForButton(/^Sync status: Online$/);
  expect(await gateway.sync.button().innerText()).toContain("1");
  await gateway.sync.open();
  await page.getByText(`Waiting for ${accountant.email}`).waitFor();
  expect(await gateway.sync.rows()).toEqual(["Payment · ₹ 500.00 Sent when that user signs in again"]);
  expect(await gateway.sync.panel().getByRole("button", { name: /^(Retry|Discard)$/ }).count()).toBe(0);
  await page.screenshot({ path: `${SHOTS}outbox-other-user.png` });
  await gateway.sync.syncNow();
  await gateway.sync.waitForButton(/^Sync status: Online$/);
  expect(await posts(h.double)).toEqual([]);

  // Nothing of the owner's waits: signing out asks nothing. The accountant signs in and the voucher goes, once.
  await page.keyboard.press("Escape");
  const back = await gateway.signOut();
  const again = await back.signIn(accountant.email, accountant.password);
  await again.sync.waitForButton(/^Sync status: Online$/, 20_000);
  const token = await page.evaluate(() => localStorage.getItem("qv.accessToken"));
  const sent = await posts(h.double);
  expect(sent.map((p) => [JSON.parse(p.body).clientId, p.headers.authorization, p.status])).toEqual([
    [record.clientId, `Bearer ${token}`, 201],
  ]);
});
