import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { commitFocusedAmount } from "@/vouchers";
import { QuantityInput, commitFocusedNumber, commitFocusedQuantity } from "./QuantityInput";

function Controlled({ onCommit }: { onCommit: (v: string) => void }) {
  const [value, setValue] = useState("");
  return (
    <>
      <QuantityInput
        aria-label="quantity"
        value={value}
        onChange={(v) => {
          onCommit(v);
          setValue(v);
        }}
      />
      <button type="button">elsewhere</button>
    </>
  );
}

afterEach(cleanup);

const box = () => screen.getByLabelText("quantity") as HTMLInputElement;

describe("QuantityInput", () => {
  it.each([
    ["1.23456", "1.2346", "1.2346"],
    ["1250000.5", "1250000.5000", "12,50,000.5000"],
    ["12.3.4", "12.3400", "12.3400"],
    ["-7", "7.0000", "7.0000"],
    ["abc", "", ""],
  ])("typing %j and leaving commits %j and shows %j", async (typed, committed, shown) => {
    const user = userEvent.setup();
    const onCommit = vi.fn();
    render(<Controlled onCommit={onCommit} />);
    await user.click(box());
    await user.keyboard(typed);
    expect(onCommit).not.toHaveBeenCalled();
    await user.tab();
    expect(onCommit).toHaveBeenLastCalledWith(committed);
    expect(box().value).toBe(shown);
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
