// Loads the offline subsystem and the server client as the application bundles
// them, and hands them to tests that drive a real browser or the desktop host,
// with the helpers those tests and the offline benchmarks run inside the page.
import { QueryClient } from "@tanstack/react-query";
import * as api from "@/api";
import * as offline from "@/offline";
import { outboxRecord } from "@/offline/testing/records";
import { paymentBodies, signInThroughClient } from "@/offline/testing/session";
import {
  measureDrainInPage,
  measureMirror,
  measurePullCarry,
  measurePulls,
  measureSingleBlock,
  prepareSingleUpserts,
  sqlBenchLedgers,
} from "../../../testing/offline/measure";
import { clockSource } from "../../../testing/offline/clock";

const testing = {
  signInThroughClient,
  paymentBodies,
  outboxRecord,
  measureDrainInPage,
  measureMirror,
  measurePulls,
  measurePullCarry,
  prepareSingleUpserts,
  measureSingleBlock,
  sqlBenchLedgers,
  clockSource,
};

declare global {
  interface Window {
    qv: { api: typeof api; offline: typeof offline; QueryClient: typeof QueryClient; testing: typeof testing };
  }
}

window.qv = { api, offline, QueryClient, testing };
