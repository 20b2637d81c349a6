import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  apiBase,
  apiDownload,
  apiRequest,
  buildUrl,
  filenameFromDisposition,
  refreshSession,
  requestFile,
  requestJson,
  requireCompanyId,
  SESSION_EXPIRED_EVENT,
} from "./client";
import {
  ApiError,
  NETWORK_ERROR_MESSAGE,
  UNREADABLE_ANSWER_MESSAGE,
  WRITE_DEADLINE_MS,
  WRITE_TIMEOUT_MESSAGE,
  isUnknownOutcome,
} from "./errors";
import { localSettings } from "./settings";
import { envelope, installFetch, json, pathOf, text, type RecordedRequest } from "./testing/fetchRecorder";

const SERVER = "http://books.test:8080";

/** Lets the zero-delay release of the refresh slot run. */
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

let expired: number;
const onExpired = () => {
  expired += 1;
};

beforeEach(() => {
  localStorage.clear();
  localSettings.setApiUrl(SERVER);
  expired = 0;
  window.addEventListener(SESSION_EXPIRED_EVENT, onExpired);
});

afterEach(async () => {
  window.removeEventListener(SESSION_EXPIRED_EVENT, onExpired);
  await nextTask();
  vi.unstubAllGlobals();
});

async function failure(promise: Promise<unknown>): Promise<ApiError> {
  try {
    await promise;
  } catch (error) {
    expect(error).toBeInstanceOf(ApiError);
    return error as ApiError;
  }
  throw new Error("expected a failure");
}

describe("buildUrl", () => {
  it.each<[string, Record<string, string | number | boolean | null | undefined> | undefined, string]>([
    ["/ledgers", undefined, "/v1/ledgers"],
    ["/ledgers", {}, "/v1/ledgers"],
    ["/ledgers", { q: "", sort: null, withBalances: undefined, page: 1 }, "/v1/ledgers?page=1"],
    ["/ledgers", { q: "", sort: null }, "/v1/ledgers"],
    ["/ledgers", { q: "Cash & bank a/c" }, "/v1/ledgers?q=Cash+%26+bank+a%2Fc"],
    ["/x", { a: true, b: false, n: 0, r: 12.5 }, "/v1/x?a=true&b=false&n=0&r=12.5"],
    ["/x", { z: "1", a: "2", m: "3" }, "/v1/x?z=1&a=2&m=3"],
    ["/x", { q: "₹ 100" }, "/v1/x?q=%E2%82%B9+100"],
  ])("%s with %j", (path, query, expected) => {
    expect(buildUrl(path, query)).toBe(SERVER + expected);
  });

  it("appends /v1 without doubling separators after a stored address with trailing slashes", () => {
    localSettings.setApiUrl("http://127.0.0.1:9210///");
    expect(apiBase()).toBe("http://127.0.0.1:9210/v1");
    expect(buildUrl("/health")).toBe("http://127.0.0.1:9210/v1/health");
  });

  it("reads the server address at each call", () => {
    localStorage.clear();
    expect(buildUrl("/a")).toBe(`${localSettings.getApiUrl()}/v1/a`);
    localSettings.setApiUrl("http://other:1");
    expect(buildUrl("/a")).toBe("http://other:1/v1/a");
  });
});

describe("headers by request kind", () => {
  type Case = [string, () => Promise<unknown>, Record<string, string>, string | undefined];
  const cases: Case[] = [
    [
      "GET with company",
      () => requestJson("/ledgers", { companyId: "c-1" }),
      { authorization: "Bearer acc-1", "x-company-id": "c-1" },
      undefined,
    ],
    [
      "POST with an empty object body",
      () => requestJson("/x", { method: "POST", body: {} }),
      { authorization: "Bearer acc-1", "content-type": "application/json" },
      "{}",
    ],
    ["DELETE without body", () => requestJson("/x/1", { method: "DELETE" }), { authorization: "Bearer acc-1" }, undefined],
    [
      "anonymous with a token stored",
      () => requestJson("/auth/login", { method: "POST", anonymous: true, body: { a: 1 } }),
      { "content-type": "application/json" },
      '{"a":1}',
    ],
    ["empty company id", () => requestJson("/x", { companyId: "" }), { authorization: "Bearer acc-1" }, undefined],
    [
      "file download",
      () => requestFile("/export/full", { companyId: "c-2", body: { ignored: true } }),
      { authorization: "Bearer acc-1", "x-company-id": "c-2" },
      undefined,
    ],
    ["token refresh", () => refreshSession(), { "content-type": "application/json" }, '{"refreshToken":"ref-1"}'],
  ];

  it.each(cases)("%s", async (_name, call, headers, body) => {
    localSettings.setTokens("acc-1", "ref-1");
    const requests = installFetch(() => json(200, { accessToken: "a", refreshToken: "r" }));
    await call();
    expect(requests).toHaveLength(1);
    expect(requests[0].headers).toEqual(headers);
    expect(requests[0].body).toBe(body);
  });

  it("sends no Authorization without a stored token", async () => {
    const requests = installFetch(() => json(200, {}));
    await requestJson("/x");
    expect(requests[0].headers).toEqual({});
    expect(requests[0].method).toBe("GET");
  });
});

