import { afterEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useRef, useState, type KeyboardEvent } from "react";
import { keysHeld, useOverlayLayer } from "./escapeLayers";
import { ScreenFrame, useScreenFocus } from "./screenFocus";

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

  it("while the address already names another screen, keys wait for it; a path that never comes lets them go", async () => {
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
    // Nothing ever draws it: after the limit the key goes where the focus is.
    await waitFor(() => expect(keysHeld()).toBe(false), { timeout: 4000 });
    expect((screen.getByLabelText("name") as HTMLInputElement).value).toBe("x");
  });
});
