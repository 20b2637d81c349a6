import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { CostCentreAllocationDialog } from "./CostCentreAllocationDialog";
import type { CostCentreAssignment } from "./allocation";

const CENTRES = [
  { id: "ho", name: "Head Office" },
  { id: "nz", name: "North Zone" },
  { id: "sz", name: "South Zone" },
];
const EMPTY: CostCentreAssignment = {};

function Harness({ value = EMPTY, onApply }: { value?: CostCentreAssignment; onApply: (a: CostCentreAssignment) => void }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <span data-testid="open">{String(open)}</span>
      <CostCentreAllocationDialog open={open} onOpenChange={setOpen} entryAmount="1000.00" centres={CENTRES} value={value} onApply={onApply} />
    </>
  );
}

afterEach(cleanup);

const dialog = () => screen.getByRole("dialog");
const isOpen = () => screen.getByTestId("open").textContent === "true";

describe("CostCentreAllocationDialog", () => {
  it("opens in single mode; refuses Apply without a centre; a chosen centre applies and closes", async () => {
    const user = userEvent.setup();
    const onApply = vi.fn();
    render(<Harness onApply={onApply} />);
    expect(within(dialog()).getByText("Assign this entry of 1,000.00 wholly to one centre or split it across several.")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Apply" }));
    expect(screen.getByRole("alert")).toHaveTextContent("Pick a cost centre, or switch to split.");
    expect(isOpen()).toBe(true);
    await user.selectOptions(screen.getByLabelText("Cost centre"), "nz");
    await user.click(screen.getByRole("button", { name: "Apply" }));
    expect(onApply).toHaveBeenCalledWith({ costCentreId: "nz", costAllocations: null });
    expect(isOpen()).toBe(false);
  });

  it("splits 600.00 and 400.00; 600.00 and 300.00 is refused with both figures", async () => {
    const user = userEvent.setup();
    const onApply = vi.fn();
    render(<Harness onApply={onApply} />);
    await user.click(screen.getByRole("button", { name: "Split" }));
    expect(screen.getByLabelText("Amount 1")).toHaveValue("1,000.00");
    expect(screen.getByRole("button", { name: "Remove allocation" })).toBeDisabled();
    await user.selectOptions(screen.getByLabelText("Cost centre 1"), "ho");
    await user.click(screen.getByLabelText("Amount 1"));
    await user.keyboard("600");
    await user.click(screen.getByRole("button", { name: "Add centre" }));
    await user.selectOptions(screen.getByLabelText("Cost centre 2"), "nz");
    await user.click(screen.getByLabelText("Amount 2"));
    await user.keyboard("300");
    await user.click(screen.getByRole("button", { name: "Apply" }));
    expect(screen.getByRole("alert")).toHaveTextContent("Allocations must add up to 1,000.00 (currently 900.00).");
    expect(document.querySelector("[data-split-sum]")).toHaveTextContent("900.00 / 1,000.00");
    expect(document.querySelector("[data-split-sum]")).toHaveClass("text-destructive");
    await user.click(screen.getByLabelText("Amount 2"));
    await user.keyboard("400");
    await user.click(screen.getByRole("button", { name: "Apply" }));
    expect(onApply).toHaveBeenCalledWith({
      costCentreId: null,
      costAllocations: [
        { costCentreId: "ho", amount: "600.00" },
        { costCentreId: "nz", amount: "400.00" },
      ],
    });
  });

  it("opens a stored split in split mode; Clear allocation gives {null, null}; Add centre stops at 50 rows", async () => {
    const user = userEvent.setup();
    const onApply = vi.fn();
    const value = { costCentreId: null, costAllocations: [{ costCentreId: "sz", amount: "1000.00" }] };
    render(<Harness value={value} onApply={onApply} />);
    expect(screen.getByLabelText("Cost centre 1")).toHaveValue("sz");
    const add = screen.getByRole("button", { name: "Add centre" });
    for (let i = 1; i < 50; i++) fireEvent.click(add);
    expect(screen.getAllByRole("button", { name: "Remove allocation" })).toHaveLength(50);
    expect(add).toBeDisabled();
    await user.click(screen.getByRole("button", { name: "Clear allocation" }));
    expect(onApply).toHaveBeenCalledWith({ costCentreId: null, costAllocations: null });
    expect(isOpen()).toBe(false);
  });

  it("Escape closes without applying; switching modes keeps what was entered", async () => {
    const user = userEvent.setup();
    const onApply = vi.fn();
    render(<Harness onApply={onApply} />);
    await user.selectOptions(screen.getByLabelText("Cost centre"), "sz");
    await user.click(screen.getByRole("button", { name: "Split" }));
    await user.click(screen.getByRole("button", { name: "One centre" }));
    expect(screen.getByLabelText("Cost centre")).toHaveValue("sz");
    await user.keyboard("{Escape}");
    expect(isOpen()).toBe(false);
    expect(onApply).not.toHaveBeenCalled();
  });
});
