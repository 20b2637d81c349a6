import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// A small stand-in for the sync engine: state, listeners and an outbox in memory.
const engine = vi.hoisted(() => {
  type Rec = { clientId: string; label: string | null; status: string; lastError: string | null };
  type State = { online: boolean; syncing: boolean; pending: number; lastSyncAt: string | null; held?: number };
  const listeners = new Set<(s: State) => void>();
  const fake: {
    state: State;
    records: Rec[];
    subscribe(listener: (s: State) => void): () => void;
    getState(): State;
    emit(patch: Partial<State>): void;
    listOutbox(statuses?: string[]): Promise<Rec[]>;
    listAllOutbox(statuses?: string[]): Promise<Rec[]>;
    origin(): string;
    companyIdNow(): string | null;
    userNow(): { id: string; email: string | null } | null;
    companyNames(): ReadonlyMap<string, string>;
    syncNow: () => Promise<undefined>;
    retry: (id: string) => Promise<undefined>;
    discard: (id: string) => Promise<void>;
  } = {
    state: { online: true, syncing: false, pending: 0, lastSyncAt: null },
    records: [],
    subscribe(listener) {
      listeners.add(listener);
      listener(fake.state);
      return () => listeners.delete(listener);
    },
    getState: () => fake.state,
    emit(patch) {
      fake.state = { ...fake.state, ...patch };
      for (const l of [...listeners]) l(fake.state);
    },
    listOutbox: async (statuses) => fake.records.filter((r) => !statuses || statuses.includes(r.status)),
    // Records without a company, server or user are the selected company's, on the server
    // set now, saved by the signed-in user.
    listAllOutbox: async (statuses) =>
      fake.records
        .filter((r) => !statuses || statuses.includes(r.status))
        .map((r) => ({ companyId: "co-1", userId: "u-1", ...r })),
    origin: () => "http://server.test",
    companyIdNow: () => "co-1",
    userNow: () => ({ id: "u-1", email: "demo@quorvantix.in" }),
    companyNames: () => new Map([["co-1", "Acme Traders"], ["co-2", "Beta Exports"]]),
    syncNow: vi.fn(async () => undefined),
    retry: vi.fn(async () => undefined),
    discard: vi.fn(async (id: string) => {
      fake.records = fake.records.filter((r) => r.clientId !== id);
    }),
  };
  return fake;
});

vi.mock("@/offline", async () => {
  const { useSyncExternalStore } = await import("react");
  return {
    syncEngine: engine,
    UNREADABLE_ANSWER_ERROR: "Unexpected error: the server's answer could not be read",
    SYNC_STATUS_DOT: { online: "bg-credit", offline: "bg-muted-foreground", syncing: "bg-primary" },
    useSyncStatus: () => {
      const s = useSyncExternalStore((cb: () => void) => engine.subscribe(() => cb()), engine.getState);
      return { ...s, status: !s.online ? "offline" : s.syncing || s.pending > 0 ? "syncing" : "online" };
    },
  };
});

import { SyncStatusMenu } from "./SyncStatusMenu";

const conflict = { clientId: "c1", label: "Payment · ₹ 500.00", status: "conflict", lastError: "UNBALANCED_VOUCHER: Debits and credits differ" };

