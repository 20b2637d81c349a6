import { act, render, renderHook, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AuthProvider, useAuth, useCan, usePermissions, type AuthSession } from "./AuthProvider";
import { SESSION_EXPIRED_EVENT } from "./client";
import { ALL_PERMISSIONS, ROLE_PERMISSIONS } from "./permissions";
import { localSettings } from "./settings";
import { envelope, installFetch, json, pathOf, text, type RecordedRequest } from "./testing/fetchRecorder";

const companies = [
  { id: "c-1", name: "Sharma Traders" },
  { id: "c-2", name: "Sharma Exports" },
];

function me(overrides: Record<string, unknown> = {}) {
  return {
    user: { id: "u-1", name: "Asha Sharma" },
    tenant: { name: "Sharma Group" },
    role: "accountant",
    companies,
    ...overrides,
  };
}

const wrapper = ({ children }: { children?: ReactNode }) => <AuthProvider>{children}</AuthProvider>;

/** Renders the provider and gives the latest session after the first restore has finished. */
async function mounted() {
  const hook = renderHook(() => ({ auth: useAuth(), perms: usePermissions() }), { wrapper });
  await waitFor(() => expect(hook.result.current.auth.status).not.toBe("loading"));
  return hook;
}

beforeEach(() => {
  localStorage.clear();
  localSettings.setApiUrl("http://books.test");
});

afterEach(() => vi.unstubAllGlobals());

describe("restore at mount (hydrate)", () => {
  it("signs out without a request when no access token is stored", async () => {
    const requests = installFetch(() => json(200, me()));
    const seen: string[] = [];
    function Probe() {
      seen.push(useAuth().status);
      return null;
    }
    render(
      <AuthProvider>
        <Probe />
      </AuthProvider>,
    );
    await waitFor(() => expect(seen.at(-1)).toBe("signed-out"));
    expect(seen[0]).toBe("loading");
    expect(requests).toHaveLength(0);
  });

  it.each<[string, string | null, unknown[], string | null]>([
    ["keeps the stored company when it is offered", "c-2", companies, "c-2"],
    ["takes the first company when the stored one is not offered", "c-gone", companies, "c-1"],
    ["takes the first company when none is stored", null, companies, "c-1"],
    ["selects nothing when the session has no companies", "c-1", [], null],
  ])("%s", async (_name, stored, offered, chosen) => {
    localSettings.setTokens("acc", "ref");
    localSettings.setCompanyId(stored);
    const requests = installFetch(() => json(200, me({ companies: offered, effectivePermissions: ["reports:view"] })));
    const { result } = await mounted();
    const auth = result.current.auth;
    expect(auth.status).toBe("signed-in");
    expect(auth.companyId).toBe(chosen);
    expect(localSettings.getCompanyId()).toBe(chosen);
    expect(auth.companies).toEqual(offered);
    expect([auth.user, auth.tenant, auth.role, auth.permissions]).toEqual([
      { id: "u-1", name: "Asha Sharma" },
      { name: "Sharma Group" },
      "accountant",
      ["reports:view"],
    ]);
    expect(requests.map((r) => [r.method, pathOf(r.url), r.headers.authorization])).toEqual([
      ["GET", "/v1/auth/me", "Bearer acc"],
    ]);
  });

  it.each<[string, (request: RecordedRequest) => Response | Promise<Response>]>([
    ["the server is unreachable", () => Promise.reject(new TypeError("offline"))],
    ["the token is refused", () => envelope(401, "UNAUTHORIZED", "Expired")],
    ["the answer is not JSON", () => text(200, "<html></html>")],
    ["the answer has no companies", () => json(200, { user: { id: "u", name: "U" }, role: "owner" })],
  ])("signs out, keeping tokens and company, when %s", async (_name, answer) => {
    localSettings.setTokens("acc", "ref");
    localSettings.setCompanyId("c-2");
    const requests = installFetch(answer);
    const { result } = await mounted();
    expect(result.current.auth.status).toBe("signed-out");
    expect(localSettings.getAccessToken()).toBe("acc");
    expect(localSettings.getRefreshToken()).toBe("ref");
    expect(localSettings.getCompanyId()).toBe("c-2");
    // The current-user read is never refreshed.
    expect(requests).toHaveLength(1);
  });

  it("signs in after the login screen stores tokens and restores again", async () => {
    installFetch(() => json(200, me()));
    const { result } = await mounted();
    expect(result.current.auth.status).toBe("signed-out");
    localSettings.setTokens("acc", "ref");
    await act(() => result.current.auth.hydrate());
    expect(result.current.auth.status).toBe("signed-in");
  });

  it("does not go back to loading during a later restore, and a failed one signs out", async () => {
    localSettings.setTokens("acc", "ref");
    let answer = () => json(200, me());
    installFetch(() => answer());
    const { result } = await mounted();
    const statuses: string[] = [];
    answer = () => {
      statuses.push(result.current.auth.status);
      return envelope(500, "INTERNAL", "Down");
    };
    await act(() => result.current.auth.hydrate());
    expect(statuses).toEqual(["signed-in"]);
    expect(result.current.auth.status).toBe("signed-out");
  });
});

