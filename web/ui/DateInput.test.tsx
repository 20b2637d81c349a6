import { afterEach, describe, expect, it } from "vitest";
import { useState } from "react";
import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { DateInput } from "./DateInput";
import type { IsoDate } from "./dates";

afterEach(cleanup);

/** A form's date: takes every change, as the voucher and batch forms do. */
function FormDate({ start, seen }: { start: IsoDate | ""; seen: Array<[string, string]> }) {
  const [date, setDate] = useState<IsoDate | "">(start);
  return (
    <DateInput
      aria-label="Date"
      value={date}
      onChange={(value, text) => {
        seen.push([value, text]);
        setDate(value);
      }}
    />
  );
}

describe("DateInput in a form", () => {
  it("keeps a half-typed date marked after leaving, and tells an emptied box from a half-typed one", async () => {
    const user = userEvent.setup();
    const seen: Array<[string, string]> = [];
    render(<FormDate start="2026-12-18" seen={seen} />);
    const box = screen.getByLabelText("Date");
    act(() => box.focus());
    await user.keyboard("3102202");
    act(() => box.blur());
    expect(box).toHaveValue("31-02-202");
    expect(box).toHaveAttribute("aria-invalid", "true");
    expect(seen.at(-1)).toEqual(["", "31-02-202"]);

    act(() => box.focus());
    await user.keyboard("{Backspace}");
    expect(seen.at(-1)).toEqual(["", ""]);
    act(() => box.blur());
    expect(box).toHaveValue("");
    expect(box).not.toHaveAttribute("aria-invalid");
  });
});
