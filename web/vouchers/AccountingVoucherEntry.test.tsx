import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter, Route, Routes, useLocation } from "react-router-dom";
import { unknownOutcomeText } from "@/api";
import { syncEngine, type EnqueueResult } from "@/offline";
import { ToastProvider } from "@/ui";
import { AccountingVoucherEntry } from "./AccountingVoucherEntry";
import { fakeServer, renderWithApp, searchByName, session } from "./testing/render";

const LEDGERS = [
  { id: "rent", name: "Rent" },
  { id: "cash", name: "Cash" },
];
const TYPES = [{ id: "vt-pay", name: "Payment", baseType: "payment", isSystem: true, numbering: { method: "automatic" } }];

function Where() {
  const location = useLocation();
  return <span data-testid="where">{location.pathname + location.search}</span>;
}

function mount(auth = session()) {
  return renderWithApp(
    <ToastProvider>
      <MemoryRouter initialEntries={["/app/vouchers"]}>
        <Routes>
          <Route path="/app/vouchers" element={<AccountingVoucherEntry />} />
          <Route path="*" element={null} />
        </Routes>
        <Where />
      </MemoryRouter>
    </ToastProvider>,
    auth,
  );
}

const ROUTES = {
  "/voucher-types": { data: TYPES, meta: { page: 1, limit: 100, total: 1, totalPages: 1 } },
  "/cost-centres": { data: [] },
  "/tds-sections": { data: [] },
  "/ledgers": searchByName(LEDGERS),
};

