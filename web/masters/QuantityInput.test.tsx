import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { commitFocusedAmount } from "@/vouchers";
import { QuantityInput, commitFocusedNumber, commitFocusedQuantity } from "./QuantityInput";

/** The box with its parent's part: what the box commits comes back to it as its value. */
function Controlled({ onCommit }: { onCommit: (v: string) => void }) {
  const [value, setValue] = useState("");
  const commit = (v: string) => {
    onCommit(v);
    setValue(v);
  };
  return <QuantityInput aria-label="quantity" value={value} onChange={commit} />;
}

const box = () => screen.getByRole<HTMLInputElement>("textbox", { name: "quantity" });

describe("QuantityInput", () => {
  afterEach(cleanup);

  it("hands over four decimals on leaving and shows them grouped at rest; the next entry replaces the figure", async () => {
    const user = userEvent.setup();
    const onCommit = vi.fn();
    render(<Controlled onCommit={onCommit} />);
    const seen: Array<[string, string]> = [];
    for (const typed of ["1.23456", "1250000.5", "12.3.4", "-7", "abc"]) {
      await user.click(box());
      await user.keyboard(typed);
      await user.tab();
      seen.push([onCommit.mock.lastCall?.[0], box().value]);
    }
    expect(seen).toEqual([
      ["1.2346", "1.2346"],
      ["1250000.5000", "12,50,000.5000"],
      ["12.3400", "12.3400"],
      ["7.0000", "7.0000"],
      ["", ""],
    ]);
  });

  it("is committed by a save's number commit, not by the amount boxes' own", () => {
    const onCommit = vi.fn();
    render(<Controlled onCommit={onCommit} />);
    act(() => box().focus());
    fireEvent.change(box(), { target: { value: "2.5" } });
    act(() => {
      expect(commitFocusedAmount()).toBe(false);
    });
    expect(onCommit).not.toHaveBeenCalled();
    act(() => {
      expect(commitFocusedNumber()).toBe(true);
    });
    expect(onCommit).toHaveBeenCalledWith("2.5000");
    expect(document.activeElement).toBe(box());
    act(() => box().blur());
    expect(commitFocusedQuantity()).toBe(false);
  });
});