describe("filenameFromDisposition", () => {
  it.each<[string | null, string | null]>([
    ['attachment; filename="Invoice INV 12.pdf"', "Invoice INV 12.pdf"],
    ["attachment; filename=backup-2026-12-17.zip", "backup-2026-12-17.zip"],
    ["attachment; filename=a.zip; size=10", "a.zip"],
    ['attachment; FILENAME="Upper.pdf"', "Upper.pdf"],
    ["attachment; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf", null],
    ["attachment; filename*=UTF-8''x.pdf; filename=\"plain.pdf\"", "plain.pdf"],
    ["attachment", null],
    ['attachment; filename=""', null],
    [null, null],
  ])("%j gives %j", (header, name) => {
    expect(filenameFromDisposition(header)).toBe(name);
  });
});

describe("requestJson answers", () => {
  it.each<[string, () => Response, unknown]>([
    ["204", () => text(204, null), undefined],
    ["200 with JSON", () => json(200, { id: "v-1" }), { id: "v-1" }],
    ["200 with an empty body", () => text(200, ""), null],
    ["200 with a body that is not JSON", () => text(200, "<html>ok</html>"), null],
  ])("%s", async (_name, answer, expected) => {
    installFetch(answer);
    await expect(requestJson("/x")).resolves.toEqual(expected);
  });

  it.each<[string, () => Response, [number, string, string, unknown]]>([
    ["a full envelope", () => envelope(409, "CONFLICT", "Name taken", { field: "name" }), [409, "CONFLICT", "Name taken", { field: "name" }]],
    ["an envelope without code", () => json(400, { error: { message: "Bad date" } }), [400, "INTERNAL", "Bad date", null]],
    ["an envelope without message", () => json(422, { error: { code: "UNBALANCED_VOUCHER" } }), [422, "UNBALANCED_VOUCHER", "Request failed with status 422", null]],
    ["an HTML error page", () => text(502, "<html><body>Bad gateway</body></html>"), [502, "INTERNAL", "Request failed with status 502", null]],
    ["an empty body", () => text(404, ""), [404, "INTERNAL", "Request failed with status 404", null]],
    ["JSON that is not an envelope", () => json(500, ["oops"]), [500, "INTERNAL", "Request failed with status 500", null]],
    ["an error member that is not an object", () => json(500, { error: "boom" }), [500, "INTERNAL", "Request failed with status 500", null]],
  ])("fails on %s", async (_name, answer, [status, code, message, details]) => {
    installFetch(answer);
    const error = await failure(requestJson("/x"));
    expect(error.name).toBe("ApiError");
    expect(error).toBeInstanceOf(Error);
    expect([error.status, error.code, error.message, error.details]).toEqual([status, code, message, details]);
  });

  // A read names the shape it reads: whatever a 2xx brings in its place is unreadable, never data.
  it.each<[string, () => Response, number]>([
    ["an HTML page with 200", () => text(200, "<html><body>Sign in to the Wi-Fi</body></html>"), 200],
    ["an empty 200", () => text(200, ""), 200],
    ["a 204", () => text(204, null), 204],
    ["JSON of another shape", () => json(200, { data: "soon" }), 200],
  ])("a read given %s fails as unreadable", async (_name, answer, status) => {
    installFetch(answer);
    const error = await failure(requestJson("/x", { answer: (v) => typeof v === "object" && v !== null && Array.isArray((v as { data?: unknown }).data) }));
    expect([error.status, error.code, error.message]).toEqual([status, "UNREADABLE_ANSWER", "The server's answer could not be read."]);
  });

  it("fails with NETWORK_ERROR when no answer arrives", async () => {
    installFetch(() => {
      throw new TypeError("Failed to fetch");
    });
    const error = await failure(requestJson("/x"));
    expect([error.status, error.code, error.message, error.details]).toEqual([0, "NETWORK_ERROR", NETWORK_ERROR_MESSAGE, null]);
  });

  it("fails with NETWORK_ERROR when the connection breaks during the body", async () => {
    const broken = new ReadableStream({
      start(controller) {
        controller.enqueue(new TextEncoder().encode('{"data":'));
        controller.error(new Error("socket hang up"));
      },
    });
    installFetch(() => new Response(broken, { status: 200 }));
    expect((await failure(requestJson("/x"))).code).toBe("NETWORK_ERROR");
  });
});

