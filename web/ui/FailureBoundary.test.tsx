import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Dialog, DialogContent } from "./Dialog";
import { FailureBoundary } from "./FailureBoundary";

let broken = true;
function Fragile() {
  if (broken) throw new TypeError("e.map is not a function");
  return <p>figures</p>;
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  broken = true;
});

describe("FailureBoundary", () => {
  it("shows what failed in place of the part, logs it, and Retry and Back work", () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const back = vi.fn();
    render(
      <div>
        <nav>sidebar</nav>
        <FailureBoundary what="This screen" onBack={back}>
          <Fragile />
        </FailureBoundary>
      </div>,
    );
    expect(screen.getByRole("alert").textContent).toContain("This screen could not be shown because of an error.");
    expect(screen.getByText("e.map is not a function")).toBeTruthy();
    expect(screen.getByText("sidebar")).toBeTruthy();
    expect(logged.mock.calls.some(([first]) => String(first).includes("This screen failed"))).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Back" }));
    expect(back).toHaveBeenCalledTimes(1);
    broken = false;
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(screen.getByText("figures")).toBeTruthy();
  });

  it("starts afresh on another route", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { rerender } = render(
      <FailureBoundary what="This screen" onBack={() => {}} resetKey="/app/trial-balance">
        <Fragile />
      </FailureBoundary>,
    );
    expect(screen.queryByRole("alert")).not.toBeNull();
    broken = false;
    rerender(
      <FailureBoundary what="This screen" onBack={() => {}} resetKey="/app/day-book">
        <Fragile />
      </FailureBoundary>,
    );
    expect(screen.getByText("figures")).toBeTruthy();
  });

  it("a failing dialog keeps the form typed below it, and Back closes the dialog", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    function Form() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <input aria-label="Narration" />
          <button type="button" onClick={() => setOpen(true)}>
            New ledger
          </button>
          <Dialog open={open} onOpenChange={setOpen}>
            <DialogContent>
              <Fragile />
            </DialogContent>
          </Dialog>
        </>
      );
    }
    render(<Form />);
    fireEvent.change(screen.getByLabelText("Narration"), { target: { value: "Rent for April" } });
    fireEvent.click(screen.getByRole("button", { name: "New ledger" }));
    expect(screen.getByRole("dialog").textContent).toContain("This dialog could not be shown because of an error.");
    fireEvent.click(screen.getByRole("button", { name: "Back" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect((screen.getByLabelText("Narration") as HTMLInputElement).value).toBe("Rent for April");
  });
});
