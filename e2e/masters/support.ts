// What every master end-to-end file shares: one harness, a double that answers late like a real
// server, sign-in as the demo owner or the restricted accountant, and the request log.
import { beforeEach } from "vitest";
import { harnessForFile } from "../support/fileHarness";
import { DEMO, type Harness } from "../support/harness";
import type { GatewayScreen } from "../support/pages";

export { DEMO };
export const RESTRICTED = { email: "restricted@quorvantix.in", password: "restricted1234" };
/** Every answer of the double comes this late (a real server's 150–250 ms). */
export const LATE_MS = 200;

export function masterHarness(): { h: () => Harness } {
  const h = harnessForFile();
  beforeEach(async () => {
    await h().double.control.fault("* /v1/**", { delayMs: LATE_MS });
  });
  return { h };
}

export async function signIn(h: Harness, who = DEMO): Promise<GatewayScreen> {
  return (await h.openSignedIn(who)).gateway;
}

export interface LoggedRequest {
  id: number;
  method: string;
  path: string;
  query: Record<string, string>;
  body: string;
  status: number;
}

export function lastLogId(h: Harness): Promise<number> {
  return h.lastLogId();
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
