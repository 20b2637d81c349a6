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

describe("DateInput typed with separators", () => {
  it.each([
    ["digits only", "01062026", "01-06-2026", "2026-06-01"],
    ["two-digit parts with hyphens", "01-06-2026", "01-06-2026", "2026-06-01"],
    ["two-digit parts with slashes", "15/05/2026", "15-05-2026", "2026-05-15"],
    ["lone day and month with hyphens", "1-6-2026", "01-06-2026", "2026-06-01"],
    ["lone day and month with slashes", "5/11/2026", "05-11-2026", "2026-11-05"],
    ["lone month with dots", "25.3.2027", "25-03-2027", "2027-03-25"],
  ])("%s: %s reads %s", async (_case, keys, shown, iso) => {
    const user = userEvent.setup();
    const seen: Array<[string, string]> = [];
    render(<FormDate start="" seen={seen} />);
    const box = screen.getByLabelText("Date");
    act(() => box.focus());
    await user.keyboard(keys);
    expect(box).toHaveValue(shown);
    expect(seen.at(-1)).toEqual([iso, shown]);
  });
});

describe("DateInput and F2", () => {
  it.each([
    ["a whole date", "20112026"],
    ["a half-typed date", "3102"],
  ])("F2 in the box over %s selects it, so the date typed next replaces it", async (_case, first) => {
    const user = userEvent.setup();
    const seen: Array<[string, string]> = [];
    render(<FormDate start="2026-12-18" seen={seen} />);
    const box = screen.getByLabelText("Date");
    act(() => box.focus());
    await user.keyboard(first);
    await user.keyboard("{F2}21112026");
    expect(box).toHaveValue("21-11-2026");
    expect(seen.at(-1)).toEqual(["2026-11-21", "21-11-2026"]);
  });
});

describe("DateInput given a date while it has the focus", () => {
  it("keeps a date that arrives before the first digit selected, so the typed date replaces it", async () => {
    const user = userEvent.setup();
    const seen: Array<[string, string]> = [];
    const onChange = (value: string, text: string) => void seen.push([value, text]);
    const { rerender } = render(<DateInput aria-label="From date" value="" onChange={onChange} />);
    const box = screen.getByLabelText("From date");
    act(() => box.focus());
    // The report's first answer names the period it used.
    rerender(<DateInput aria-label="From date" value="2026-04-01" onChange={onChange} />);
    expect(box).toHaveValue("01-04-2026");
    await user.keyboard("15052026");
    expect(box).toHaveValue("15-05-2026");
    expect(seen.at(-1)).toEqual(["2026-05-15", "15-05-2026"]);
  });
});

describe("DateInput and keys that are not digits", () => {
  it.each([
    ["a letter", "t"],
    ["a hyphen", "-"],
    ["a slash", "/"],
  ])("%s typed over the selected date leaves it as it was", async (_case, key) => {
    const user = userEvent.setup();
    const seen: Array<[string, string]> = [];
    render(<FormDate start="2026-05-15" seen={seen} />);
    const box = screen.getByLabelText("Date");
    act(() => box.focus());
    await user.keyboard(key);
    expect(box).toHaveValue("15-05-2026");
    expect(seen).toEqual([]);
    // The digits typed next still replace the whole date.
    await user.keyboard("01062026");
    expect(seen.at(-1)).toEqual(["2026-06-01", "01-06-2026"]);
  });
});
