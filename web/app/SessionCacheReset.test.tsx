import { cleanup, render } from "@testing-library/react";
import { QueryClientProvider } from "@tanstack/react-query";
import { afterEach, describe, expect, it } from "vitest";
import { AuthContext, type AuthSession, type AuthStatus } from "@/api";
import { createQueryClient } from "./queryClient";
import { SessionCacheReset } from "./SessionCacheReset";

const session = (status: AuthStatus): AuthSession => ({
  status,
  user: null,
  tenant: null,
  role: null,
  permissions: null,
  companies: [],
  companyId: "c1",
  hydrate: async () => undefined,
  setCompanyId: () => undefined,
  signOut: async () => undefined,
});

afterEach(cleanup);

describe("SessionCacheReset", () => {
  it.each([
    [["loading", "signed-in", "signed-out"], 0],
    [["loading", "signed-out"], 1],
    [["loading", "signed-in"], 1],
    [["signed-in", "signed-out", "signed-in"], 0],
  ] as [AuthStatus[], number][])("after %j the cache holds %d answers", (statuses, left) => {
    const client = createQueryClient();
    const view = (status: AuthStatus) => (
      <QueryClientProvider client={client}>
        <AuthContext.Provider value={session(status)}>
          <SessionCacheReset />
        </AuthContext.Provider>
      </QueryClientProvider>
    );
    const { rerender } = render(view(statuses[0]));
    client.setQueryData(["trial-balance", "c1", "gateway"], { rows: [] });
    for (const status of statuses.slice(1)) rerender(view(status));
    expect(client.getQueryCache().getAll()).toHaveLength(left);
  });

  it("keeps one retry after a second and no refetch on focus", () => {
    const defaults = createQueryClient().getDefaultOptions().queries!;
    expect([defaults.retry, defaults.retryDelay, defaults.refetchOnWindowFocus]).toEqual([1, 1000, false]);
  });
});
