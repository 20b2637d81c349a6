import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { afterEach, describe, expect, it, vi } from "vitest";
import { localSettings } from "@/api";
import { ToastProvider } from "@/ui";
import { BrowserStore } from "@/offline";
import { outboxRecord } from "@/offline/testing/records";
import { ServerSettingsPage } from "./ServerSettingsPage";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe("ServerSettingsPage", () => {
  it("leaving while the address is being checked stores nothing and keeps the session", async () => {
    localSettings.setApiUrl("http://127.0.0.1:9001");
    localSettings.setTokens("access-1", "refresh-1");
    let answer!: (response: Response) => void;
    const fetchFn = vi.fn(() => new Promise<Response>((resolve) => (answer = resolve)));
    vi.stubGlobal("fetch", fetchFn);
    render(
      <ToastProvider>
        <MemoryRouter initialEntries={["/login", "/settings"]} initialIndex={1}>
          <Routes>
            <Route path="/login" element={<p>login screen</p>} />
            <Route path="/settings" element={<ServerSettingsPage />} />
            <Route path="/app" element={<p>books</p>} />
          </Routes>
        </MemoryRouter>
      </ToastProvider>,
    );
    fireEvent.change(screen.getByLabelText(/API server URL/), { target: { value: "http://other.example:9002" } });
    fireEvent.click(screen.getByRole("button", { name: /Save and continue/ }));
    await screen.findByRole("button", { name: "Checking…" });
    expect(fetchFn).toHaveBeenCalledWith("http://other.example:9002/v1/openapi.json");
    fireEvent.keyDown(window, { key: "Escape" });
    await screen.findByText("login screen");
    await act(async () => answer(new Response("{}")));
    expect(localSettings.getApiUrl()).toBe("http://127.0.0.1:9001");
    expect(localSettings.getAccessToken()).toBe("access-1");
    expect(screen.getByText("login screen")).toBeTruthy();
    expect(screen.queryByText("Server saved")).toBeNull();
  });
});

describe("changing the server with vouchers waiting", () => {
  const renderPage = () =>
    render(
      <ToastProvider>
        <MemoryRouter initialEntries={["/app", "/settings"]} initialIndex={1}>
          <Routes>
            <Route path="/settings" element={<ServerSettingsPage />} />
            <Route path="/app" element={<p>books</p>} />
          </Routes>
        </MemoryRouter>
      </ToastProvider>,
    );

  it.each([
    [false, "http://127.0.0.1:9001"],
    [true, "http://other.example:9002"],
  ])("asks first with the count of this server's records; answered %s, the address is %s", async (answer, address) => {
    localSettings.setApiUrl("http://127.0.0.1:9001");
    const store = new BrowserStore(window.localStorage);
    for (const [clientId, origin] of [["a", "http://127.0.0.1:9001"], ["b", null], ["c", "http://elsewhere.test"]] as const) {
      await store.enqueue(outboxRecord({ clientId, origin }));
    }
    vi.stubGlobal("fetch", vi.fn(async () => new Response("{}")));
    const confirm = vi.fn(() => Promise.resolve(answer));
    vi.stubGlobal("confirm", confirm);
    renderPage();
    fireEvent.change(screen.getByLabelText(/API server URL/), { target: { value: "http://other.example:9002" } });
    fireEvent.click(screen.getByRole("button", { name: /Save and continue/ }));
    await vi.waitFor(() => expect(confirm).toHaveBeenCalledTimes(1));
    expect(confirm).toHaveBeenCalledWith(
      "2 vouchers saved for http://127.0.0.1:9001 have not reached that server yet. They stay on this computer, " +
        "are not sent to the new server, and go to their own server once its address is set back. Change the server anyway?",
    );
    await vi.waitFor(() => expect(localSettings.getApiUrl()).toBe(address));
    // Either way every record stays.
    expect((await store.listAllOutbox()).length).toBe(3);
  });
});
