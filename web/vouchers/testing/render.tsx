// Renders the entry widgets for component tests: a query cache without retries,
// a signed-in session for one company, and the server answered by a fake fetch.
import type { ReactElement, ReactNode } from "react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render } from "@testing-library/react";
import { AuthContext, type AuthSession } from "@/api";
import { installFetch, json, type FakeHandler } from "@/api/testing/fetchRecorder";

export const TEST_API = "http://api.test";
export const TEST_COMPANY = "company-1";

export function session(over: Partial<AuthSession> = {}): AuthSession {
  return {
    status: "signed-in",
    user: { id: "u1", name: "Tester" },
    tenant: { name: "Firm" },
    role: "owner",
    permissions: null,
    companies: [{ id: TEST_COMPANY, name: "Company One" }],
    companyId: TEST_COMPANY,
    hydrate: async () => {},
    setCompanyId: () => {},
    signOut: async () => {},
    ...over,
  };
}

/** Routes of the fake server: path under /v1 → answer body (or a full handler). */
export function fakeServer(routes: Record<string, unknown | FakeHandler>) {
  localStorage.setItem("qv.apiUrl", TEST_API);
  localStorage.setItem("qv.accessToken", "token");
  localStorage.setItem("qv.companyId", TEST_COMPANY);
  return installFetch((request) => {
    const path = new URL(request.url).pathname.replace(/^\/v1/, "");
    const route = routes[path];
    if (route === undefined) return json(404, { error: { code: "NOT_FOUND", message: path, details: null } });
    return typeof route === "function" ? (route as FakeHandler)(request) : json(200, route);
  });
}

/** A search route of the fake server: the items whose name holds the "q" text, on one page. */
export function searchByName(items: ReadonlyArray<{ name: string }>, limit = 20): FakeHandler {
  return (request) => {
    const q = (new URL(request.url).searchParams.get("q") ?? "").toLowerCase();
    const data = items.filter((item) => item.name.toLowerCase().includes(q));
    return json(200, { data, meta: { page: 1, limit, total: data.length, totalPages: 1 } });
  };
}

export function renderWithApp(ui: ReactElement, auth: AuthSession = session()) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrap = (node: ReactNode, as: AuthSession) => (
    <QueryClientProvider client={client}>
      <AuthContext.Provider value={as}>{node}</AuthContext.Provider>
    </QueryClientProvider>
  );
  const result = render(wrap(ui, auth));
  return {
    ...result,
    client,
    rerenderWith: (next: ReactElement, as: AuthSession = auth) => result.rerender(wrap(next, as)),
  };
}
