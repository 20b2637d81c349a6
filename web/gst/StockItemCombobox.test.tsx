import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { StockItemRow } from "@/api";
import { json, type RecordedRequest } from "@/api/testing/fetchRecorder";
import { fakeServer, renderWithApp } from "@/vouchers/testing/render";
import { StockItemCombobox } from "./StockItemCombobox";

const item = (id: string, name: string, extra: Partial<StockItemRow> = {}): StockItemRow => ({
  id, name, hsnSac: "8443", gstRate: "18.00", cessRate: "0.00", unit: "Nos", closingQty: "12.0000", belowReorder: false, isBatchTracked: false, ...extra,
});
const ITEMS = [
  item("t1", "Toner Cartridge Black"),
  item("t2", "Toner", { closingQty: "2.0000", belowReorder: true }),
  item("p1", "A4 Copier Paper (Ream)", { hsnSac: null, gstRate: "12.00" }),
];

/** Answers are held until released, so a test decides when the server has answered. */
function heldServer() {
  const pending: Array<{ q: string; release: () => void }> = [];
  const requests = fakeServer({
    "/stock-items": (request: RecordedRequest) =>
      new Promise<Response>((resolve) => {
        const q = (new URL(request.url).searchParams.get("q") ?? "").toLowerCase();
        const data = ITEMS.filter((i) => i.name.toLowerCase().includes(q));
        pending.push({ q, release: () => resolve(json(200, { data, meta: { page: 1, limit: 50, total: data.length, totalPages: 1 } })) });
      }),
  });
  const releaseAll = () => pending.splice(0).forEach(({ release }) => release());
  /** The searched texts whose answers are held. */
  const held = () => pending.map(({ q }) => q);
  return { requests, releaseAll, held };
}

function Picker({ onSelect }: { onSelect: (item: StockItemRow) => void }) {
  const [value, setValue] = useState<{ id: string; name: string } | null>(null);
  return (
    <StockItemCombobox
      aria-label="item"
      value={value}
      onSelect={(hit) => {
        onSelect(hit);
        setValue({ id: hit.id, name: hit.name });
      }}
    />
  );
}

// A busy machine answers late; the waits allow for it.
const SLOW = { timeout: 10_000 };

const box = () => screen.getByRole("combobox", { name: "item" }) as HTMLInputElement;
const options = () => screen.queryAllByRole("option").map((o) => o.textContent);

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe("StockItemCombobox", () => {
  it("Enter typed ahead waits for the answer to the typed text and takes its best hit", async () => {
    const user = userEvent.setup();
    const onSelect = vi.fn();
    const server = heldServer();
    renderWithApp(<Picker onSelect={onSelect} />);
    await user.click(box());
    await waitFor(() => expect(server.requests).toHaveLength(1), SLOW);
    expect(screen.getByText("Loading items…")).toBeInTheDocument();
    server.releaseAll();
    await waitFor(() => expect(options()).toHaveLength(3), SLOW);

    await user.keyboard("toner{Enter}");
    // The earlier hits stay listed while the search for the typed text runs; nothing is chosen yet.
    expect(options()).toHaveLength(3);
    expect(onSelect).not.toHaveBeenCalled();
    await waitFor(() => expect(server.requests).toHaveLength(2), SLOW);
    const asked = new URL(server.requests[1].url).searchParams;
    expect([asked.get("q"), asked.get("limit"), asked.get("withStock")]).toEqual(["toner", "50", "true"]);
    server.releaseAll();
    // The exact name wins over the server's first hit.
    await waitFor(() => expect(onSelect).toHaveBeenCalledWith(expect.objectContaining({ id: "t2" })), SLOW);
    // The pick is reported before the closed list is drawn.
    await waitFor(() => expect(box()).toHaveAttribute("aria-expanded", "false"), SLOW);
    expect(box().value).toBe("Toner");
  });

  it("says no item matches only once the answer to the typed text is in, with the typed text as typed", async () => {
    const user = userEvent.setup();
    const server = heldServer();
    renderWithApp(<Picker onSelect={() => {}} />);
    await user.click(box());
    server.releaseAll();
    await waitFor(() => expect(options()).toHaveLength(3), SLOW);
    await user.keyboard(" zz ");
    await waitFor(() => expect(server.held()).toContain("zz"), SLOW);
    expect(screen.queryByText(/No item matches/)).toBeNull();
    expect(options()).toHaveLength(3);
    server.releaseAll();
    await screen.findByText("No item matches ‘ zz ’", {}, SLOW);
    expect(new URL(server.requests[1].url).searchParams.get("q")).toBe("zz");
  });

  it("shows HSN, rate and stock, the low stock in the warning colour, and the typed text underlined", async () => {
    const user = userEvent.setup();
    const server = heldServer();
    renderWithApp(<Picker onSelect={() => {}} />);
    await user.click(box());
    server.releaseAll();
    await user.keyboard("ton");
    await waitFor(() => expect(server.requests).toHaveLength(2), SLOW);
    server.releaseAll();
    await waitFor(() => expect(options()).toEqual(["Toner Cartridge BlackHSN 844318.00%12.00 Nos", "TonerHSN 844318.00%2.00 Nos"]), SLOW);
    const low = screen.getAllByRole("option")[1].querySelector("[data-below-reorder]");
    expect(low).toHaveClass("text-warning");
    expect(screen.getAllByRole("option")[0].querySelector("u")?.textContent).toBe("Ton");
  });
});