beforeEach(() => {
  fakeServer(ROUTES);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

type User = ReturnType<typeof userEvent.setup>;

/** In the focused picker: types the search, takes the ledger with Enter and waits for the focus in the row's amount box. */
async function pickLedger(user: User, search: string, ledger: string, amountBox: string) {
  await user.keyboard(search);
  await screen.findByRole("option", { name: ledger });
  await user.keyboard("{Enter}");
  await waitFor(() => expect(screen.getByLabelText(amountBox)).toHaveFocus());
}

async function typeVoucher(user: User, second = "500") {
  await waitFor(() => expect(screen.getByRole("button", { name: /Save voucher/ })).toBeEnabled(), { timeout: 5000 });
  await user.click(screen.getByRole("combobox", { name: "Ledger of row 1" }));
  await pickLedger(user, "rent", "Rent", "Debit of row 1");
  await user.keyboard("500{Enter}");
  await waitFor(() => expect(screen.getByRole("combobox", { name: "Ledger of row 2" })).toHaveFocus());
  await pickLedger(user, "cash", "Cash", "Credit of row 2");
  await user.keyboard(second); // left in the box, not committed
}

describe("AccountingVoucherEntry saving", () => {
  it("commits the amount being typed, saves, resets keeping the date and invalidates the report and ledger keys", async () => {
    const user = userEvent.setup();
    const enqueue = vi.spyOn(syncEngine, "enqueueVoucher").mockResolvedValue({ status: "synced", clientId: "c1", serverId: "v1", serverNumber: "PMT/9" });
    const { client } = mount();
    const invalidate = vi.spyOn(client, "invalidateQueries");
    const date = document.querySelector("#voucher-date") as HTMLInputElement;
    fireEvent.change(date, { target: { value: "04052026" } }); // typed as DD-MM-YYYY digits
    await typeVoucher(user);
    await user.keyboard("{Control>}a{/Control}");
    await screen.findByText("Voucher PMT/9 saved");
    expect(enqueue).toHaveBeenCalledTimes(1);
    const [companyId, body, label] = enqueue.mock.calls[0];
    expect(companyId).toBe("company-1");
    expect(label).toBe("Payment · ₹500.00");
    expect(body).toMatchObject({ voucherTypeId: "vt-pay", date: "2026-05-04", entries: [{ ledgerId: "rent", amount: "500.00" }, { ledgerId: "cash", amount: "500.00", drCr: "cr" }] });
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([["trial-balance"], ["ledgers"], ["day-book"], ["tds-summary"]]);
    await waitFor(() => expect(document.querySelectorAll("[data-row-id]")).toHaveLength(1));
    expect(date.value).toBe("04-05-2026");
    expect(screen.getByText("Dated 04-05-2026 · Enter moves to the next field · + Dr, − Cr")).toBeInTheDocument();
  });

  it("a base that follows the rows includes the amount still being typed", async () => {
    const user = userEvent.setup();
    fakeServer({
      ...ROUTES,
      "/tds-sections": { data: [{ id: "s1", code: "194C", nature: "Contractors", sectionType: "tds", ratePct: "1.00", thresholdSingle: null, thresholdAnnual: null, isActive: true }] },
    });
    const enqueue = vi.spyOn(syncEngine, "enqueueVoucher").mockResolvedValue({ status: "queued", clientId: "c" });
    mount();
    await waitFor(() => expect(screen.getByRole("button", { name: /Save voucher/ })).toBeEnabled(), { timeout: 5000 });
    await user.click(screen.getByRole("checkbox"));
    await user.selectOptions(await screen.findByLabelText("Section"), "s1");
    // The party (Cr) row first, then the base (Dr) row whose amount is never left.
    await user.click(screen.getByRole("combobox", { name: "Ledger of row 1" }));
    await pickLedger(user, "cash", "Cash", "Debit of row 1");
    await user.keyboard("-700{Enter}");
    await waitFor(() => expect(screen.getByRole("combobox", { name: "Ledger of row 2" })).toHaveFocus());
    await pickLedger(user, "rent", "Rent", "Credit of row 2");
    await user.keyboard("+700{Control>}a{/Control}");
    await screen.findByText("Saved locally — will sync when you reconnect.");
    expect(enqueue.mock.calls[0][1]).toMatchObject({
      tds: { sectionId: "s1", baseAmount: "700.00", overrideRatePct: null, deducteeLedgerId: "cash" },
    });
  });

  it.each<[string, EnqueueResult, string]>([
    ["synced", { status: "synced", clientId: "c", serverId: "v1", serverNumber: "PMT/9" }, "Voucher PMT/9 saved"],
    ["queued", { status: "queued", clientId: "c" }, "Saved locally — will sync when you reconnect."],
    [
      "saved on the server, local record not updated,",
      { status: "synced", clientId: "c", serverId: "v1", serverNumber: "PMT/9", localError: "disk I/O error" },
      "Voucher PMT/9 saved on the server. Warning: the local record could not be updated.",
    ],
  ])("after a %s save the focus waits in the first row's picker, and Escape stays on the screen", async (_case, outcome, toast) => {
    const user = userEvent.setup();
    vi.spyOn(syncEngine, "enqueueVoucher").mockResolvedValue(outcome);
    mount();
    await typeVoucher(user);
    await user.keyboard("{Control>}a{/Control}");
    await screen.findByText(toast);
    await waitFor(() => expect(screen.getByRole("combobox", { name: "Ledger of row 1" })).toHaveFocus());
    expect(document.querySelectorAll("[data-row-id]")).toHaveLength(1);
    // The next voucher is typed at once; Escapes close the list and go to the date box, never off the screen.
    await user.keyboard("cash");
    await screen.findByRole("option", { name: "Cash" });
    await user.keyboard("{Escape}{Escape}{Escape}");
    expect(screen.getByTestId("where").textContent).toBe("/app/vouchers");
  });

  it("a rejected save leaves the focus where it was", async () => {
    const user = userEvent.setup();
    vi.spyOn(syncEngine, "enqueueVoucher").mockResolvedValue({ status: "conflict", clientId: "c", error: "" });
    mount();
    await typeVoucher(user);
    await user.keyboard("{Control>}a{/Control}");
    await screen.findByRole("alert");
    await waitFor(() => expect(screen.getByLabelText("Credit of row 2")).toHaveFocus());
  });

  it.each<[string, EnqueueResult | Error, string]>([
    ["a conflict with its error", { status: "conflict", clientId: "c", error: "UNBALANCED_VOUCHER: Debits and credits do not match" }, "UNBALANCED_VOUCHER: Debits and credits do not match"],
    ["a conflict without one", { status: "conflict", clientId: "c", error: "" }, "The server rejected this voucher."],
    ["a store that cannot be written", new Error("SQLite not available"), "SQLite not available"],
  ])("keeps the voucher and shows %s", async (_case, outcome, text) => {
    const user = userEvent.setup();
    const spy = vi.spyOn(syncEngine, "enqueueVoucher");
    if (outcome instanceof Error) spy.mockRejectedValue(outcome);
    else spy.mockResolvedValue(outcome);
    mount();
    await typeVoucher(user);
    await user.keyboard("{Control>}a{/Control}");
    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(document.querySelectorAll("[data-row-id]")).toHaveLength(3);
    expect(screen.getByRole("button", { name: /Save voucher/ })).toBeEnabled();
  });

  it("keeps the draft's client id through unknown and refused outcomes, and takes a new one only after a confirmed save", async () => {
    const user = userEvent.setup();
    const enqueue = vi
      .spyOn(syncEngine, "enqueueVoucher")
      .mockImplementationOnce(async (_c, _b, _l, clientId) => ({ status: "unknown", clientId: clientId!, error: "x" }))
      .mockImplementationOnce(async (_c, _b, _l, clientId) => ({ status: "conflict", clientId: clientId!, error: "CONFLICT: Number taken" }))
      .mockImplementation(async (_c, _b, _l, clientId) => ({ status: "synced", clientId: clientId!, serverId: "v1", serverNumber: "PMT/9" }));
    const { client } = mount();
    const invalidate = vi.spyOn(client, "invalidateQueries");
    await typeVoucher(user);
    await user.keyboard("{Control>}a{/Control}");
    expect(await screen.findByRole("alert")).toHaveTextContent(unknownOutcomeText());
    // It may be stored: the day book and the balances are read again.
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ["day-book"] });
    expect(document.querySelectorAll("[data-row-id]")).toHaveLength(3);
    await user.keyboard("{Control>}a{/Control}");
    await screen.findByText("CONFLICT: Number taken");
    await user.keyboard("{Control>}a{/Control}");
    await screen.findByText("Voucher PMT/9 saved");
    await typeVoucher(user);
    await user.keyboard("{Control>}a{/Control}");
    await waitFor(() => expect(enqueue).toHaveBeenCalledTimes(4));
    const ids = enqueue.mock.calls.map((call) => call[3]);
    expect(ids[0]).toMatch(/^[0-9a-f-]{36}$/);
    expect(ids.slice(0, 3)).toEqual([ids[0], ids[0], ids[0]]);
    expect(ids[3]).not.toBe(ids[0]);
  });

  it("a second Ctrl+A while saving does nothing; the queued toast follows", async () => {
    const user = userEvent.setup();
    let finish: (r: EnqueueResult) => void = () => {};
    const enqueue = vi.spyOn(syncEngine, "enqueueVoucher").mockImplementation(() => new Promise((resolve) => (finish = resolve)));
    mount();
    await typeVoucher(user);
    await user.keyboard("{Control>}a{/Control}");
    expect(screen.getByRole("button", { name: /Saving…/ })).toBeDisabled();
    await user.keyboard("{Control>}a{/Control}");
    expect(enqueue).toHaveBeenCalledTimes(1);
    await act(async () => finish({ status: "queued", clientId: "c" }));
    await screen.findByText("Saved locally — will sync when you reconnect.");
  });

  it.each([
    ["Enter", "{Enter}", 1],
    ["Ctrl+Enter", "{Control>}{Enter}{/Control}", 1],
    ["Shift+Enter", "{Shift>}{Enter}{/Shift}", 0],
  ])("%s in the narration saves only without Shift", async (_key, keys, saves) => {
    const user = userEvent.setup();
    const enqueue = vi.spyOn(syncEngine, "enqueueVoucher").mockResolvedValue({ status: "queued", clientId: "c" });
    mount();
    await typeVoucher(user);
    await user.click(screen.getByRole("textbox", { name: "Narration:" }));
    await user.keyboard("Being rent");
    await user.keyboard(keys);
    if (saves) await screen.findByText("Saved locally — will sync when you reconnect.");
    else expect(screen.getByRole("textbox", { name: "Narration:" })).toHaveValue("Being rent\n");
    expect(enqueue).toHaveBeenCalledTimes(saves);
  });

  it("under manual numbering offers the number box and sends the typed number; Auto otherwise", async () => {
    const user = userEvent.setup();
    fakeServer({
      ...ROUTES,
      "/voucher-types": { data: [{ ...TYPES[0], numbering: { method: "manual" } }], meta: { page: 1, limit: 100, total: 1, totalPages: 1 } },
    });
    const enqueue = vi.spyOn(syncEngine, "enqueueVoucher").mockResolvedValue({ status: "queued", clientId: "c" });
    mount();
    const number = await screen.findByPlaceholderText("Voucher number");
    expect(screen.queryByText("Auto")).toBeNull();
    await user.click(number);
    await user.keyboard("PV/42");
    await typeVoucher(user);
    await user.keyboard("{Control>}a{/Control}");
    await screen.findByText("Saved locally — will sync when you reconnect.");
    expect(enqueue.mock.calls[0][1]).toMatchObject({ number: "PV/42" });
    expect(screen.getByPlaceholderText("Voucher number")).toHaveValue("");
  });

  it("without a voucher type the save stops with its text; Escape outside fields goes to /app", async () => {
    const user = userEvent.setup();
    fakeServer({ "/voucher-types": { data: [], meta: { page: 1, limit: 1, total: 0, totalPages: 1 } }, "/cost-centres": { data: [] }, "/tds-sections": { data: [] } });
    mount();
    await user.click(screen.getByRole("heading"));
    await user.keyboard("{Control>}a{/Control}");
    expect(await screen.findByRole("alert")).toHaveTextContent("The voucher type is not loaded yet.");
    await user.click(screen.getByRole("textbox", { name: "Narration:" }));
    await user.keyboard("{Escape}");
    expect(screen.getByTestId("where").textContent).toBe("/app/vouchers");
    screen.getByRole("button", { name: "Back to Gateway" }).focus();
    await user.keyboard("{Escape}");
    expect(screen.getByTestId("where").textContent).toBe("/app");
  });
});
