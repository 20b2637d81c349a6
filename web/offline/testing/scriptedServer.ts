// A scripted stand-in for the server calls of the sync engine: each answer is
// taken from a queue (or the default), and every call is logged.
import { ApiError, NETWORK_ERROR_MESSAGE } from "@/api";
import type { VoucherWriteResult } from "@/api";
import type { SyncEngineDeps } from "../syncEngine";
import type { LocalStore, PullAnswer } from "../types";

export type HealthAnswer = number | "hang" | "down";
export type CreateAnswer = VoucherWriteResult | ApiError | "hang" | "down";
export type PullScript = PullAnswer | ApiError;

export const unreachable = () => new ApiError(0, "NETWORK_ERROR", NETWORK_ERROR_MESSAGE);

export const emptyPull = (): PullAnswer => ({ ledgers: [], accountGroups: [], voucherTypes: [], cursor: "" });

/** A promise with its resolve at hand. */
export function deferred<T = void>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

export class ScriptedServer {
  readonly log: string[] = [];
  readonly bodies: Array<Record<string, unknown>> = [];
  healthQueue: HealthAnswer[] = [];
  healthDefault: HealthAnswer = 200;
  createQueue: CreateAnswer[] = [];
  pullQueue: PullScript[] = [];
  networkUp = true;
  /** Resolved when a create call is holding on a gate; release with `gate.resolve()`. */
  gate: { promise: Promise<void>; resolve: () => void } | null = null;
  aborted = 0;
  private created = 0;

  deps(store: LocalStore): Partial<SyncEngineDeps> {
    return {
      store: () => store,
      networkAvailable: () => this.networkUp,
      getApiUrl: () => "http://server.test",
      events: () => window,
      fetch: (url, init) => {
        this.log.push(`GET ${url}`);
        const answer = this.healthQueue.shift() ?? this.healthDefault;
        if (answer === "down") return Promise.reject(new TypeError("Failed to fetch"));
        if (answer === "hang") {
          return new Promise((_, reject) => {
            init.signal?.addEventListener("abort", () => {
              this.aborted += 1;
              reject(new DOMException("aborted", "AbortError"));
            });
          });
        }
        return Promise.resolve(new Response(null, { status: answer }));
      },
      pull: async (since, companyId) => {
        this.log.push(`pull ${companyId} since=${since}`);
        const answer = this.pullQueue.shift() ?? emptyPull();
        if (answer instanceof ApiError) throw answer;
        return answer;
      },
      createVoucher: async (body, companyId) => {
        this.log.push(`create ${companyId} ${String(body.clientId)}`);
        this.bodies.push(body);
        if (this.gate) await this.gate.promise;
        const answer = this.createQueue.shift() ?? { id: `v-${++this.created}`, number: `PAY/${this.created}` };
        if (answer === "hang") return new Promise<VoucherWriteResult>(() => {});
        if (answer === "down") throw unreachable();
        if (answer instanceof ApiError) throw answer;
        return answer;
      },
    };
  }
}

/** Wraps a store so that chosen operations fail with "disk I/O error". */
export function failingStore(inner: LocalStore, failing: Set<keyof LocalStore>): LocalStore {
  return new Proxy(inner, {
    get(target, name, receiver) {
      const value = Reflect.get(target, name, receiver);
      if (typeof value !== "function") return value;
      return (...args: unknown[]) =>
        failing.has(name as keyof LocalStore)
          ? Promise.reject(new Error("disk I/O error"))
          : (value as (...a: unknown[]) => unknown).apply(target, args);
    },
  });
}
