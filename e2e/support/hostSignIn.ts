// Signing in inside the desktop host, through its control channel: the page's
// own login form is filled and submitted, and the script waits in the page for
// the Gateway's four cards to show figures.
import type { RunningDouble } from "../../double/server";
import type { HostDriver } from "../host/hostDriver";

/** Points the host's application at a server and reloads it on the login screen. */
export async function pointHostAt(host: HostDriver, apiUrl: string): Promise<void> {
  await reloadAt(
    host,
    "#/login",
    `localStorage.setItem("qv.apiUrl", ${JSON.stringify(apiUrl)});
     localStorage.setItem("qv.firstRunHintShown", "1");`,
  );
}

/** A page script: signs in and answers the milliseconds from the click on "Sign in" to the cards filled. */
export function signInToCardsScript(email: string, password: string): string {
  return `
  const wait = async (test, what) => {
    const end = Date.now() + 30000;
    for (;;) {
      const v = test();
      if (v) return v;
      if (Date.now() > end) throw new Error("timed out: " + what);
      await new Promise((r) => setTimeout(r, 2));
    }
  };
  await wait(() => document.querySelector("#email"), "login form");
  const set = (el, value) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(el, value);
    el.dispatchEvent(new Event("input", { bubbles: true }));
  };
  set(document.querySelector("#email"), ${JSON.stringify(email)});
  set(document.querySelector("#password"), ${JSON.stringify(password)});
  await new Promise((r) => requestAnimationFrame(() => r()));
  const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Sign in");
  const started = performance.now();
  button.click();
  await wait(() => {
    const main = document.querySelector("main");
    if (!main || main.querySelector(".animate-pulse")) return false;
    const text = main.innerText;
    return ["Cash", "Bank", "Receivable", "Payable"].every((l) => text.includes(l)) && (text.match(/₹/g) || []).length >= 4;
  }, "Gateway cards");
  return performance.now() - started;
`;
}

export interface StoredSession {
  apiUrl: string;
  accessToken: string;
  refreshToken: string;
  companyId: string;
}

/** The page script that stores a signed-in session in the host's page. */
function storeSessionScript(session: StoredSession): string {
  return `
    localStorage.setItem("qv.apiUrl", ${JSON.stringify(session.apiUrl)});
    localStorage.setItem("qv.accessToken", ${JSON.stringify(session.accessToken)});
    localStorage.setItem("qv.refreshToken", ${JSON.stringify(session.refreshToken)});
    localStorage.setItem("qv.companyId", ${JSON.stringify(session.companyId)});
    localStorage.setItem("qv.firstRunHintShown", "1");
  `;
}

/** The demo user signed in with the double directly, in the first company of the seeded firm. */
export async function demoSession(double: RunningDouble): Promise<StoredSession> {
  const seed = await double.control.seed();
  const login = await fetch(`${double.url}/v1/auth/login`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ ...seed.demo, tenantId: null }),
  }).then((r) => r.json() as Promise<{ accessToken: string; refreshToken: string }>);
  return { apiUrl: double.url, accessToken: login.accessToken, refreshToken: login.refreshToken, companyId: seed.tenants[0].companies[0].id };
}

/** Signs the demo user in with the double directly and stores the session in the host's page (before a reload). */
export async function storeDemoSession(host: HostDriver, double: RunningDouble): Promise<void> {
  await host.eval(`${storeSessionScript(await demoSession(double))} return true;`);
}

/**
 * Reloads the host's page at `hash` (after `script`, if given). The address changes without a word
 * to the router: a hash set on a signed-out page is sent on to the login screen, and, on a busy
 * machine, before the reload. The wait for the load begins once the old page is gone, so that a
 * reload that starts late is not taken for one that has finished.
 */
export async function reloadAt(host: HostDriver, hash: string, script = ""): Promise<void> {
  // First the page settles where it starts (a form, or the shell): while it is still finding its
  // first route, its own redirect would overwrite the address set here, and the reload follow it.
  await pageBecomes(host, `document.querySelector("form, main")`);
  await host.eval(`
    ${script}
    window.__qvBeforeReload = true;
    history.replaceState(history.state, "", ${JSON.stringify(hash)});
    setTimeout(() => location.reload(), 0);
    return true;
  `).catch((error: unknown) => {
    // The reload may tear the page down before its answer is read back; the marker below tells.
    if (!/Unsupported result type/.test(String(error))) throw error;
  });
  await pageBecomes(host, `!window.__qvBeforeReload`);
  await host.send("wait_load", {}, 60_000);
}

/** Polls a page expression for up to a minute, through a page that may be reloading; never throws. */
async function pageBecomes(host: HostDriver, expression: string): Promise<void> {
  const end = Date.now() + 60_000;
  while (Date.now() < end && !(await host.eval<boolean>(`return Boolean(${expression});`).catch(() => false))) {
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** Stores a signed-in session in the host's page and reloads it at `hash`, e.g. "#/app/import". */
export async function openSignedIn(host: HostDriver, session: StoredSession, hash: string): Promise<void> {
  await reloadAt(host, hash, storeSessionScript(session));
}
