import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { DrCr } from "@/ui";
import { AmountInput, commitFocusedAmount, filterAmountText } from "./AmountInput";

function Controlled({ initial = "", onCommit = () => {}, side, onKeyDown }: { initial?: string; onCommit?: (v: string) => void; side?: DrCr | null; onKeyDown?: () => void }) {
  const [value, setValue] = useState(initial);
  const [drCr, setDrCr] = useState<DrCr>(side ?? "dr");
  return (
    <>
      <AmountInput
        aria-label="amount"
        value={value}
        onChange={(v) => {
          onCommit(v);
          setValue(v);
        }}
        drCr={side ? drCr : undefined}
        onDrCrChange={side ? setDrCr : undefined}
        onKeyDown={onKeyDown}
      />
      <span data-testid="side">{drCr}</span>
      <button type="button">elsewhere</button>
    </>
  );
}

afterEach(cleanup);

const box = () => screen.getByLabelText("amount") as HTMLInputElement;

describe("filterAmountText", () => {
  it.each([
    ["12.3.4", "12.34"],
    ["abc", ""],
    ["1,00,000.50", "100000.50"],
    ["-5 +", "5"],
    ["..", "."],
  ])("%s keeps %s", (typed, kept) => expect(filterAmountText(typed)).toBe(kept));
});

describe("AmountInput", () => {
  it("shows the plain decimal, all selected, while focused and the grouped figure after leaving", async () => {
    const onCommit = vi.fn();
    render(<Controlled initial="100000.00" onCommit={onCommit} />);
    expect(box().value).toBe("1,00,000.00");
    act(() => box().focus());
    expect(box().value).toBe("100000.00");
    expect([box().selectionStart, box().selectionEnd]).toEqual([0, 9]);
    act(() => box().blur());
    expect(onCommit).toHaveBeenCalledWith("100000.00");
    expect(box().value).toBe("1,00,000.00");
  });

  it.each([
    ["12.3.4", "12.34"],
    ["7.456", "7.46"],
    [".", ""],
    ["abc", ""],
    ["5", "5.00"],
  ])("typing %s and leaving commits %j", async (typed, committed) => {
    const user = userEvent.setup();
    const onCommit = vi.fn();
    render(<Controlled onCommit={onCommit} />);
    await user.click(box());
    await user.keyboard(typed);
    expect(onCommit).not.toHaveBeenCalled();
    await user.tab();
    expect(onCommit).toHaveBeenLastCalledWith(committed);
  });

  it.each<[DrCr, string, DrCr]>([
    ["dr", " ", "cr"],
    ["cr", " ", "dr"],
    ["cr", "+", "dr"],
    ["dr", "+", "dr"],
    ["dr", "-", "cr"],
    ["cr", "-", "cr"],
  ])("with the side %s, %j asks for %s and leaves the text alone", async (start, key, expected) => {
    const user = userEvent.setup();
    render(<Controlled initial="50.00" side={start} />);
    await user.click(box());
    await user.keyboard(key);
    expect(screen.getByTestId("side").textContent).toBe(expected);
    expect(box().value).toBe("50.00");
  });

  it("without a side handler, '-' is dropped from the text and passed on", async () => {
    const user = userEvent.setup();
    const onKeyDown = vi.fn();
    render(<Controlled onKeyDown={onKeyDown} />);
    await user.click(box());
    await user.keyboard("-4");
    expect(box().value).toBe("4");
    expect(onKeyDown.mock.calls.map(([event]) => event.key)).toEqual(["-", "4"]);
  });

  it("commitFocusedAmount hands over the typed text without leaving the box", async () => {
    const onCommit = vi.fn();
    render(<Controlled onCommit={onCommit} />);
    expect(commitFocusedAmount()).toBe(false);
    act(() => box().focus());
    fireEvent.change(box(), { target: { value: "250.5" } });
    act(() => {
      expect(commitFocusedAmount()).toBe(true);
    });
    expect(onCommit).toHaveBeenCalledWith("250.50");
    expect(document.activeElement).toBe(box());
  });
});
