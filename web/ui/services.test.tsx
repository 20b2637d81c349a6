import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render, renderHook, screen } from "@testing-library/react";
import { useEffect } from "react";
import { cn } from "./cn";
import { useTheme } from "./theme";
import { ToastProvider, showToast, useToast, type ShowToast } from "./toast";
import { SHELL_EVENT, emitShellCommand, onShellCommand } from "./shellBus";

afterEach(cleanup);

describe("cn", () => {
  it.each<[unknown[], string]>([
    [["px-2", "px-4"], "px-4"],
    [["p-4", "px-2"], "p-4 px-2"],
    [["bg-primary", false, undefined, "", null, "bg-credit"], "bg-credit"],
    [["text-debit", "text-credit"], "text-credit"],
    [["text-sm text-muted-foreground", "text-fnbar-key-foreground"], "text-sm text-fnbar-key-foreground"],
    [["text-[13px]", "text-sm"], "text-sm"],
    [["bg-destructive/10", "bg-info/10"], "bg-info/10"],
    [["shadow-popover", "shadow-dialog"], "shadow-dialog"],
    [["shadow-sm", "shadow-dialog"], "shadow-dialog"],
    [["border-input", "border-transparent"], "border-transparent"],
    [["tnum font-mono", { "row-focus": true, hidden: false }], "tnum font-mono row-focus"],
  ])("%j → %s", (inputs, result) => {
    expect(cn(...(inputs as Parameters<typeof cn>))).toBe(result);
  });
});

describe("useTheme", () => {
  beforeEach(() => {
    localStorage.clear();
    document.documentElement.classList.remove("dark");
  });

  it.each<[string | null, "light" | "dark"]>([
    [null, "light"],
    ["dark", "dark"],
    ["Dark", "light"],
    ["blue", "light"],
  ])("stored %j starts %s", (stored, theme) => {
    if (stored !== null) localStorage.setItem("qv.theme", stored);
    const { result } = renderHook(() => useTheme());
    expect(result.current.theme).toBe(theme);
    expect(document.documentElement.classList.contains("dark")).toBe(theme === "dark");
  });

  it("toggles, stores each new theme and follows it with the root class", () => {
    const { result } = renderHook(() => useTheme());
    act(() => result.current.toggleTheme());
    expect(result.current.theme).toBe("dark");
    expect(localStorage.getItem("qv.theme")).toBe("dark");
    expect(document.documentElement).toHaveClass("dark");
    act(() => result.current.toggleTheme());
    expect(result.current.theme).toBe("light");
    expect(localStorage.getItem("qv.theme")).toBe("light");
    expect(document.documentElement).not.toHaveClass("dark");
  });

  it("toggles twice within one event back to the first theme", () => {
    const { result } = renderHook(() => useTheme());
    act(() => {
      result.current.toggleTheme();
      result.current.toggleTheme();
    });
    expect(result.current.theme).toBe("light");
    expect(localStorage.getItem("qv.theme")).toBe("light");
  });
});

describe("toasts", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  function mount() {
    const captured: { show?: ShowToast; renders: ShowToast[] } = { renders: [] };
    function Probe() {
      const show = useToast();
      captured.show = show;
      captured.renders.push(show);
      return null;
    }
    const view = render(
      <ToastProvider>
        <Probe />
      </ToastProvider>,
    );
    return { captured, view };
  }

  const messages = () => screen.queryAllByText(/^Saved /).map((el) => el.textContent);

  it("keeps each toast 3000 ms from its own appearance, equal texts included", () => {
    const { captured } = mount();
    act(() => captured.show!("success", "Saved 1"));
    act(() => vi.advanceTimersByTime(400));
    act(() => captured.show!("error", "Saved 2"));
    act(() => vi.advanceTimersByTime(400));
    act(() => captured.show!("info", "Saved 2"));
    expect(messages()).toEqual(["Saved 1", "Saved 2", "Saved 2"]);

    act(() => vi.advanceTimersByTime(2199)); // 2999 ms after the first
    expect(messages()).toHaveLength(3);
    act(() => vi.advanceTimersByTime(1));
    expect(messages()).toEqual(["Saved 2", "Saved 2"]);
    act(() => vi.advanceTimersByTime(400));
    expect(messages()).toEqual(["Saved 2"]);
    act(() => vi.advanceTimersByTime(400));
    expect(messages()).toEqual([]);
  });

  it("marks the stack as a polite live region and colours each kind", () => {
    const { captured } = mount();
    act(() => {
      captured.show!("success", "Saved a");
      captured.show!("error", "Saved b");
      captured.show!("info", "Saved c");
    });
    const toast = (text: string) => screen.getByText(text).parentElement!;
    expect(toast("Saved a").parentElement).toHaveAttribute("aria-live", "polite");
    expect(toast("Saved a").querySelector("svg")).toHaveClass("text-credit");
    expect(toast("Saved b").querySelector("svg")).toHaveClass("text-destructive");
    expect(toast("Saved c").querySelector("svg")).toHaveClass("text-info");
  });

  it("hands out one showToast for the provider's life, and the module-level one reaches it", () => {
    const { captured, view } = mount();
    act(() => captured.show!("info", "Saved x"));
    view.rerender(
      <ToastProvider>
        <span />
      </ToastProvider>,
    );
    expect(new Set(captured.renders).size).toBe(1);
    act(() => showToast("success", "Saved via module"));
    expect(screen.getByText("Saved via module")).toBeInTheDocument();
    view.unmount();
    expect(() => act(() => vi.advanceTimersByTime(5000))).not.toThrow();
    expect(() => showToast("info", "nobody listens")).not.toThrow();
  });

  it("does nothing outside a provider", () => {
    let show: ShowToast | undefined;
    function Lonely() {
      show = useToast();
      useEffect(() => show!("error", "Saved nowhere"), []);
      return null;
    }
    render(<Lonely />);
    expect(screen.queryByText("Saved nowhere")).toBeNull();
  });
});

describe("shell command bus", () => {
  it("delivers synchronously to every listener until unsubscribed", () => {
    const first = vi.fn();
    const second = vi.fn();
    const stopFirst = onShellCommand(first);
    const stopSecond = onShellCommand(second);
    emitShellCommand("palette");
    expect(first).toHaveBeenCalledWith("palette");
    expect(second).toHaveBeenCalledWith("palette");
    stopFirst();
    emitShellCommand("export");
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenLastCalledWith("export");
    stopSecond();
  });

  it("uses the window event qv:shell and is harmless with nobody listening", () => {
    const raw = vi.fn((event: Event) => (event as CustomEvent).detail);
    window.addEventListener(SHELL_EVENT, raw);
    emitShellCommand("goto");
    expect(SHELL_EVENT).toBe("qv:shell");
    expect(raw).toHaveReturnedWith("goto");
    window.removeEventListener(SHELL_EVENT, raw);
    expect(() => emitShellCommand("no-such-word")).not.toThrow();
  });
});