beforeEach(() => {
  engine.state = { online: true, syncing: false, pending: 0, lastSyncAt: null };
  engine.records = [];
  vi.clearAllMocks();
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe("SyncStatusMenu", () => {
  it("shows the warning mark as soon as the engine rejects a voucher in the background, pop-over never opened", async () => {
    render(<SyncStatusMenu />);
    expect(screen.queryByLabelText("Rejected vouchers")).toBeNull();
    engine.records = [{ ...conflict }];
    act(() => engine.emit({ pending: 0 }));
    await screen.findByLabelText("Rejected vouchers");
    engine.records = [];
    act(() => engine.emit({}));
    await waitFor(() => expect(screen.queryByLabelText("Rejected vouchers")).toBeNull());
  });

  it.each([
    ["refused, with the server's reason", conflict.lastError, conflict.lastError],
    ["refused, with none", null, "Rejected by server"],
    [
      "answered unreadably: it may be stored",
      "Unexpected error: the server's answer could not be read",
      "The server's answer could not be read; the voucher may have been saved. Check the day book before entering it again.",
    ],
  ])("says of a voucher %s what became of it", async (_, lastError, line) => {
    engine.records = [{ ...conflict, lastError }];
    render(<SyncStatusMenu />);
    fireEvent.click(await screen.findByRole("button", { name: /^Sync status: / }));
    const panel = await screen.findByRole("dialog", { name: "Sync status" });
    await waitFor(() => expect(panel.querySelector("li")).toHaveTextContent(`Payment · ₹ 500.00${line}`));
  });

  it("offline with two queued: status, badge, rows, footer and Sync now disabled", async () => {
    engine.state = { online: false, syncing: false, pending: 2, lastSyncAt: null };
    engine.records = [
      { clientId: "a", label: "Receipt · ₹ 100.00", status: "pending", lastError: null },
      { clientId: "b", label: null, status: "pending", lastError: null },
    ];
    render(<SyncStatusMenu />);
    fireEvent.click(screen.getByRole("button", { name: "Sync status: Offline" }));
    const panel = await screen.findByRole("dialog", { name: "Sync status" });
    expect(panel).toHaveTextContent("Working offline");
    await waitFor(() => expect(panel.querySelectorAll("li")).toHaveLength(2));
    expect(panel).toHaveTextContent("Voucher");
    expect(panel).toHaveTextContent("Waiting to sync");
    expect(panel).toHaveTextContent("Vouchers save locally and sync automatically on reconnect.");
    expect(screen.getByRole("button", { name: "Sync now" })).toBeDisabled();
  });

  it("lists every waiting voucher: the user's other companies by name, companies gone, other servers; the badge counts them all", async () => {
    engine.state = { online: true, syncing: false, pending: 2, lastSyncAt: null, held: 2 };
    engine.records = [
      { clientId: "a", label: "Here", status: "pending", lastError: null },
      { clientId: "b", label: "Beta's", status: "pending", lastError: null, companyId: "co-2" } as never,
      { clientId: "c", label: "Gone", status: "pending", lastError: null, companyId: "co-9" } as never,
      { clientId: "d", label: "Old server", status: "pending", lastError: null, origin: "http://old.test:9000" } as never,
    ];
    render(<SyncStatusMenu />);
    const button = screen.getByRole("button", { name: "Sync status: Syncing 2…" });
    expect(button).toHaveTextContent("4");
    fireEvent.click(button);
    const panel = await screen.findByRole("dialog", { name: "Sync status" });
    await waitFor(() => expect(panel.querySelectorAll("li")).toHaveLength(4));
    const groups = [...panel.querySelectorAll("section")].map((section) => [
      section.querySelector("h3")?.textContent ?? null,
      [...section.querySelectorAll("li")].map((li) => li.textContent),
      section.querySelectorAll("button[aria-label=Discard]").length,
    ]);
    expect(groups).toEqual([
      ["Acme Traders", ["HereWaiting to sync"], 0],
      ["Beta Exports", ["Beta'sWaiting to sync"], 0],
      ["Companies not offered to you on this server", ["GoneCannot be sent: this company is not offered to you"], 1],
      ["Waiting for http://old.test:9000", ["Old serverWaiting for that server"], 0],
    ]);
  });

  it("lists another user's vouchers under their e-mail, counted, with no Retry or Discard, nor for another server's", async () => {
    engine.state = { online: true, syncing: false, pending: 0, lastSyncAt: null, held: 4 };
    const ravi = { userId: "u-ravi", userEmail: "ravi@firm.in" };
    engine.records = [
      { ...conflict, clientId: "mine" },
      { clientId: "r1", label: "Ravi's payment", status: "pending", lastError: null, ...ravi } as never,
      { ...conflict, clientId: "r2", label: "Ravi's refused", ...ravi } as never,
      { clientId: "x1", label: "No e-mail kept", status: "pending", lastError: null, userId: "u-x", userEmail: null } as never,
      { ...conflict, clientId: "s1", label: "Old server's refused", origin: "http://old.test:9000", userId: "u-old" } as never,
    ];
    render(<SyncStatusMenu />);
    const button = screen.getByRole("button", { name: "Sync status: Online" });
    expect(button).toHaveTextContent("4");
    fireEvent.click(button);
    const panel = await screen.findByRole("dialog", { name: "Sync status" });
    await waitFor(() => expect(panel.querySelectorAll("li")).toHaveLength(5));
    const groups = [...panel.querySelectorAll("section")].map((section) => [
      section.querySelector("h3")?.textContent ?? null,
      [...section.querySelectorAll("li")].map((li) => li.querySelector(".font-medium")?.textContent),
      [...section.querySelectorAll("button")].map((b) => b.getAttribute("aria-label")),
    ]);
    expect(panel).toHaveTextContent("Ravi's paymentSent when that user signs in again");
    expect(groups).toEqual([
      ["Acme Traders", ["Payment · ₹ 500.00"], ["Retry", "Discard"]],
      ["Waiting for another user", ["No e-mail kept"], []],
      ["Waiting for ravi@firm.in", ["Ravi's payment", "Ravi's refused"], []],
      ["Waiting for http://old.test:9000", ["Old server's refused"], []],
    ]);
  });

  it.each([
    [false, conflict.lastError, "Discard this voucher? It has not reached the server and will be lost."],
    [true, conflict.lastError, "Discard this voucher? It has not reached the server and will be lost."],
    [true, "Unexpected error: the server's answer could not be read", "Discard this voucher? It may have reached the server already: check the day book before entering it again."],
  ])("Discard asks first; answered %s", async (answer, lastError, question) => {
    engine.records = [{ ...conflict, lastError }];
    const confirm = vi.fn((_text: string) => Promise.resolve(answer));
    vi.stubGlobal("confirm", confirm);
    render(<SyncStatusMenu />);
    fireEvent.click(screen.getByRole("button", { name: /^Sync status/ }));
    fireEvent.click(await screen.findByRole("button", { name: "Discard" }));
    await waitFor(() => expect(confirm).toHaveBeenCalledTimes(1));
    expect(confirm).toHaveBeenCalledWith(question);
    await waitFor(() => expect(engine.discard).toHaveBeenCalledTimes(answer ? 1 : 0));
    const panel = screen.getByRole("dialog", { name: "Sync status" });
    await waitFor(() => expect(panel.querySelectorAll("li")).toHaveLength(answer ? 0 : 1));
  });

  it("Escape closes the pop-over and is consumed; a second Escape passes on", async () => {
    render(<SyncStatusMenu />);
    const below = vi.fn();
    window.addEventListener("keydown", below);
    fireEvent.click(screen.getByRole("button", { name: "Sync status: Online" }));
    await screen.findByText("All vouchers are synced.");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Sync status" })).toBeNull();
    expect(below).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(below).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", below);
  });
});
