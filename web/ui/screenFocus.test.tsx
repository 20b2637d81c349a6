import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useRef, useState, type KeyboardEvent } from "react";
import { holdKeysUntil, keysHeld, useOverlayLayer } from "./escapeLayers";
import { OPENING_HOLD_LIMIT_MS, ScreenFrame, useScreenFocus } from "./screenFocus";

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

/** A list screen whose first answer comes when the test says: its table walks rows with Arrow Down. */
function ListScreen({ answered }: { answered: boolean }) {
  const [row, setRow] = useState(0);
  useScreenFocus({ ready: answered });
  if (!answered) return <p>Loading…</p>;
  const onKey = (event: KeyboardEvent) => {
    // Reads the row of the last drawing, as the screens' row keys do.
    if (event.key === "ArrowDown") setRow(Math.min(row + 1, 2));
  };
  return (
    <div role="grid" aria-label="rows" tabIndex={0} data-first-key="" onKeyDown={onKey} data-row={row}>
      <input aria-label="search" />
    </div>
  );
}

function FormScreen() {
  const name = useRef<HTMLInputElement>(null);
  useScreenFocus({ target: name });
  return (
    <>
      <button>Back</button>
      <input aria-label="name" ref={name} />
    </>
  );
}

/** A form whose Enter opens another screen, as a palette entry or a row's link does. */
function LinkScreen() {
  const field = useRef<HTMLInputElement>(null);
  useScreenFocus({ target: field });
  const onKey = (event: KeyboardEvent) => {
    if (event.key === "Enter") window.location.hash = "#/app/two";
  };
  return <input aria-label="link" ref={field} onKeyDown={onKey} />;
}

function PaletteOverScreen() {
  useOverlayLayer(() => {});
  useScreenFocus();
  return <div data-first-key="" tabIndex={0} aria-label="table" />;
}