describe("requestFile", () => {
  it("gives the whole body and the file name", async () => {
    installFetch(() => text(200, "PDFDATA", { "Content-Disposition": 'attachment; filename="INV 7.pdf"' }));
    const file = await requestFile("/vouchers/v-1/pdf", { query: { copy: "original" } });
    expect(file.filename).toBe("INV 7.pdf");
    expect(await file.blob.text()).toBe("PDFDATA");
  });

  it("gives a null name without a disposition header", async () => {
    installFetch(() => text(200, "zip"));
    expect((await requestFile("/export/full")).filename).toBeNull();
  });

  it("fails with the envelope of an error answer", async () => {
    installFetch(() => envelope(404, "NOT_FOUND", "Voucher not found"));
    const error = await failure(requestFile("/vouchers/x/pdf"));
    expect([error.status, error.code, error.message]).toEqual([404, "NOT_FOUND", "Voucher not found"]);
  });

  it("fails with NETWORK_ERROR when no answer arrives", async () => {
    installFetch(() => Promise.reject(new TypeError("network")));
    expect((await failure(requestFile("/export/full"))).status).toBe(0);
  });
});

describe("requireCompanyId", () => {
  it("gives the stored company or fails with a plain error", () => {
    expect(() => requireCompanyId()).toThrow(new Error("No company selected"));
    try {
      requireCompanyId();
    } catch (error) {
      expect(error).not.toBeInstanceOf(ApiError);
    }
    localSettings.setCompanyId("c-9");
    expect(requireCompanyId()).toBe("c-9");
  });
});

/**
 * A small server: accepts only the current access token; refresh answers as told.
 * Counts refresh requests.
 */
interface TokenState {
  valid: string;
  refreshes: number;
}

function tokenServer(refreshAnswer: (state: TokenState, request: RecordedRequest) => Response | Promise<Response>) {
  const state: TokenState = { valid: "acc-2", refreshes: 0 };
  const requests = installFetch((request) => {
    if (pathOf(request.url) === "/v1/auth/refresh") {
      state.refreshes += 1;
      return refreshAnswer(state, request);
    }
    if (request.headers.authorization !== `Bearer ${state.valid}`) {
      return envelope(401, "UNAUTHORIZED", "Token expired");
    }
    if (pathOf(request.url) === "/v1/file") {
      return text(200, "bytes", { "Content-Disposition": "attachment; filename=f.bin" });
    }
    return json(200, { path: pathOf(request.url) });
  });
  return { state, requests };
}

/** The server hands out the token it currently accepts. */
const newPair = (state: TokenState) => json(200, { accessToken: state.valid, refreshToken: "ref-2" });

