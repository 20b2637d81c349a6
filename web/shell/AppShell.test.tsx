import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { MemoryRouter, Route, Routes } from "react-router-dom";

const engine = vi.hoisted(() => {
  const state = { online: true, syncing: false, pending: 0, lastSyncAt: null };
  const engine = {
    state,
    started: [] as string[],
    // A plain function, not a mock: a mock would itself watch the promise it returns.
    start(companyId: string): Promise<void> {
      engine.started.push(companyId);
      return Promise.reject(new Error("SQLite not available"));
    },
    stop: vi.fn(),
    waitingToSend: vi.fn(async () => 0),
    subscribe: (listener: (s: typeof state) => void) => {
      listener(state);
      return () => {};
    },
    getState: () => state,
    listOutbox: async () => [],
    listAllOutbox: async () => [],
    origin: () => "http://server.test",
    companyIdNow: () => "co-1",
    userNow: () => null,
    companyNames: () => new Map<string, string>(),
    syncNow: vi.fn(async () => undefined),
  };
  return engine;
});

vi.mock("@/offline", () => ({
  syncEngine: engine,
  SYNC_STATUS_DOT: { online: "bg-credit", offline: "bg-muted-foreground", syncing: "bg-primary" },
  useSyncStatus: () => ({ ...engine.state, status: "online" }),
}));

const auth = vi.hoisted(() => ({ signOut: vi.fn(async () => {}) }));

vi.mock("@/api", async (importOriginal) => ({
  ...(await importOriginal<typeof import("@/api")>()),
  useAuth: () => ({
    user: { name: "Asha" },
    tenant: { name: "Firm" },
    companies: [{ id: "co-1", name: "Sharma Traders" }],
    companyId: "co-1",
    setCompanyId: () => {},
    signOut: auth.signOut,
  }),
  usePermissions: () => ({ can: () => true }),
  companiesApi: { financialYears: async () => ({ data: [] }) },
  ledgersApi: { list: vi.fn() },
}));

import { AppShell } from "./AppShell";

afterEach(cleanup);

describe("AppShell", () => {
  it("starts the sync engine for the company and leaves no unhandled rejection when the local store fails", async () => {
    const unhandled: unknown[] = [];
    const onUnhandled = (reason: unknown) => unhandled.push(reason);
    process.on("unhandledRejection", onUnhandled);
    try {
      render(
        <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
          <MemoryRouter initialEntries={["/app"]}>
            <Routes>
              <Route path="/app" element={<AppShell />}>
                <Route index element={<p>home</p>} />
              </Route>
            </Routes>
          </MemoryRouter>
        </QueryClientProvider>,
      );
      expect(screen.getByText("home")).toBeTruthy();
      await waitFor(() => expect(engine.started).toEqual(["co-1"]));
      // Proves nothing happened: a rejection left unhandled has had its chance to be reported.
      await new Promise((resolve) => setTimeout(resolve, 20));
      expect(unhandled).toEqual([]);
    } finally {
      process.off("unhandledRejection", onUnhandled);
    }
  });

  it.each([
    ["nothing waits: no question", 0, null, null, true],
    ["one voucher waits, the user goes on", 1, true, "1 voucher has not reached the server yet. Sign out anyway? They will be sent when you sign in again.", true],
    ["three wait, the user stays", 3, false, "3 vouchers have not reached the server yet. Sign out anyway? They will be sent when you sign in again.", false],
  ] as const)("sign-out with the user's vouchers waiting asks first: %s", async (_, waiting, answer, question, signedOut) => {
    engine.waitingToSend.mockResolvedValue(waiting);
    engine.stop.mockClear();
    auth.signOut.mockClear();
    const confirm = vi.fn(() => Promise.resolve(answer));
    vi.stubGlobal("confirm", confirm);
    render(
      <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
        <MemoryRouter initialEntries={["/app"]}>
          <Routes>
            <Route path="/app" element={<AppShell />}>
              <Route index element={<p>home</p>} />
            </Route>
            <Route path="/login" element={<p>login</p>} />
          </Routes>
        </MemoryRouter>
      </QueryClientProvider>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
    if (signedOut) await screen.findByText("login");
    else await waitFor(() => expect(confirm).toHaveBeenCalled());
    expect(confirm.mock.calls).toEqual(question ? [[question]] : []);
    expect(auth.signOut).toHaveBeenCalledTimes(signedOut ? 1 : 0);
    expect(engine.stop).toHaveBeenCalledTimes(signedOut ? 1 : 0);
    if (!signedOut) expect(screen.getByText("home")).toBeTruthy();
    vi.unstubAllGlobals();
  });
});
