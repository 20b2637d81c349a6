import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useState } from "react";
import { Dialog, DialogContent } from "./Dialog";
import { parseDateText } from "./DateInput";
import { holdKeysUntil, keysHeld } from "./escapeLayers";
import { FunctionKeyBar } from "./FunctionKeyBar";
import { rankByName } from "./picker";
import { useHotkeys, type HotkeyBinding } from "./useHotkeys";

afterEach(cleanup);

describe("one key dispatcher on the overlay stack", () => {
  it("a modal dialog takes every key: the screen's keys are not heard under it, its own are; focus goes in and comes back", () => {
    const screenSave = vi.fn();
    const screenBar = vi.fn();
    const dialogKey = vi.fn();
    const SAVE: HotkeyBinding[] = [{ combo: "ctrl+a", handler: screenSave, allowInInputs: true }];
    const INSIDE: HotkeyBinding[] = [{ combo: "alt+n", handler: dialogKey, allowInInputs: true }];
    function Inside() {
      useHotkeys(INSIDE);
      return <input aria-label="inside" />;
    }
    function Screen() {
      const [open, setOpen] = useState(false);
      useHotkeys(SAVE);
      return (
        <>
          <button onClick={() => setOpen(true)}>open</button>
          <FunctionKeyBar keys={[{ key: "F6", label: "Receipt", onTrigger: screenBar }]} />
          <Dialog open={open} onOpenChange={setOpen}>
            <DialogContent aria-label="dialog">
              <Inside />
              <button>last</button>
            </DialogContent>
          </Dialog>
        </>
      );
    }
    render(<Screen />);
    const opener = screen.getByRole("button", { name: "open" });
    act(() => opener.focus());
    fireEvent.click(opener);
    const inside = screen.getByLabelText("inside");
    expect(inside).toHaveFocus();
    fireEvent.keyDown(inside, { key: "a", ctrlKey: true });
    fireEvent.keyDown(inside, { key: "F6" });
    fireEvent.keyDown(inside, { key: "n", altKey: true });
    expect(screenSave).not.toHaveBeenCalled();
    expect(screenBar).not.toHaveBeenCalled();
    expect(dialogKey).toHaveBeenCalledTimes(1);
    // Tab from the last stop wraps to the first.
    const last = screen.getByRole("button", { name: "last" });
    act(() => last.focus());
    fireEvent.keyDown(last, { key: "Tab" });
    expect(inside).toHaveFocus();
    fireEvent.keyDown(inside, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(opener).toHaveFocus();
    fireEvent.keyDown(opener, { key: "F6" });
    fireEvent.keyDown(opener, { key: "a", ctrlKey: true });
    expect(screenBar).toHaveBeenCalledTimes(1);
    expect(screenSave).toHaveBeenCalledTimes(1);
  });

  it("keys pressed while held are played back in order into what has the focus once released", async () => {
    render(
      <>
        <input aria-label="first" />
        <input aria-label="second" />
      </>,
    );
    const first = screen.getByLabelText("first") as HTMLInputElement;
    const second = screen.getByLabelText("second") as HTMLInputElement;
    act(() => first.focus());
    let release = () => {};
    holdKeysUntil(new Promise<void>((resolve) => (release = resolve)));
    for (const key of ["6", "0", "0", "9", "Backspace", "0", "0"]) fireEvent.keyDown(first, { key });
    expect(first.value).toBe("");
    expect(keysHeld()).toBe(true);
    act(() => second.focus());
    release();
    await waitFor(() => expect(keysHeld()).toBe(false));
    expect(second.value).toBe("60000");
    expect(first.value).toBe("");
  });
});

describe("picker ranking", () => {
  const NAMES = ["Fixed Deposit - HDFC", "HDFC Bank Current A/c", "Rent Deposit", "Office Rent", "Rent", "Parent Co", "Current Rentals"];
  it.each([
    ["rent", ["Rent", "Rent Deposit", "Current Rentals", "Office Rent", "HDFC Bank Current A/c", "Parent Co"]],
    ["hdfc", ["HDFC Bank Current A/c", "Fixed Deposit - HDFC"]],
    ["RENT ", ["Rent", "Rent Deposit", "Current Rentals", "Office Rent", "HDFC Bank Current A/c", "Parent Co"]],
  ])("%j: exact, starts with, a word starts with, anywhere; each in name order", (text, expected) => {
    const hits = NAMES.filter((n) => n.toLowerCase().includes(text.trim().toLowerCase()));
    expect(rankByName(hits, text, (n) => n)).toEqual(expected);
  });
});

describe("typed dates", () => {
  it.each([
    ["15-03-2026", "2026-03-15"],
    ["15032026", "2026-03-15"],
    ["1/4/2025", "2025-04-01"],
    ["29-02-2024", "2024-02-29"],
    ["29-02-2026", null],
    ["31-04-2026", null],
    ["00-01-2026", null],
    ["15-13-2026", null],
    ["15-03-26", null],
    ["", null],
  ])("%j → %j", (text, iso) => expect(parseDateText(text)).toBe(iso));
});
