// Shared set-up of the report tests: one harness per file, the double answering
// report reads in about 200 ms, helpers to read the request log and ask the
// double the same question the screen asked.
import { afterAll, afterEach, beforeAll, beforeEach } from "vitest";
import { call } from "../../double/test-client";
import type { LogEntry } from "../../double/faults";
import { Harness } from "../support/harness";
import { openByPalette } from "./reportPages";

export const DEMO = { email: "demo@quorvantix.in", password: "demo1234" };

export function reportSuite() {
  const state = { h: undefined as unknown as Harness };
  beforeAll(async () => {
    state.h = await Harness.start();
  });
  beforeEach(async () => {
    await state.h.double.control.fault("GET /v1/reports/**", { delayMs: 200 });
  });
  afterEach(async () => {
    await state.h.closeContexts();
    await state.h.double.control.reset();
  });
  afterAll(async () => {
    await state.h?.stop();
  });

  const suite = {
    get h() {
      return state.h;
    },
    async requests(path: string | RegExp, since = 0): Promise<LogEntry[]> {
      return (await state.h.double.control.log(since)).filter(
        (e) => e.method === "GET" && (typeof path === "string" ? e.path === path : path.test(e.path)),
      );
    },
    async lastLogId(): Promise<number> {
      const log = await state.h.double.control.log();
      return log.length ? log[log.length - 1].id : 0;
    },
    /** The double's answer to the request the screen made, asked again with the same credentials. */
    async answerTo(entry: LogEntry) {
      return (
        await call(state.h.double.url, "GET", `${entry.path}${entry.search ? `?${entry.search}` : ""}`, {
          headers: { authorization: entry.headers.authorization },
          company: entry.headers["x-company-id"],
        })
      ).json;
    },
    /** Signs the demo owner in and opens a screen through the palette. */
    async open(name: string) {
      const session = await state.h.openApp();
      const gateway = await session.login.signIn(DEMO.email, DEMO.password);
      await openByPalette(gateway.page, name);
      return { ...session, gateway };
    },
  };
  return suite;
}

/** An amount as the screens show it: Indian grouping, two decimals. */
export function shown(amount: string | number): string {
  return new Intl.NumberFormat("en-IN", { minimumFractionDigits: 2, maximumFractionDigits: 2 }).format(Number(amount));
}