describe("token refresh", () => {
  it("shares one refresh among requests refused together and repeats each once", async () => {
    localSettings.setTokens("acc-1", "ref-1");
    const { state, requests } = tokenServer(newPair);
    const results = await Promise.all([apiRequest("/a"), apiRequest("/b"), apiRequest("/c")]);
    expect(results).toEqual([{ path: "/v1/a" }, { path: "/v1/b" }, { path: "/v1/c" }]);
    expect(state.refreshes).toBe(1);
    expect(requests.filter((r) => pathOf(r.url) === "/v1/a")).toHaveLength(2);
    expect(localSettings.getAccessToken()).toBe("acc-2");
    expect(localSettings.getRefreshToken()).toBe("ref-2");
    expect(expired).toBe(0);
  });

  it("keeps the outcome in the slot until a zero-delay timer, then starts a new refresh", async () => {
    localSettings.setTokens("acc-1", "ref-1");
    const { state } = tokenServer(newPair);
    const first = refreshSession();
    expect(refreshSession()).toBe(first);
    await expect(first).resolves.toBe(true);
    expect(refreshSession()).toBe(first);
    expect(state.refreshes).toBe(1);

    await nextTask();
    state.valid = "acc-3";
    await expect(apiRequest("/later")).resolves.toEqual({ path: "/v1/later" });
    expect(state.refreshes).toBe(2);
    expect(localSettings.getAccessToken()).toBe("acc-3");
  });

  it("passes on the second 401 of a repeated request without a second refresh", async () => {
    localSettings.setTokens("acc-1", "ref-1");
    const { state } = tokenServer(() => json(200, { accessToken: "acc-x", refreshToken: "ref-x" }));
    const error = await failure(apiRequest("/a"));
    expect([error.status, error.code]).toEqual([401, "UNAUTHORIZED"]);
    expect(state.refreshes).toBe(1);
    expect(expired).toBe(0);
  });

  it.each<[string, () => Response | Promise<Response>, boolean]>([
    ["refused with 400", () => envelope(400, "INVALID_REFRESH", "Bad token"), true],
    ["answered 500", () => text(500, "Internal Server Error"), true],
    ["answered 200 with garbage", () => text(200, "<html>login</html>"), false],
    ["answered 200 without tokens", () => json(200, { ok: true }), false],
    ["not answered", () => Promise.reject(new TypeError("offline")), false],
  ])("when the refresh is %s, each caller gets its first 401 and the session expires", async (_name, answer, cleared) => {
    localSettings.setTokens("acc-1", "ref-1");
    const { state } = tokenServer(answer);
    const errors = await Promise.all([failure(apiRequest("/a")), failure(apiRequest("/b"))]);
    expect(errors.map((e) => [e.status, e.code, e.message])).toEqual([
      [401, "UNAUTHORIZED", "Token expired"],
      [401, "UNAUTHORIZED", "Token expired"],
    ]);
    expect(state.refreshes).toBe(1);
    expect(expired).toBe(2);
    if (cleared) {
      expect(localSettings.getAccessToken()).toBeNull();
      expect(localSettings.getRefreshToken()).toBeNull();
    } else {
      expect(localSettings.getAccessToken()).toBe("acc-1");
      expect(localSettings.getRefreshToken()).toBe("ref-1");
    }
  });

  it("without a refresh token expires at once, and refreshes normally after a new sign-in", async () => {
    const { state } = tokenServer(newPair);
    await failure(apiRequest("/a"));
    expect(state.refreshes).toBe(0);
    expect(expired).toBe(1);

    await nextTask();
    localSettings.setTokens("acc-1", "ref-1");
    await expect(apiRequest("/a")).resolves.toEqual({ path: "/v1/a" });
    expect(state.refreshes).toBe(1);
  });

  it.each<[string, () => Promise<unknown>]>([
    ["a path under /auth/", () => apiRequest("/auth/me")],
    ["an anonymous request", () => apiRequest("/auth/login", { method: "POST", anonymous: true, body: {} })],
  ])("never refreshes %s", async (_name, call) => {
    localSettings.setTokens("acc-1", "ref-1");
    const { state } = tokenServer(newPair);
    expect((await failure(call())).status).toBe(401);
    expect(state.refreshes).toBe(0);
    expect(expired).toBe(0);
  });

  it.each<[string, () => Response]>([
    ["401 with another code", () => envelope(401, "INVALID_CREDENTIALS", "Wrong password")],
    ["403 UNAUTHORIZED", () => envelope(403, "UNAUTHORIZED", "No")],
  ])("passes on %s unchanged", async (_name, answer) => {
    localSettings.setTokens("acc-1", "ref-1");
    const requests = installFetch(answer);
    await failure(apiRequest("/a"));
    expect(requests).toHaveLength(1);
    expect(expired).toBe(0);
  });

  it("refreshes and repeats a file download", async () => {
    localSettings.setTokens("acc-1", "ref-1");
    const { state } = tokenServer(newPair);
    const file = await apiDownload("/file");
    expect(file.filename).toBe("f.bin");
    expect(await file.blob.text()).toBe("bytes");
    expect(state.refreshes).toBe(1);
  });

  it("expires the session when the refresh of a download fails", async () => {
    localSettings.setTokens("acc-1", "ref-1");
    tokenServer(() => envelope(401, "UNAUTHORIZED", "Refresh token revoked"));
    expect((await failure(apiDownload("/file"))).message).toBe("Token expired");
    expect(expired).toBe(1);
  });
});

