// A 20-line journal typed by keyboard at 40 ms a key in Chromium, without waiting
// for anything on the screen, against the API double answering every request after
// 200 ms (an office network), and the same journal with the double answering at once,
// in one run. Printed: the keys lost or misdirected (the lines posted otherwise than
// typed, counted by their keys; must be 0) and the time from the last key (Ctrl+A)
// to the saved toast, with the ratio of the slow run to the quick one.
import type { Page } from "playwright-core";
import { call } from "../../double/test-client";
import { Harness } from "../../e2e/support/harness";
import { VoucherEntryScreen } from "../../e2e/vouchers/voucherEntryPage";

const KEY_MS = 40;
const DEBITS = [
  "Rent", "Salaries", "Advertisement", "Depreciation", "Bank Charges",
  "Office Expenses", "Professional Fees", "Travelling Expenses", "Electricity Charges", "Contract Labour",
];
const CREDITS = ["Cash", "HDFC Bank Current A/c"];

interface Line {
  search: string;
  ledger: string;
  amount: string;
  side: "dr" | "cr";
}

function journal(): Line[] {
  const lines: Line[] = [];
  DEBITS.forEach((name, i) => {
    const amount = String(1000 + 137 * i);
    lines.push({ search: name.toLowerCase(), ledger: name, amount, side: "dr" });
    const credit = CREDITS[i % 2];
    lines.push({ search: i % 2 ? "hdfc bank" : "cash", ledger: credit, amount, side: "cr" });
  });
  return lines;
}

async function press(page: Page, key: string) {
  await page.keyboard.press(key);
  await page.waitForTimeout(KEY_MS);
}

async function type(page: Page, text: string) {
  for (const ch of text) {
    await page.keyboard.type(ch);
    await page.waitForTimeout(KEY_MS);
  }
}

async function run(h: Harness, delayMs: number) {
  await h.double.control.reset();
  const { page, login } = await h.openApp();
  const gateway = await login.signIn("demo@quorvantix.in", "demo1234");
  if (delayMs > 0) await h.double.control.fault("* /v1/**", { delayMs });
  const screen = await VoucherEntryScreen.openFrom(gateway, "F7");
  await screen.waitUntilReady();
  await screen.waitForFocus("Ledger of row 1");
  const lines = journal();
  const typedAt = Date.now();
  for (const line of lines) {
    await type(page, line.search);
    await press(page, "Enter");
    // The side key first: a new row's side follows the committed totals, not what is being typed.
    await type(page, line.side === "dr" ? "+" : "-");
    await type(page, line.amount);
    await press(page, "Enter");
  }
  const lastKey = Date.now();
  await page.keyboard.press("Control+a");
  await page.locator('[aria-live="polite"] [data-kind="success"]').first().waitFor({ timeout: 60000 });
  const toastMs = Date.now() - lastKey;

  const post = (await h.double.control.log()).filter((e) => e.method === "POST" && e.path === "/v1/vouchers").pop();
  let wrongKeys = 0;
  let wrongLines = 0;
  const entries: { ledgerId: string; amount: string; drCr: string }[] = post ? JSON.parse(post.body).entries : [];
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    const entry = entries[i];
    let name = "";
    if (entry && post) {
      const res = await call(h.double.url, "GET", `/v1/ledgers/${encodeURIComponent(entry.ledgerId)}`, {
        headers: { authorization: post.headers.authorization },
        company: post.headers["x-company-id"],
      });
      name = res.json?.name ?? "";
    }
    const right = entry && name === line.ledger && Number(entry.amount) === Number(line.amount) && entry.drCr === line.side;
    if (!right) {
      wrongLines += 1;
      wrongKeys += line.search.length + line.amount.length + 3;
    }
  }
  wrongKeys += Math.max(0, entries.length - lines.length);
  await h.closeContexts();
  return { toastMs, typingMs: lastKey - typedAt, wrongKeys, wrongLines, posted: entries.length, keys: lines.reduce((n, l) => n + l.search.length + l.amount.length + 3, 1) };
}

async function main() {
  const h = await Harness.start();
  try {
    const rounds = Number(process.env.ROUNDS ?? 3);
    const slow: Awaited<ReturnType<typeof run>>[] = [];
    const quick: Awaited<ReturnType<typeof run>>[] = [];
    for (let i = 0; i < rounds; i++) {
      slow.push(await run(h, 200));
      quick.push(await run(h, 0));
    }
    const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
    console.log(`20-line journal typed at ${KEY_MS} ms a key (${slow[0].keys} keys), ${rounds} rounds side by side, median:`);
    for (const [name, runs] of [["double at 200 ms", slow], ["double at once", quick]] as const) {
      console.log(
        `  ${name.padEnd(17)} keys lost or misdirected ${Math.max(...runs.map((r) => r.wrongKeys))} (lines wrong ${Math.max(...runs.map((r) => r.wrongLines))}, entries posted ${runs[0].posted}); ` +
          `typing ${median(runs.map((r) => r.typingMs))} ms; last key to saved toast ${median(runs.map((r) => r.toastMs))} ms`,
      );
    }
    const ratio = median(slow.map((r) => r.toastMs)) / Math.max(1, median(quick.map((r) => r.toastMs)));
    console.log(`  last key to toast, 200 ms / at once: ${ratio.toFixed(2)}× (the save's own round trip is 200 ms of it)`);
  } finally {
    await h.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
