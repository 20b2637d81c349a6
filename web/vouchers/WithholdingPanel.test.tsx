import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { WithholdingPanel } from "./WithholdingPanel";
import { newEntryRow, type EntryRow } from "./entries";
import type { WithholdingBlock } from "./withholding";
import { fakeServer, renderWithApp } from "./testing/render";

const SECTIONS = [
  { id: "s-194j", code: "194J", nature: "Fees for professional or technical services", sectionType: "tds", ratePct: "10.00", thresholdSingle: "30000.00", thresholdAnnual: null, isActive: true },
  { id: "s-194a", code: "194A", nature: "Interest", sectionType: "tds", ratePct: "10.00", thresholdSingle: null, thresholdAnnual: null, isActive: false },
  { id: "s-206c", code: "206C", nature: "Sale of goods", sectionType: "tcs", ratePct: "0.10", thresholdSingle: null, thresholdAnnual: null, isActive: true },
];

function r(drCr: "dr" | "cr", amount: string, id: string | null): EntryRow {
  return { ...newEntryRow(drCr), amount, ledger: id ? { id, name: id.toUpperCase() } : null };
}

let given: (WithholdingBlock | null)[] = [];
let setRowsOutside: (rows: EntryRow[]) => void = () => {};

function Panel({ baseType, initial }: { baseType: string; initial: EntryRow[] }) {
  const [rows, setRows] = useState(initial);
  setRowsOutside = setRows;
  return <WithholdingPanel baseType={baseType} entries={rows} onChange={(b) => given.push(b)} />;
}

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  given = [];
});

const last = () => given[given.length - 1];

describe("WithholdingPanel", () => {
  it.each(["receipt", "contra"])("draws nothing for a %s and gives null", (baseType) => {
    fakeServer({ "/tds-sections": { data: SECTIONS } });
    const { container } = renderWithApp(<Panel baseType={baseType} initial={[r("dr", "5.00", "a")]} />);
    expect(container).toBeEmptyDOMElement();
    expect(given).toEqual([null]);
  });

  it("a payment of 1,00,000.00: section at 10 %, base and deductee follow the rows, preview 10,000.00", async () => {
    const user = userEvent.setup();
    const requests = fakeServer({ "/tds-sections": { data: SECTIONS } });
    renderWithApp(<Panel baseType="payment" initial={[r("dr", "100000.00", "fees"), r("cr", "100000.00", "consultant")]} />);
    await user.click(screen.getByRole("checkbox"));
    expect(last()).toBeNull(); // on, but no section chosen
    await waitFor(() => expect(screen.getAllByRole("option", { name: /194J/ })).toHaveLength(1));
    expect(new URL(requests[0].url).searchParams.get("limit")).toBe("100");
    expect(screen.queryByRole("option", { name: /194A|206C/ })).toBeNull();
    await user.selectOptions(screen.getByLabelText("Section"), "s-194j");
    expect(screen.getByLabelText("Base amount")).toHaveValue("1,00,000.00");
    expect(screen.getByLabelText("TDS rate percent")).toHaveValue("10.00");
    expect(screen.getByLabelText("Deductee")).toHaveValue("consultant");
    expect(screen.getByText("TDS deducted on save")).toBeInTheDocument();
    expect(document.querySelector("[data-withholding-amount]")?.textContent).toBe("10,000.00");
    expect(last()).toEqual({ sectionId: "s-194j", baseAmount: "100000.00", overrideRatePct: null, deducteeLedgerId: "consultant" });

    // An emptied rate stays empty while the box has the focus and takes the section's rate back when left;
    // typing 2 sends an override of 2, not 10.02.
    const rate = screen.getByLabelText("TDS rate percent");
    await user.clear(rate);
    expect(rate).toHaveValue("");
    expect(last()).toMatchObject({ overrideRatePct: null });
    await user.keyboard("2");
    expect(rate).toHaveValue("2");
    expect(last()).toMatchObject({ overrideRatePct: "2" });
    await user.clear(rate);
    await user.tab();
    expect(rate).toHaveValue("10.00");
    await user.tripleClick(rate);
    await user.keyboard("2");
    expect(last()).toMatchObject({ overrideRatePct: "2" });

    // Once the base box is entered and left, the rows no longer move it.
    await user.click(screen.getByLabelText("Base amount"));
    await user.tab();
    setRowsOutside([r("dr", "50000.00", "fees"), r("cr", "50000.00", "consultant")]);
    await waitFor(() => expect(screen.getByLabelText("Base amount")).toHaveValue("1,00,000.00"));

    // Switching off gives null at once and keeps the choices for later.
    await user.click(screen.getByRole("checkbox"));
    expect(last()).toBeNull();
    await user.click(screen.getByRole("checkbox"));
    expect(last()).toEqual({ sectionId: "s-194j", baseAmount: "100000.00", overrideRatePct: "2", deducteeLedgerId: "consultant" });
  });

  it("below the single threshold: the note, a muted 0.00, and the block still given", async () => {
    const user = userEvent.setup();
    fakeServer({ "/tds-sections": { data: SECTIONS } });
    renderWithApp(<Panel baseType="payment" initial={[r("dr", "20000.00", "fees"), r("cr", "20000.00", "consultant")]} />);
    await user.click(screen.getByRole("checkbox"));
    await screen.findByRole("option", { name: /194J/ });
    await user.selectOptions(screen.getByLabelText("Section"), "s-194j");
    expect(screen.getByText("Below the ₹30,000.00 threshold — no TDS will be applied.")).toBeInTheDocument();
    expect(document.querySelector("[data-withholding-amount]")?.textContent).toBe("0.00");
    expect(last()).toMatchObject({ sectionId: "s-194j", baseAmount: "20000.00" });
  });

  it("chooses the deductee again when its ledger leaves the party rows", async () => {
    const user = userEvent.setup();
    fakeServer({ "/tds-sections": { data: SECTIONS } });
    renderWithApp(<Panel baseType="payment" initial={[r("dr", "900.00", "fees"), r("cr", "500.00", "a"), r("cr", "400.00", "b")]} />);
    await user.click(screen.getByRole("checkbox"));
    await screen.findByRole("option", { name: /194J/ });
    await user.selectOptions(screen.getByLabelText("Section"), "s-194j");
    await user.selectOptions(screen.getByLabelText("Deductee"), "b");
    expect(last()).toMatchObject({ deducteeLedgerId: "b" });
    setRowsOutside([r("dr", "900.00", "fees"), r("cr", "900.00", "a")]);
    await waitFor(() => expect(last()).toMatchObject({ deducteeLedgerId: "a" }));
    expect(screen.getByLabelText("Deductee")).toHaveValue("a");
  });

  it("TCS on sales: the no-sections text with nothing offered, and the party warning without Dr rows", async () => {
    const user = userEvent.setup();
    fakeServer({ "/tds-sections": { data: SECTIONS.filter((s) => s.sectionType === "tds") } });
    renderWithApp(<Panel baseType="sales" initial={[r("cr", "100.00", "sales")]} />);
    expect(screen.getByText("Collect TCS")).toBeInTheDocument();
    expect(screen.getByText("keeps the voucher balanced by posting TCS Payable")).toBeInTheDocument();
    await user.click(screen.getByRole("checkbox"));
    await screen.findByText("No active TCS sections. Add one under Masters → TDS / TCS Sections first.");
    expect(screen.getByText("Add a debit (party) entry first — the TCS adjusts that ledger.")).toBeInTheDocument();
  });
});
