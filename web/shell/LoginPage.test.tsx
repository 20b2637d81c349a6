import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter } from "react-router-dom";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { afterEach, describe, expect, it, vi } from "vitest";

const login = vi.hoisted(() => vi.fn());
vi.mock("@/api/endpoints/auth", async (original) => {
  const real = await original<typeof import("@/api/endpoints/auth")>();
  return { ...real, authApi: { ...real.authApi, login } };
});

import { ApiError, AuthContext, type AuthSession } from "@/api";
import { LoginPage, signInErrorText } from "./LoginPage";

const session = { status: "signed-out", hydrate: vi.fn(async () => undefined) } as unknown as AuthSession;

function renderLogin(client = new QueryClient()) {
  return render(
    <QueryClientProvider client={client}>
      <MemoryRouter>
        <AuthContext.Provider value={session}>
          <LoginPage />
        </AuthContext.Provider>
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

afterEach(() => {
  cleanup();
  login.mockReset();
});

describe("LoginPage", () => {
  it.each([
    [new ApiError(401, "INVALID_CREDENTIALS", "Invalid email or password"), "Wrong email or password."],
    [new ApiError(0, "NETWORK_ERROR", "Could not reach the server"), "Could not reach the server"],
    [new TypeError("boom"), "Something went wrong. Try again."],
  ])("names the failure %#", (failure, text) => {
    expect(signInErrorText(failure)).toBe(text);
  });

  it("shows the firm chooser for any requiresTenantSelection member and disables every firm while one signs in", async () => {
    login.mockResolvedValueOnce({
      requiresTenantSelection: false,
      tenants: [
        { id: "t1", name: "Kaveri Enterprises", role: "accountant" },
        { id: "t2", name: "Narmada Textiles", role: "owner" },
      ],
    });
    login.mockReturnValueOnce(new Promise(() => undefined));
    renderLogin();
    fireEvent.change(screen.getByLabelText(/Email/), { target: { value: "multi@quorvantix.in" } });
    fireEvent.change(screen.getByLabelText(/Password/), { target: { value: "multi1234" } });
    fireEvent.submit(screen.getByRole("button", { name: "Sign in" }).closest("form")!);
    await screen.findByText("Choose a firm");
    expect(login).toHaveBeenLastCalledWith("multi@quorvantix.in", "multi1234", null);
    expect(screen.queryByLabelText(/Email/)).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: /Narmada Textiles/ }));
    expect(login).toHaveBeenLastCalledWith("multi@quorvantix.in", "multi1234", "t2");
    await waitFor(() => {
      for (const row of screen.getAllByRole("button", { name: /Kaveri|Narmada/ })) expect(row).toBeDisabled();
    });
    fireEvent.click(screen.getByRole("button", { name: /Kaveri Enterprises/ }));
    expect(login).toHaveBeenCalledTimes(2);
  });

  it("a sign-in over a live session drops every cached answer of the previous one", async () => {
    const client = new QueryClient();
    client.setQueryData(["team-members"], [{ name: "someone of the previous firm" }]);
    client.setQueryData(["trial-balance", "c1", "gateway"], { rows: [] });
    login.mockResolvedValueOnce({ accessToken: "a2", refreshToken: "r2" });
    renderLogin(client);
    fireEvent.change(screen.getByLabelText(/Email/), { target: { value: "next@quorvantix.in" } });
    fireEvent.change(screen.getByLabelText(/Password/), { target: { value: "next1234" } });
    fireEvent.submit(screen.getByRole("button", { name: "Sign in" }).closest("form")!);
    await waitFor(() => expect(session.hydrate).toHaveBeenCalled());
    expect(client.getQueryCache().getAll()).toHaveLength(0);
  });
});
