import { createRef, useRef, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { formatAmount, useModal } from "@/ui";
import { EntryGrid, type EntryGridHandle } from "./EntryGrid";
import { newEntryRow, type EntryRow } from "./entries";
import { fakeServer, renderWithApp, searchByName } from "./testing/render";

const LEDGERS = [
  { id: "cash", name: "Cash" },
  { id: "rent", name: "Rent" },
  { id: "bank", name: "HDFC Bank" },
];

let latest: EntryRow[] = [];

function Grid({ initial, onExit, errors }: { initial: EntryRow[]; onExit?: () => void; errors?: Record<string, string> }) {
  const [rows, setRows] = useState(initial);
  latest = rows;
  return <EntryGrid entries={rows} onChange={setRows} onExit={onExit} errors={errors} />;
}

function row(drCr: "dr" | "cr", amount: string, ledger: string | null): EntryRow {
  return { ...newEntryRow(drCr), amount, ledger: ledger ? LEDGERS.find((l) => l.id === ledger)! : null };
}

beforeEach(() => {
  fakeServer({ "/ledgers": searchByName(LEDGERS) });
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const amountBox = (n: number, side: "Debit" | "Credit") => screen.getByLabelText(`${side} of row ${n}`) as HTMLInputElement;
const picker = (n: number) => screen.getByRole("combobox", { name: `Ledger of row ${n}` }) as HTMLInputElement;
const sides = () => latest.map((r) => r.drCr).join(",");

describe("EntryGrid", () => {
  it("an empty list gets one dr row", () => {
    renderWithApp(<Grid initial={[]} />);
    expect(latest).toHaveLength(1);
    expect(latest[0]).toMatchObject({ drCr: "dr", ledger: null });
    expect(picker(1)).toHaveAttribute("placeholder", "Select ledger");
  });

  it("typed from the keyboard: ledger, amount, Enter to the next row, whose side balances the voucher", async () => {
    const user = userEvent.setup();
    renderWithApp(<Grid initial={[newEntryRow("dr")]} />);
    await user.click(picker(1));
    await user.keyboard("rent");
    await screen.findByRole("option", { name: "Rent" });
    await user.keyboard("{Enter}");
    // The focus moves to the row's amount box and a "cr" row is appended (equal totals).
    await waitFor(() => expect(document.activeElement).toBe(amountBox(1, "Debit")));
    expect(sides()).toBe("dr,cr");
    expect(picker(2)).toHaveAttribute("placeholder", "Select ledger…");
    await user.keyboard("500{Enter}");
    await waitFor(() => expect(document.activeElement).toBe(picker(2)));
    expect(latest[0].amount).toBe("500.00");
    expect(screen.getByText("Diff: 500.00")).toBeInTheDocument();
    await user.keyboard("cash");
    await screen.findByRole("option", { name: "Cash" });
    await user.keyboard("{Enter}");
    await waitFor(() => expect(document.activeElement).toBe(amountBox(2, "Credit")));
    expect(sides()).toBe("dr,cr,cr"); // Dr 500 against Cr 0: the next row is a credit
    await user.keyboard("500{Shift>}{Enter}{/Shift}");
    expect(document.activeElement).toBe(picker(2));
    expect(screen.queryByText(/^Diff:/)).toBeNull();
  });

  it("'-' in the Debit box moves the amount to the Credit column and the totals follow", async () => {
    const user = userEvent.setup();
    renderWithApp(<Grid initial={[row("dr", "1000.00", "rent"), row("cr", "999.99", "cash")]} />);
    expect(screen.getByText("Diff: 0.01")).toBeInTheDocument();
    const totals = document.querySelectorAll("[data-total]");
    for (const t of totals) expect(t).toHaveClass("text-destructive");
    await user.click(amountBox(1, "Debit"));
    await user.keyboard("-");
    expect(latest[0].drCr).toBe("cr");
    expect(document.activeElement).toBe(amountBox(1, "Credit"));
    expect(document.querySelector('[data-total="cr"]')?.textContent).toBe("1,999.99");
    // Credit 1,999.99 with no debit: the totals are in the error colour but no Diff badge shows.
    expect(screen.queryByText(/^Diff:/)).toBeNull();
  });

  it("Alt+D removes a row, never the only one; the trailing empty row comes back at once", async () => {
    const user = userEvent.setup();
    renderWithApp(<Grid initial={[row("dr", "100.00", "rent")]} />);
    expect(latest).toHaveLength(2);
    const trailingId = latest[1].id;
    await user.click(amountBox(2, "Credit"));
    await user.keyboard("{Alt>}d{/Alt}");
    expect(latest).toHaveLength(2);
    expect(latest[1].id).not.toBe(trailingId);

    cleanup();
    renderWithApp(<Grid initial={[row("dr", "", null)]} />);
    await user.click(amountBox(1, "Debit"));
    await user.keyboard("{Alt>}D{/Alt}");
    expect(latest).toHaveLength(1);
  });

  it.each([
    // [rows, the row whose Alt+D is pressed, the rows left, the picker that takes the focus]
    ["a middle row: the row below, moved up into its place", [row("dr", "100.00", "rent"), row("cr", "40.00", "cash"), row("cr", "60.00", "bank")], 2, 3, 2],
    ["the trailing empty row: the fresh row appended in its place", [row("dr", "100.00", "rent"), row("cr", "100.00", "cash")], 3, 3, 3],
    ["the last row, with none appended: the row above", [row("dr", "", null), row("cr", "50.00", null)], 2, 1, 1],
  ])("Alt+D on %s takes the focus", async (_case, initial, removed, left, focused) => {
    const user = userEvent.setup();
    const onExit = vi.fn();
    renderWithApp(<Grid initial={initial} onExit={onExit} />);
    await user.click(screen.getByLabelText(new RegExp(`^(Debit|Credit) of row ${removed}$`)));
    await user.keyboard("{Alt>}d{/Alt}");
    await waitFor(() => expect(document.activeElement).toBe(picker(focused)));
    expect(latest).toHaveLength(left);
    // Escape closes the list; a second one leaves the grid only from the first row, which has no ledger.
    await user.keyboard("{Escape}{Escape}");
    expect(onExit).toHaveBeenCalledTimes(focused === 1 ? 1 : 0);
  });

  it("a last row with an amount but no ledger gets no new row; Enter there only suppresses the key", async () => {
    const user = userEvent.setup();
    renderWithApp(<Grid initial={[row("dr", "100.00", "rent"), row("cr", "", null)]} />);
    await user.click(amountBox(2, "Credit"));
    await user.keyboard("100{Enter}");
    // Proves nothing happened: Enter has had its chance to add a row.
    await act(async () => new Promise((r) => setTimeout(r, 10)));
    expect(latest).toHaveLength(2);
    expect(latest[1].amount).toBe("");
    await user.tab();
    expect(latest[1].amount).toBe("100.00");
    expect(latest).toHaveLength(2);
  });

  it("Escape in the first row's closed picker leaves the grid only while that row has no ledger", async () => {
    const user = userEvent.setup();
    const onExit = vi.fn();
    renderWithApp(<Grid initial={[newEntryRow("dr")]} onExit={onExit} />);
    await user.click(picker(1));
    await user.keyboard("{Escape}"); // closes the list
    expect(onExit).not.toHaveBeenCalled();
    await user.keyboard("{Escape}");
    expect(onExit).toHaveBeenCalledTimes(1);
    await user.keyboard("cash");
    await screen.findByRole("option", { name: "Cash" });
    await user.keyboard("{Enter}");
    await waitFor(() => expect(document.activeElement).toBe(amountBox(1, "Debit")));
    await user.keyboard("{Shift>}{Enter}{/Shift}{Escape}{Escape}");
    await user.click(picker(2));
    await user.keyboard("{Escape}{Escape}");
    expect(onExit).toHaveBeenCalledTimes(1);
  });

  it("a long voucher: rows far down follow a removal above them, their own edits and their errors", async () => {
    const user = userEvent.setup();
    const ledgers = ["rent", "cash", "bank"];
    const initial = Array.from({ length: 24 }, (_, i) => row(i % 2 === 0 ? "dr" : "cr", "10.00", ledgers[i % 3]));
    const labels = () => screen.getAllByRole("combobox").map((box) => box.getAttribute("aria-label"));
    const { rerenderWith } = renderWithApp(<Grid initial={initial} />);
    expect(latest).toHaveLength(25);

    await user.click(amountBox(4, "Credit"));
    await user.keyboard("{Alt>}d{/Alt}");
    await waitFor(() => expect(document.activeElement).toBe(picker(4)));
    // Every row below is numbered again, in the list's order, and shows its own ledger.
    expect(labels()).toEqual(latest.map((_, i) => `Ledger of row ${i + 1}`));
    expect(picker(5).value).toBe("HDFC Bank");
    expect(picker(23).value).toBe("HDFC Bank");

    // An edit far down the list reaches its row and the totals.
    // Row 21 is a Credit row (the 22nd of the alternating list), the 18th a Debit row.
    await user.click(amountBox(21, "Credit"));
    await user.keyboard("{Control>}a{/Control}25{Tab}");
    expect(latest[20].amount).toBe("25.00");
    await waitFor(() => expect(amountBox(21, "Credit").value).toBe("25.00"));
    expect(document.querySelector('[data-total="cr"]')?.textContent).toBe(formatAmount("125.00"));

    rerenderWith(<Grid initial={initial} errors={{ [latest[17].id]: "Enter an amount" }} />);
    expect(amountBox(18, "Debit")).toHaveAttribute("aria-invalid", "true");
    expect(screen.getByText("Enter an amount")).toBeInTheDocument();
  });

  it("the first row's focus, asked for before a palette opened over the grid, leaves the palette its keys", async () => {
    function Palette() {
      const panel = useRef<HTMLDivElement>(null);
      useModal({ open: true, onClose: () => {}, panel });
      return (
        <div ref={panel} role="dialog" aria-label="Command palette">
          <input aria-label="Search" />
        </div>
      );
    }
    const handle = createRef<EntryGridHandle>();
    const rows = [newEntryRow("dr")];
    const view = renderWithApp(<EntryGrid ref={handle} entries={rows} onChange={() => {}} />);
    // Asked while the screen had the keys; the palette opens before the timer fires.
    act(() => handle.current!.focusFirstRow());
    view.rerenderWith(
      <>
        <EntryGrid ref={handle} entries={rows} onChange={() => {}} />
        <Palette />
      </>,
    );
    expect(document.activeElement).toBe(screen.getByLabelText("Search"));
    // Proves nothing happened: the grid has had its chance to take the focus from the palette.
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(document.activeElement).toBe(screen.getByLabelText("Search"));

    // With the palette gone, the same request lands in the first picker.
    view.rerenderWith(<EntryGrid ref={handle} entries={rows} onChange={() => {}} />);
    act(() => handle.current!.focusFirstRow());
    await waitFor(() => expect(document.activeElement).toBe(picker(1)));
  });

  it("shows per-row errors under their rows and marks the boxes invalid", () => {
    const rows = [row("dr", "0.00", "rent"), row("cr", "", null)];
    renderWithApp(<EntryGrid entries={rows} onChange={() => {}} errors={{ [rows[0].id]: "Enter an amount" }} />);
    const first = document.querySelector(`[data-row-id="${rows[0].id}"]`) as HTMLElement;
    expect(within(first).getByText("Enter an amount")).toBeInTheDocument();
    expect(amountBox(1, "Debit")).toHaveAttribute("aria-invalid", "true");
    expect(amountBox(2, "Credit")).not.toHaveAttribute("aria-invalid");
  });
});