describe("session expiry and sign-out", () => {
  it("on the session-expired event removes the tokens, keeps the company and signs out", async () => {
    localSettings.setTokens("acc", "ref");
    installFetch(() => json(200, me()));
    const { result } = await mounted();
    expect(result.current.auth.status).toBe("signed-in");
    act(() => {
      window.dispatchEvent(new CustomEvent(SESSION_EXPIRED_EVENT));
    });
    expect(result.current.auth.status).toBe("signed-out");
    expect(localSettings.getAccessToken()).toBeNull();
    expect(localSettings.getRefreshToken()).toBeNull();
    expect(localSettings.getCompanyId()).toBe("c-1");
    expect(result.current.auth.user).toEqual({ id: "u-1", name: "Asha Sharma" });
  });

  it.each<[string, () => Response | Promise<Response>]>([
    ["answers", () => text(204, null)],
    ["answers 500", () => envelope(500, "INTERNAL", "Boom")],
    ["is unreachable", () => Promise.reject(new TypeError("offline"))],
  ])("signOut when the server %s removes tokens and company and clears the session", async (_name, logoutAnswer) => {
    localSettings.setTokens("acc", "ref");
    localSettings.setCompanyId("c-2");
    const requests = installFetch((request) =>
      pathOf(request.url) === "/v1/auth/logout" ? logoutAnswer() : json(200, me()),
    );
    const { result } = await mounted();
    await act(() => result.current.auth.signOut());
    const auth = result.current.auth;
    expect([auth.status, auth.user, auth.tenant, auth.role, auth.permissions, auth.companies]).toEqual([
      "signed-out",
      null,
      null,
      null,
      null,
      [],
    ]);
    expect(auth.companyId).toBe("c-2");
    expect(localSettings.getAccessToken()).toBeNull();
    expect(localSettings.getRefreshToken()).toBeNull();
    expect(localSettings.getCompanyId()).toBeNull();
    const logout = requests.find((r) => pathOf(r.url) === "/v1/auth/logout");
    expect(logout && [logout.method, logout.body, logout.headers.authorization]).toEqual([
      "POST",
      '{"refreshToken":"ref"}',
      "Bearer acc",
    ]);
  });

  it("setCompanyId stores any id and keeps the operations stable", async () => {
    localSettings.setTokens("acc", "ref");
    installFetch(() => json(200, me()));
    const { result } = await mounted();
    const before: AuthSession = result.current.auth;
    act(() => before.setCompanyId("c-unknown"));
    expect(result.current.auth.companyId).toBe("c-unknown");
    expect(localSettings.getCompanyId()).toBe("c-unknown");
    expect(result.current.auth).not.toBe(before);
    expect(result.current.auth.hydrate).toBe(before.hydrate);
    expect(result.current.auth.setCompanyId).toBe(before.setCompanyId);
    expect(result.current.auth.signOut).toBe(before.signOut);
  });
});

describe("permissions", () => {
  it("matches the role table", () => {
    expect(ALL_PERMISSIONS).toHaveLength(13);
    const row = (role: string) => ALL_PERMISSIONS.map((p) => (ROLE_PERMISSIONS[role].includes(p) ? "y" : "-")).join("");
    expect({
      owner: row("owner"),
      admin: row("admin"),
      accountant: row("accountant"),
      data_entry: row("data_entry"),
      auditor: row("auditor"),
    }).toEqual({
      owner: "yyyyyyyyyyyyy",
      admin: "yyyyyyyyyyyyy",
      accountant: "yyyyyyyyyy---",
      data_entry: "y-yyy-y------",
      auditor: "y-y---y--y---",
    });
    for (const role of Object.keys(ROLE_PERMISSIONS)) {
      const ids = [...ROLE_PERMISSIONS[role]];
      expect(ids).toEqual(ALL_PERMISSIONS.filter((p) => ids.includes(p)));
    }
  });

  it.each<[string, string, string[] | undefined, Record<string, boolean>]>([
    ["data entry without a server list", "data_entry", undefined, { "vouchers:create": true, "masters:write": false }],
    ["owner with an empty server list", "owner", [], Object.fromEntries(ALL_PERMISSIONS.map((p) => [p, false]))],
    ["auditor by role", "auditor", undefined, { "export:run": true, "vouchers:create": false }],
    ["an unknown role", "viewer", undefined, Object.fromEntries(ALL_PERMISSIONS.map((p) => [p, false]))],
    ["a role named like an object member", "constructor", undefined, { "masters:read": false }],
    ["the server's list over the role", "auditor", ["vouchers:create"], { "vouchers:create": true, "export:run": false }],
  ])("%s", async (_name, role, effective, expected) => {
    localSettings.setTokens("acc", "ref");
    installFetch(() => json(200, me({ role, effectivePermissions: effective })));
    const { result } = await mounted();
    const { can } = result.current.perms;
    expect(Object.fromEntries(Object.keys(expected).map((p) => [p, can(p)]))).toEqual(expected);
    expect(result.current.perms.role).toBe(role);
  });

  it("useCan answers from the effective list; signed out nothing is allowed", async () => {
    localSettings.setTokens("acc", "ref");
    installFetch(() => json(200, me({ role: "admin" })));
    function Gate() {
      return <span>{useCan("users:manage") ? "allowed" : "refused"}</span>;
    }
    render(
      <AuthProvider>
        <Gate />
      </AuthProvider>,
    );
    expect(screen.getByText("refused")).toBeInTheDocument();
    expect(await screen.findByText("allowed")).toBeInTheDocument();
  });

  it("useAuth fails outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useAuth())).toThrow("useAuth must be used within AuthProvider");
  });
});
