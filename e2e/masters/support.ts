// What every master end-to-end file shares: one harness, a double that answers late like a real
// server, sign-in as the demo owner or the restricted accountant, and the request log.
import { afterAll, afterEach, beforeAll, beforeEach } from "vitest";
import { Harness } from "../support/harness";
import type { GatewayScreen } from "../support/pages";

export const DEMO = { email: "demo@quorvantix.in", password: "demo1234" };
export const RESTRICTED = { email: "restricted@quorvantix.in", password: "restricted1234" };
/** Every answer of the double comes this late (a real server's 150–250 ms). */
export const LATE_MS = 200;

export function masterHarness(): { h: () => Harness } {
  let h: Harness;
  beforeAll(async () => {
    h = await Harness.start();
  });
  beforeEach(async () => {
    await h.double.control.fault("* /v1/**", { delayMs: LATE_MS });
  });
  afterEach(async () => {
    await h.closeContexts();
    await h.double.control.reset();
  });
  afterAll(async () => {
    await h?.stop();
  });
  return { h: () => h };
}

export async function signIn(h: Harness, who = DEMO): Promise<GatewayScreen> {
  const session = await h.openApp();
  return session.login.signIn(who.email, who.password);
}

export interface LoggedRequest {
  id: number;
  method: string;
  path: string;
  query: Record<string, string>;
  body: string;
  status: number;
}

export async function lastLogId(h: Harness): Promise<number> {
  const log = await h.double.control.log();
  return log.length ? log[log.length - 1].id : 0;
}

/** The requests since `since` of a method on paths matching `path`. */
export async function requests(h: Harness, since: number, method: string, path: RegExp): Promise<LoggedRequest[]> {
  return ((await h.double.control.log(since)) as LoggedRequest[]).filter((e) => e.method === method && path.test(e.path));
}

/** Fails every load of a route with a 500 (the late answers stay for the other routes) until `healLoads`. */
export async function failLoads(h: Harness, route: string): Promise<void> {
  await h.double.control.clearFaults();
  await h.double.control.fault(route, { status: 500, code: "INTERNAL", message: "The books are being closed" });
  await h.double.control.fault("* /v1/**", { delayMs: LATE_MS });
}

export async function healLoads(h: Harness): Promise<void> {
  await h.double.control.clearFaults();
  await h.double.control.fault("* /v1/**", { delayMs: LATE_MS });
}

/** Answers a route with the given JSON text (the late answers stay for the other routes). */
export async function answerWith(h: Harness, route: string, json: string): Promise<void> {
  await h.double.control.clearFaults();
  await h.double.control.fault(route, { status: 200, body: json, contentType: "application/json" });
  await h.double.control.fault("* /v1/**", { delayMs: LATE_MS });
}
