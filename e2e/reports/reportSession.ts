// Shared set-up of the report tests: one harness per file, the double answering
// report reads in about 200 ms, helpers to read the request log and ask the
// double the same question the screen asked.
import { beforeEach } from "vitest";
import { call } from "../../double/test-client";
import type { LogEntry } from "../../double/faults";
import { harnessForFile } from "../support/fileHarness";
import { DEMO } from "../support/harness";
import { openByPalette } from "./reportPages";

export { DEMO };

export function reportSuite() {
  const harness = harnessForFile();
  beforeEach(async () => {
    await harness().double.control.fault("GET /v1/reports/**", { delayMs: 200 });
  });

  const suite = {
    get h() {
      return harness();
    },
    async requests(path: string | RegExp, since = 0): Promise<LogEntry[]> {
      return (await harness().double.control.log(since)).filter(
        (e) => e.method === "GET" && (typeof path === "string" ? e.path === path : path.test(e.path)),
      );
    },
    lastLogId(): Promise<number> {
      return harness().lastLogId();
    },
    /** The double's answer to the request the screen made, asked again with the same credentials. */
    async answerTo(entry: LogEntry) {
      return (
        await call(harness().double.url, "GET", `${entry.path}${entry.search ? `?${entry.search}` : ""}`, {
          headers: { authorization: entry.headers.authorization },
          company: entry.headers["x-company-id"],
        })
      ).json;
    },
    /** Signs the demo owner in and opens a screen through the palette. */
    async open(name: string) {
      const session = await harness().openSignedIn();
      await openByPalette(session.gateway.page, name);
      return session;
    },
  };
  return suite;
}

/** An amount as the screens show it: Indian grouping, two decimals. */
export function shown(amount: string | number): string {
  return new Intl.NumberFormat("en-IN", { minimumFractionDigits: 2, maximumFractionDigits: 2 }).format(Number(amount));
}
