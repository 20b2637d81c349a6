import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ShellDialog } from "./ShellDialog";

afterEach(cleanup);

describe("ShellDialog", () => {
  it("closes on a click on the veil, not inside, and not on a press dragged out of the panel", () => {
    const onClose = vi.fn();
    render(
      <ShellDialog title="Company features" onClose={onClose}>
        <p>body</p>
      </ShellDialog>,
    );
    const panel = screen.getByRole("dialog", { name: "Company features" });
    const veil = panel.parentElement!;
    fireEvent.mouseDown(screen.getByText("body"));
    fireEvent.click(screen.getByText("body"));
    fireEvent.mouseDown(panel);
    fireEvent.click(veil);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(veil);
    fireEvent.click(veil);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("consumes Escape before the screen's own listeners", () => {
    const onClose = vi.fn();
    const screenKeys = vi.fn();
    window.addEventListener("keydown", screenKeys);
    render(
      <ShellDialog title="Configuration" onClose={onClose}>
        <p>body</p>
      </ShellDialog>,
    );
    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.keyDown(window, { key: "a" });
    window.removeEventListener("keydown", screenKeys);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screenKeys.mock.calls.map(([e]) => (e as KeyboardEvent).key)).toEqual(["a"]);
  });
});
