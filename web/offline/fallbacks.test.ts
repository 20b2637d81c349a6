import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "@/api";
import { isOfflineError, listLedgersWithFallback, listVoucherTypesWithFallback, singlePageMeta } from "./fallbacks";
import { localStore } from "./localStore";
import { ledger } from "./testing/records";

type Answer = { status: number; body?: unknown } | "down";
let answer: Answer;
const requested: string[] = [];

beforeEach(() => {
  window.localStorage.setItem("qv.apiUrl", "http://server.test");
  window.localStorage.setItem("qv.companyId", "co-1");
  vi.stubGlobal("fetch", async (url: string) => {
    requested.push(String(url));
    if (answer === "down") throw new TypeError("Failed to fetch");
    return new Response(answer.body === undefined ? null : JSON.stringify(answer.body), { status: answer.status });
  });
});

afterEach(() => {
  vi.unstubAllGlobals();
  window.localStorage.clear();
  requested.length = 0;
});

async function mirror(count: number, name: (i: number) => string) {
  await localStore().upsertLedgers(
    "co-1",
    Array.from({ length: count }, (_, i) => ledger(`l${String(i).padStart(3, "0")}`, name(i))),
  );
}

describe("listLedgersWithFallback", () => {
  it("answers the server's list while it is reachable", async () => {
    await mirror(3, (i) => `Party ${i}`);
    const page = { data: [ledger("s1", "From server")], meta: { page: 1, limit: 20, total: 1, totalPages: 1 } };
    answer = { status: 200, body: page };
    expect(await listLedgersWithFallback({ q: "Party", limit: 20, withBalances: true })).toEqual(page);
    expect(requested).toEqual(["http://server.test/v1/ledgers?limit=20&q=Party&withBalances=true"]);
  });

  it.each([
    ["unreachable", "down" as Answer],
    ["answering NO_SERVER", { status: 502, body: { error: { code: "NO_SERVER", message: "No server" } } }],
  ])("pages the mirrored matches when the server is %s", async (_, failure) => {
    await mirror(130, (i) => (i < 120 ? `Party ${String(i).padStart(3, "0")}` : `Cash ${i}`));
    answer = failure;
    const third = await listLedgersWithFallback({ q: " party ", limit: 50, page: 3 });
    expect(third.meta).toEqual({ page: 3, limit: 50, total: 120, totalPages: 3 });
    expect(third.data.map((l) => l.name)).toEqual(Array.from({ length: 20 }, (_, i) => `Party ${100 + i}`));

    const defaults = await listLedgersWithFallback({});
    expect(defaults.meta).toEqual({ page: 1, limit: 50, total: 130, totalPages: 3 });
    expect(defaults.data[0].name).toBe("Cash 120");

    expect(await listLedgersWithFallback({ q: "nobody" })).toEqual({
      data: [],
      meta: { page: 1, limit: 50, total: 0, totalPages: 1 },
    });
  });

  it("passes on a refusal of the server, and the network failure when no company is stored", async () => {
    await mirror(2, (i) => `Party ${i}`);
    answer = { status: 500 };
    await expect(listLedgersWithFallback({})).rejects.toMatchObject({ status: 500, code: "INTERNAL" });

    answer = "down";
    window.localStorage.removeItem("qv.companyId");
    await expect(listLedgersWithFallback({})).rejects.toThrow("No company selected");
  });

  it("passes on a failure of the local store instead of the network failure", async () => {
    answer = "down";
    vi.spyOn(localStore(), "searchLedgers").mockRejectedValueOnce(new Error("SQLite not available"));
    await expect(listLedgersWithFallback({})).rejects.toThrow("SQLite not available");
  });
});

describe("listVoucherTypesWithFallback", () => {
  it("answers every mirrored type in one page while the server is unreachable, whatever the base type", async () => {
    const types = [
      { id: "t1", name: "Sales", baseType: "sales", isSystem: true },
      { id: "t2", name: "Payment", baseType: "payment", isSystem: true },
    ];
    await localStore().upsertVoucherTypes("co-1", types);
    answer = "down";
    expect(await listVoucherTypesWithFallback("payment")).toEqual({
      data: types,
      meta: { page: 1, limit: 2, total: 2, totalPages: 1 },
    });
    window.localStorage.setItem("qv.companyId", "never-pulled");
    expect(await listVoucherTypesWithFallback()).toEqual({ data: [], meta: singlePageMeta([]) });
    expect(singlePageMeta([])).toEqual({ page: 1, limit: 1, total: 0, totalPages: 1 });
  });
});

it.each([
  [new ApiError(0, "NETWORK_ERROR", "x"), true],
  [new ApiError(503, "NO_SERVER", "x"), true],
  [new ApiError(0, "INTERNAL", "x"), true],
  [new ApiError(503, "INTERNAL", "x"), false],
  [new Error("NETWORK_ERROR"), false],
])("isOfflineError(%s) is %s", (error, offline) => {
  expect(isOfflineError(error)).toBe(offline);
});

describe("query options of the offline lists", () => {
  it("run and answer from the mirror while the web view reports that it is offline", async () => {
    const { QueryClient, onlineManager } = await import("@tanstack/react-query");
    const { ledgerPickerQueryOptions, voucherTypesQueryOptions } = await import("./fallbacks");
    await mirror(3, (i) => `Party ${i}`);
    await localStore().upsertVoucherTypes("co-1", [{ id: "t1", name: "Sales", baseType: "sales" }]);
    answer = "down";
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    onlineManager.setOnline(false);
    try {
      const ledgers = await client.fetchQuery(ledgerPickerQueryOptions("co-1", "party 1"));
      expect(ledgers.data.map((l) => l.name)).toEqual(["Party 1"]);
      const types = await client.fetchQuery(voucherTypesQueryOptions("co-1"));
      expect(types.data.map((t) => t.id)).toEqual(["t1"]);
      expect(requested[0]).toBe("http://server.test/v1/ledgers?limit=20&q=party+1&withBalances=true");
    } finally {
      onlineManager.setOnline(true);
      client.clear();
    }
  });
});
