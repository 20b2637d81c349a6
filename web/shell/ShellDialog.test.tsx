import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useState } from "react";
import { Dialog, DialogContent, DialogTitle } from "@/ui";
import { CommandPalette } from "./CommandPalette";
import { ShellDialog } from "./ShellDialog";

vi.mock("@/api", () => ({ useAuth: () => ({ companyId: null }), ledgersApi: { list: vi.fn() }, paletteLedgerKeys: { search: () => [] } }));
vi.mock("@tanstack/react-query", () => ({ useQuery: () => ({ data: undefined }) }));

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

  it("with the palette open over a dialog, one Escape closes the palette only, the next the dialog", () => {
    const screenKeys = vi.fn();
    window.addEventListener("keydown", screenKeys);
    function Stack() {
      const [dialog, setDialog] = useState(true);
      const [palette, setPalette] = useState(true);
      return (
        <>
          {dialog && (
            <ShellDialog title="Configuration" onClose={() => setDialog(false)}>
              <p>body</p>
            </ShellDialog>
          )}
          <CommandPalette open={palette} mode="command" actions={[]} onClose={() => setPalette(false)} onOpenLedger={() => {}} />
        </>
      );
    }
    render(<Stack />);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Command palette" })).toBeNull();
    expect(screen.getByRole("dialog", { name: "Configuration" })).toBeTruthy();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Configuration" })).toBeNull();
    expect(screenKeys).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screenKeys).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", screenKeys);
  });

  it("with the palette open over a kit dialog, one Escape closes the palette only, the next the dialog", () => {
    const screenKeys = vi.fn();
    window.addEventListener("keydown", screenKeys);
    function Stack() {
      const [dialog, setDialog] = useState(true);
      const [palette, setPalette] = useState(false);
      return (
        <>
          <Dialog open={dialog} onOpenChange={setDialog}>
            <DialogContent aria-label="Change period">
              <DialogTitle>Change period</DialogTitle>
              <button type="button" onClick={() => setPalette(true)}>
                open palette
              </button>
            </DialogContent>
          </Dialog>
          <CommandPalette open={palette} mode="command" actions={[]} onClose={() => setPalette(false)} onOpenLedger={() => {}} />
        </>
      );
    }
    render(<Stack />);
    fireEvent.click(screen.getByText("open palette"));
    expect(screen.getByRole("dialog", { name: "Command palette" })).toBeTruthy();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Command palette" })).toBeNull();
    expect(screen.getByRole("dialog", { name: "Change period" })).toBeTruthy();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Change period" })).toBeNull();
    expect(screenKeys).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screenKeys).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", screenKeys);
  });
});