describe("a screen opens with the focus where its first key belongs", () => {
  it("keys typed before the first answer are held and land on the table once it is drawn, in order", async () => {
    window.location.hash = "#/app/list";
    const { rerender } = render(
      <ScreenFrame path="/app/list">
        <ListScreen answered={false} />
      </ScreenFrame>,
    );
    for (const key of ["ArrowDown", "ArrowDown"]) fireEvent.keyDown(document.body, { key });
    expect(keysHeld()).toBe(true);
    rerender(
      <ScreenFrame path="/app/list">
        <ListScreen answered />
      </ScreenFrame>,
    );
    await waitFor(() => expect(keysHeld()).toBe(false));
    const grid = screen.getByRole("grid");
    expect(document.activeElement).toBe(grid);
    // Each key was drawn before the next read the row: two steps, not one.
    expect(grid.getAttribute("data-row")).toBe("2");
  });

  it("a form starts in the field it names; letters typed meanwhile are in it", async () => {
    window.location.hash = "#/app/form";
    render(
      <ScreenFrame path="/app/form">
        <FormScreen />
      </ScreenFrame>,
    );
    for (const key of ["A", "r"]) fireEvent.keyDown(document.body, { key });
    await waitFor(() => expect(keysHeld()).toBe(false));
    const field = screen.getByLabelText("name") as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    expect(field.value).toBe("Ar");
  });

  it("takes no focus from an overlay open over the screen, nor from a field the user is already in", async () => {
    window.location.hash = "#/app/palette";
    render(
      <ScreenFrame path="/app/palette">
        <PaletteOverScreen />
      </ScreenFrame>,
    );
    await waitFor(() => expect(keysHeld()).toBe(false));
    expect(document.activeElement).toBe(document.body);
    cleanup();

    window.location.hash = "#/app/list";
    const { rerender } = render(
      <ScreenFrame path="/app/list">
        <ListScreen answered={false} />
      </ScreenFrame>,
    );
    rerender(
      <ScreenFrame path="/app/list">
        <ListScreen answered />
      </ScreenFrame>,
    );
    const search = screen.getByLabelText("search");
    act(() => search.focus());
    await waitFor(() => expect(keysHeld()).toBe(false));
    expect(document.activeElement).toBe(search);
  });

  it("while the address already names another screen, keys wait for it; Escape, or a path that never comes, lets them go", async () => {
    window.location.hash = "#/app/one";
    render(
      <ScreenFrame path="/app/one">
        <FormScreen />
      </ScreenFrame>,
    );
    await waitFor(() => expect(keysHeld()).toBe(false));
    // Navigated (the address changed at once), the new screen not drawn yet: the key waits.
    window.location.hash = "#/app/two";
    fireEvent.keyDown(document.activeElement!, { key: "x" });
    expect(keysHeld()).toBe(true);
    // Escape: the user stops waiting, and the keys go where the focus is.
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    await waitFor(() => expect(keysHeld()).toBe(false));
    const name = screen.getByLabelText("name") as HTMLInputElement;
    expect(name.value).toBe("x");

    // Nothing ever draws the next one either: after the limit the key goes on by itself.
    vi.useFakeTimers();
    try {
      window.location.hash = "#/app/three";
      fireEvent.keyDown(document.activeElement!, { key: "y" });
      await vi.advanceTimersByTimeAsync(OPENING_HOLD_LIMIT_MS - 500);
      expect(keysHeld()).toBe(true);
      await vi.advanceTimersByTimeAsync(1000);
      expect(keysHeld()).toBe(false);
      expect(name.value).toBe("xy");
    } finally {
      vi.useRealTimers();
    }
  });

  it("a first answer slow to come holds the keys until it is in; Escape stops the wait at once", async () => {
    window.location.hash = "#/app/list";
    const { rerender } = render(
      <ScreenFrame path="/app/list">
        <ListScreen answered={false} />
      </ScreenFrame>,
    );
    fireEvent.keyDown(document.body, { key: "ArrowDown" });
    // Far longer than a quiet network takes: the key still waits for the table.
    vi.useFakeTimers();
    try {
      await vi.advanceTimersByTimeAsync(5000);
      expect(keysHeld()).toBe(true);
    } finally {
      vi.useRealTimers();
    }
    rerender(
      <ScreenFrame path="/app/list">
        <ListScreen answered />
      </ScreenFrame>,
    );
    await waitFor(() => expect(keysHeld()).toBe(false));
    expect(screen.getByRole("grid").getAttribute("data-row")).toBe("1");
    cleanup();

    window.location.hash = "#/app/slow";
    render(
      <ScreenFrame path="/app/slow">
        <ListScreen answered={false} />
      </ScreenFrame>,
    );
    fireEvent.keyDown(document.body, { key: "ArrowDown" });
    fireEvent.keyDown(document.body, { key: "Escape" });
    await waitFor(() => expect(keysHeld()).toBe(false));
    // The frame has the focus, so the shell's keys (Escape going back among them) are heard.
    expect(document.activeElement?.hasAttribute("data-screen-frame")).toBe(true);
  });

  it("a key played back that opens another screen keeps the keys after it for that screen", async () => {
    window.location.hash = "#/app/one";
    const { rerender } = render(
      <ScreenFrame path="/app/one">
        <LinkScreen />
      </ScreenFrame>,
    );
    await waitFor(() => expect(keysHeld()).toBe(false));
    // Enter and x typed while something holds the keys: Enter is played first and opens the next
    // screen, whose drawing comes later (its code or its route still on the way).
    let release!: () => void;
    holdKeysUntil(new Promise<void>((resolve) => (release = resolve)));
    for (const key of ["Enter", "x"]) fireEvent.keyDown(document.activeElement!, { key });
    release();
    await waitFor(() => expect(window.location.hash).toBe("#/app/two"));
    rerender(
      <ScreenFrame path="/app/two">
        <FormScreen />
      </ScreenFrame>,
    );
    await waitFor(() => expect(keysHeld()).toBe(false));
    expect((screen.getByLabelText("name") as HTMLInputElement).value).toBe("x");
  });
});
