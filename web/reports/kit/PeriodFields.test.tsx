import { afterEach, describe, expect, it } from "vitest";
import { useState } from "react";
import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { PeriodFields } from "./PeriodFields";

afterEach(cleanup);

/** A report's period as a screen holds it, recording every from date handed on. */
function Period({ start, handed }: { start: string; handed: string[] }) {
  const [from, setFrom] = useState(start);
  const [to, setTo] = useState("2026-12-18");
  return (
    <PeriodFields
      from={from}
      to={to}
      onFromChange={(value) => {
        handed.push(value);
        setFrom(value);
      }}
      onToChange={setTo}
    />
  );
}

describe("period fields typed as digits", () => {
  // The box is entered (its text selected, as F2 does) and the keys typed one at a time.
  it.each([
    ["a whole date", "15052026", "15-05-2026", ["2026-05-15"]],
    ["seven digits", "1505202", "15-05-202", []],
    ["a day the month lacks", "31022026", "31-02-2026", []],
    ["a leap day", "29022028", "29-02-2028", ["2028-02-29"]],
    ["month thirteen", "01132026", "01-13-2026", []],
    ["a year before 1900", "01011899", "01-01-1899", []],
    ["more than eight digits", "150520261", "15-05-2026", ["2026-05-15"]],
    ["letters and slashes among them", "15/05x2026", "15-05-2026", ["2026-05-15"]],
    ["an emptied box", "{Backspace}", "", [""]],
  ])("%s: %j shows %j and hands on %j", async (_case, keys, shown, expected) => {
    const handed: string[] = [];
    const user = userEvent.setup();
    render(<Period start="2026-04-01" handed={handed} />);
    const from = screen.getByLabelText("From date");
    expect(from).toHaveValue("01-04-2026");
    act(() => from.focus());
    await user.keyboard(keys);
    expect(from).toHaveValue(shown);
    expect(handed).toEqual(expected);
  });

  it("keeps the typed digits when the date in force changes under them, and shows it once left", async () => {
    const user = userEvent.setup();
    let given = "";
    function Screen({ answer }: { answer: string }) {
      const [from, setFrom] = useState("");
      given = from;
      // The trial balance shows the chosen from date, else the period its answer used.
      return <PeriodFields from={from || answer} to="" onFromChange={setFrom} onToChange={() => {}} />;
    }
    const { rerender } = render(<Screen answer="" />);
    const from = screen.getByLabelText("From date");
    act(() => from.focus());
    await user.keyboard("150");
    // The first answer arrives between two digits.
    rerender(<Screen answer="2026-04-01" />);
    expect(from).toHaveValue("15-0");
    await user.keyboard("52026");
    expect(from).toHaveValue("15-05-2026");
    expect(given).toBe("2026-05-15");

    // Emptied: nothing chosen, so the answer's period shows once the box is left.
    await user.keyboard("{Control>}a{/Control}{Backspace}");
    expect(from).toHaveValue("");
    expect(given).toBe("");
    act(() => from.blur());
    expect(from).toHaveValue("01-04-2026");
  });
});