describe("what a write's success must carry", () => {
  it.each<[string, string, { noAnswer?: boolean }, () => Response, "null" | "undefined" | "UNREADABLE_ANSWER"]>([
    ["a create answered by a proxy's page", "POST", {}, () => text(200, "<html>Sign in to the Wi-Fi</html>"), "UNREADABLE_ANSWER"],
    ["an update answered with an empty 200", "PATCH", {}, () => text(200, ""), "UNREADABLE_ANSWER"],
    ["a create answered with a bare value", "POST", {}, () => json(201, "ok"), "UNREADABLE_ANSWER"],
    ["a create answered 204", "POST", {}, () => text(204, null), "undefined"],
    ["a delete answered with an empty 200", "DELETE", {}, () => text(200, ""), "null"],
    ["a sign-out answered with an empty 200", "POST", { noAnswer: true }, () => text(200, ""), "null"],
    ["a read answered by a proxy's page", "GET", {}, () => text(200, "<html></html>"), "null"],
  ])("%s", async (_name, method, extra, answer, outcome) => {
    installFetch(answer);
    const sent = apiRequest("/x", { method, ...extra });
    if (outcome === "UNREADABLE_ANSWER") {
      const error = await failure(sent);
      expect([error.code, error.message]).toEqual(["UNREADABLE_ANSWER", UNREADABLE_ANSWER_MESSAGE]);
      expect(isUnknownOutcome(error)).toBe(true);
    } else await expect(sent).resolves.toBe(outcome === "null" ? null : undefined);
  });
});

describe("the deadline of a write", () => {
  /** A server that never answers; counts the requests it saw cancelled. */
  function silentServer() {
    const seen = { requests: 0, aborted: 0 };
    vi.stubGlobal(
      "fetch",
      vi.fn(
        (_url: string, init: RequestInit = {}) =>
          new Promise<Response>((_, reject) => {
            seen.requests += 1;
            init.signal?.addEventListener("abort", () => {
              seen.aborted += 1;
              reject(new DOMException("aborted", "AbortError"));
            });
          }),
      ),
    );
    return seen;
  }

  afterEach(() => {
    vi.useRealTimers();
  });

  it.each(["POST", "PATCH", "PUT", "DELETE"])("cancels a %s the server does not answer, at the deadline and not before", async (method) => {
    vi.useFakeTimers();
    const seen = silentServer();
    let settled = false;
    const sent = apiRequest("/x", { method, body: method === "DELETE" ? undefined : { a: 1 } }).finally(() => {
      settled = true;
    });
    const outcome = failure(sent);
    await vi.advanceTimersByTimeAsync(WRITE_DEADLINE_MS - 1);
    expect([settled, seen.aborted]).toEqual([false, 0]);
    await vi.advanceTimersByTimeAsync(1);
    const error = await outcome;
    expect([error.status, error.code, error.message]).toEqual([0, "TIMEOUT", WRITE_TIMEOUT_MESSAGE]);
    expect(seen).toEqual({ requests: 1, aborted: 1 });
    expect(isUnknownOutcome(error)).toBe(true);
  });

  it("holds a refresh and its repeat to the same deadline", async () => {
    vi.useFakeTimers();
    localSettings.setTokens("old", "refresh-1");
    let calls = 0;
    const aborted: string[] = [];
    vi.stubGlobal(
      "fetch",
      vi.fn((url: string, init: RequestInit = {}) => {
        calls += 1;
        if (calls === 1) return Promise.resolve(envelope(401, "UNAUTHORIZED", "expired"));
        if (url.endsWith("/auth/refresh")) return Promise.resolve(json(200, { accessToken: "new", refreshToken: "refresh-2" }));
        return new Promise<Response>((_, reject) => {
          init.signal?.addEventListener("abort", () => {
            aborted.push(pathOf(url));
            reject(new DOMException("aborted", "AbortError"));
          });
        });
      }),
    );
    const outcome = failure(apiRequest("/x", { method: "POST", body: {} }));
    await vi.advanceTimersByTimeAsync(WRITE_DEADLINE_MS);
    expect((await outcome).code).toBe("TIMEOUT");
    expect(aborted).toEqual(["/v1/x"]);
    expect(calls).toBe(3);
  });

  it("leaves reads to their callers, and follows a caller's own cancel of a write", async () => {
    vi.useFakeTimers();
    const seen = silentServer();
    const read = new AbortController();
    const reading = failure(apiRequest("/x", { signal: read.signal }));
    await vi.advanceTimersByTimeAsync(2 * WRITE_DEADLINE_MS);
    expect(seen.aborted).toBe(0);
    read.abort();
    expect((await reading).code).toBe("NETWORK_ERROR");

    const write = new AbortController();
    const writing = failure(apiRequest("/x", { method: "POST", body: {}, signal: write.signal }));
    write.abort();
    expect((await writing).code).toBe("NETWORK_ERROR");
    expect(seen.aborted).toBe(2);
  });
});
