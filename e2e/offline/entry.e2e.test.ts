// Voucher entry in the application with the browser's network really off: the
// ledger picker answers from the mirrored ledgers, the save is queued, and the
// voucher reaches the server once when the network returns.
import { afterAll, beforeAll, expect, it } from "vitest";
import { Harness } from "../support/harness";
import { VoucherEntryScreen } from "../vouchers/voucherEntryPage";

let h: Harness;

beforeAll(async () => {
  h = await Harness.start();
});

afterAll(async () => {
  await h?.stop();
});

it("enters and queues a payment with the network down and delivers it once on return", async () => {
  const { page, context, login } = await h.openApp();
  const seed = await h.double.control.seed();
  const gateway = await login.signIn(seed.demo.email, seed.demo.password);
  const screen = await VoucherEntryScreen.openFrom(gateway, "F5");
  await screen.waitUntilReady();
  // The engine's first pull has mirrored the company's ledgers into browser storage.
  await page.waitForFunction(() => {
    const doc = JSON.parse(localStorage.getItem("qv.local.v1") ?? "{}");
    return Object.values(doc.ledgers ?? {}).some((list) => (list as unknown[]).length > 0);
  });

  await context.setOffline(true);
  await gateway.sync.waitForButton(/^Sync status: Offline/);
  await screen.startRows();
  await screen.enterRow("rent", "Rent", "640");
  await screen.enterRow("cash", "Cash", "640", { stay: true });
  await screen.save();
  expect(await screen.toast("info")).toBe("Saved locally — will sync when you reconnect.");
  if (process.env.QV_SCREENSHOTS) await page.screenshot({ path: `${process.env.QV_SCREENSHOTS}/offline-entry-queued.png` });
  const posted = async () =>
    (await h.double.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers");
  expect(await posted()).toEqual([]);

  await context.setOffline(false);
  await gateway.sync.waitForButton(/^Sync status: Online$/, 20_000);
  const posts = await posted();
  expect(posts).toHaveLength(1);
  expect(JSON.parse(posts[0].body).entries.map((e: { amount: string }) => e.amount)).toEqual(["640.00", "640.00"]);
});
