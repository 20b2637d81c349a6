import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { Ledger } from "@/api";
import { json } from "@/api/testing/fetchRecorder";
import { LedgerCombobox, MatchHighlight } from "./LedgerCombobox";
import type { LedgerRef } from "./entries";
import { fakeServer, renderWithApp, session } from "./testing/render";

const L = (id: string, name: string, balance?: string, side?: "dr" | "cr"): Partial<Ledger> => ({
  id,
  name,
  ...(balance ? { closingBalance: balance, closingDrCr: side } : {}),
});
const LEDGERS = [L("cash", "Cash", "25000.00", "dr"), L("petty", "Petty Cash", "1200.00", "dr"), L("hdfc", "HDFC Bank", "500.00", "cr"), L("rent", "Rent")];

function answer(request: { url: string }) {
  const url = new URL(request.url);
  const q = (url.searchParams.get("q") ?? "").toLowerCase();
  const company = url.searchParams.get("company");
  const data = LEDGERS.filter((l) => l.name!.toLowerCase().includes(q)).map((l) => ({ ...l, name: company ? `${l.name} (${company})` : l.name }));
  return json(200, { data, meta: { page: 1, limit: 20, total: data.length, totalPages: 1 } });
}

function Picker({ onSelect = () => {}, onEscapeClosed }: { onSelect?: (l: Ledger) => void; onEscapeClosed?: () => void }) {
  const [value, setValue] = useState<LedgerRef | null>(null);
  return (
    <>
      <LedgerCombobox
        aria-label="ledger"
        value={value}
        onSelect={(hit) => {
          onSelect(hit);
          setValue({ id: hit.id, name: hit.name });
        }}
        onEscapeClosed={onEscapeClosed}
      />
      <button type="button">next</button>
    </>
  );
}

let requests: ReturnType<typeof fakeServer>;
beforeEach(() => {
  requests = fakeServer({ "/ledgers": answer });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const box = () => screen.getByRole("combobox", { name: "ledger" }) as HTMLInputElement;
const options = () => screen.queryAllByRole("option").map((o) => o.textContent);

describe("MatchHighlight", () => {
  it.each([
    ["Petty Cash", "cash", "Cash"],
    ["Petty Cash", "", null],
    ["Petty Cash", "bank", null],
  ])("%s with %j underlines %s", (name, q, underlined) => {
    const { container } = renderWithApp(<MatchHighlight name={name} q={q} />);
    expect(container.textContent).toBe(name);
    expect(container.querySelector("u")?.textContent ?? null).toBe(underlined);
  });
});

describe("LedgerCombobox", () => {
  it("searches as the user types, 20 hits with balances, and chooses with the keys", async () => {
    const user = userEvent.setup();
    const onSelect = vi.fn();
    renderWithApp(<Picker onSelect={onSelect} />);
    await user.click(box());
    await waitFor(() => expect(options()).toHaveLength(4));
    const first = new URL(requests[0].url);
    expect(first.searchParams.get("limit")).toBe("20");
    expect(first.searchParams.get("withBalances")).toBe("true");
    expect(first.searchParams.has("q")).toBe(false);
    expect(options()[0]).toBe("Cash25,000.00 Dr");
    expect(options()[3]).toBe("Rent");

    await user.keyboard("cash");
    await waitFor(() => expect(options()).toEqual(["Cash25,000.00 Dr", "Petty Cash1,200.00 Dr"]));
    expect(screen.getAllByRole("option")[1].querySelector("u")?.textContent).toBe("Cash");
    await user.keyboard("{ArrowDown}{ArrowDown}{ArrowDown}{ArrowUp}{ArrowDown}");
    expect(screen.getAllByRole("option")[1]).toHaveAttribute("aria-selected", "true");
    // The box names the highlighted hit as its active descendant while the list is open, and none once closed.
    expect(box().getAttribute("aria-activedescendant")).toBe(screen.getAllByRole("option")[1].id);
    await user.keyboard("{Enter}");
    expect(onSelect).toHaveBeenCalledWith(expect.objectContaining({ id: "petty" }));
    expect(box()).toHaveAttribute("aria-expanded", "false");
    expect(box()).not.toHaveAttribute("aria-activedescendant");
    expect(box().value).toBe("Petty Cash");
  });

  it("shows the empty lines", async () => {
    const user = userEvent.setup();
    renderWithApp(<Picker />);
    await user.click(box());
    await user.keyboard("zzz");
    await screen.findByText("No ledger matches 'zzz'");
  });

  it("Escape with the list open closes it and stops there; with it closed calls onEscapeClosed", async () => {
    const user = userEvent.setup();
    const onEscapeClosed = vi.fn();
    const windowKeys = vi.fn();
    window.addEventListener("keydown", windowKeys);
    renderWithApp(<Picker onEscapeClosed={onEscapeClosed} />);
    await user.click(box());
    await user.keyboard("ca");
    await user.keyboard("{Escape}");
    expect(box()).toHaveAttribute("aria-expanded", "false");
    expect(box().value).toBe("");
    expect(windowKeys).not.toHaveBeenCalledWith(expect.objectContaining({ key: "Escape" }));
    expect(onEscapeClosed).not.toHaveBeenCalled();
    await user.keyboard("{Escape}");
    expect(onEscapeClosed).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", windowKeys);
  });

  it("a mouse press chooses although it would move the focus; a plain blur closes only after 120 ms", async () => {
    const onSelect = vi.fn();
    renderWithApp(<Picker onSelect={onSelect} />);
    act(() => box().focus());
    await waitFor(() => expect(options()).toHaveLength(4));
    const pressed = fireEvent.mouseDown(screen.getAllByRole("option").find((o) => /HDFC/.test(o.textContent ?? ""))!);
    expect(pressed).toBe(false); // default suppressed, so the box keeps the focus
    expect(onSelect).toHaveBeenCalledWith(expect.objectContaining({ id: "hdfc" }));

    vi.useFakeTimers();
    act(() => screen.getByRole("button", { name: "next" }).focus());
    act(() => vi.advanceTimersByTime(200));
    expect(box()).toHaveAttribute("aria-expanded", "false");
    act(() => box().focus());
    expect(box()).toHaveAttribute("aria-expanded", "true");
    act(() => box().blur());
    expect(box()).toHaveAttribute("aria-expanded", "true");
    act(() => vi.advanceTimersByTime(119));
    expect(box()).toHaveAttribute("aria-expanded", "true");
    act(() => vi.advanceTimersByTime(1));
    expect(box()).toHaveAttribute("aria-expanded", "false");
  });

  it("never shows the hits of the previous company", async () => {
    const user = userEvent.setup();
    const { rerenderWith } = renderWithApp(<Picker />, session({ companyId: "company-1" }));
    await user.click(box());
    await waitFor(() => expect(options()).toHaveLength(4));
    // The second company's answer is held back: nothing cached for the first may show meanwhile.
    let release: () => void = () => {};
    fakeServer({
      "/ledgers": () =>
        new Promise<Response>((resolve) => {
          release = () => resolve(json(200, { data: [L("x", "Other Ledger")], meta: { page: 1, limit: 20, total: 1, totalPages: 1 } }));
        }),
    });
    rerenderWith(<Picker />, session({ companyId: "company-2" }));
    expect(options()).toEqual([]);
    release();
    await waitFor(() => expect(options()).toEqual(["Other Ledger"]));
  });
});
