// Driving the host's real window as a user would: keys through the X server,
// waiting on what the page shows, and reading the cache database it writes.
import Database from "better-sqlite3";
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";
import { untilInPage as until, type HostDriver } from "./hostDriver";

/** Polls a page expression until it is true. */
export { until };

const run = promisify(execFile);

/** Keys sent by the X server to the host's window, as a user would type them. */
export async function keys(h: HostDriver, ...args: string[]): Promise<void> {
  await run("xdotool", args, { env: { ...process.env, DISPLAY: h.display } });
}

/** One key through the X server, then a person's pause (30–60 ms). */
export async function pressKey(h: HostDriver, name: string): Promise<void> {
  await keys(h, "key", name);
  await new Promise((r) => setTimeout(r, 30 + Math.floor(Math.random() * 31)));
}

/** Types a script into the host's window, 40 ms a key: plain text, and {Key} tokens in X key names ("{Return}", "{ctrl+a}"). */
export async function typeKeys(h: HostDriver, script: string): Promise<void> {
  for (const part of script.split(/(\{[^}]+\})/).filter(Boolean)) {
    if (part.startsWith("{")) await keys(h, "key", "--delay", "40", part.slice(1, -1));
    else await keys(h, "type", "--delay", "40", part);
    await new Promise((r) => setTimeout(r, 40));
  }
}

export const focusedLabel = `document.activeElement?.getAttribute("aria-label")`;

/**
 * Tabs until `focused` (a page expression) is true, as a person watching the
 * screen would: after each Tab it waits (up to a second) for the focus to
 * leave the box it was in, so a Tab the window has not handled yet is not
 * followed by another.
 */
export async function tabUntil(h: HostDriver, focused: string, most = 12): Promise<void> {
  for (let i = 0; i < most; i++) {
    if (await h.eval<boolean>(`return Boolean(${focused});`)) return;
    await h.eval(`window.__qvTabFrom = document.activeElement; return true;`);
    await keys(h, "key", "Tab");
    for (let waited = 0; waited < 1000 && (await h.eval<boolean>(`return document.activeElement === window.__qvTabFrom;`)); waited += 50) {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  await until(h, focused);
}

/** In the focused ledger picker: types the search, arrows to the hit of that name (other hits match too) and takes it. */
export async function chooseLedger(h: HostDriver, search: string, name: string): Promise<void> {
  await keys(h, "type", "--delay", "30", search);
  await until(h, `[...document.querySelectorAll('[role="option"] span')].some((s) => s.textContent === ${JSON.stringify(name)})`);
  // Hits of an earlier search stay listed until the answer for the typed text has come.
  await until(h, `document.querySelector('[role="listbox"][data-answered]')`);
  const highlighted = `document.querySelector('[role="option"][aria-selected="true"] span')?.textContent`;
  // The list may still be settling while the arrow keys go down.
  // After each Down the highlight is seen to move (up to a second) before the next key goes.
  for (let i = 0, now = await h.eval<string>(`return ${highlighted};`); i < 40 && now !== name; i++) {
    await keys(h, "key", "Down");
    const from = now;
    for (let waited = 0; waited < 1000 && (now = await h.eval<string>(`return ${highlighted};`)) === from; waited += 50) {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  await until(h, `${highlighted} === ${JSON.stringify(name)}`);
  await keys(h, "key", "Return");
}

export function cacheDb(h: HostDriver) {
  return new Database(join(h.dirs.config, "com.quorvantix.desktop", "quorvantix-cache.db"), { readonly: true });
}

export interface OutboxRow {
  client_id: string;
  label: string;
  status: string;
  attempts: number;
  payload: string;
}

/** The outbox rows of the host's cache database. */
export function outbox(h: HostDriver): OutboxRow[] {
  const db = cacheDb(h);
  try {
    return db.prepare("SELECT client_id, label, status, attempts, payload FROM outbox").all() as OutboxRow[];
  } finally {
    db.close();
  }
}
