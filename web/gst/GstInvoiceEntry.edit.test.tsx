/**
 * The invoice screen in edit mode, mounted with a voucher fetched from the API double over HTTP
 * (the edit route that passes it belongs to the voucher pages). An update the user did not change
 * sends back what the stored invoice decided, and the stored record keeps it.
 */
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { MemoryRouter, Route, Routes, useLocation } from "react-router-dom";
import { startDouble, type RunningDouble } from "../../double/server";
import { AuthContext, authApi, ledgersApi, localSettings, requiresTenantSelection, vouchersApi } from "@/api";
import { ToastProvider } from "@/ui";
import { session } from "@/vouchers/testing/render";
import { GstInvoiceEntry } from "./GstInvoiceEntry";
import type { StoredInvoice } from "./invoiceForm";

// A busy machine answers late; the waits allow for it.
const SLOW = { timeout: 10_000 };

let double: RunningDouble;
let companyId: string;

async function get<T>(path: string): Promise<T> {
  const res = await fetch(`${double.url}/v1${path}`, {
    headers: { Authorization: `Bearer ${localSettings.getAccessToken()}`, "X-Company-Id": companyId },
  });
  return (await res.json()) as T;
}

beforeAll(async () => {
  double = await startDouble({ port: 0 });
  localSettings.setApiUrl(double.url);
  const result = await authApi.login("demo@quorvantix.in", "demo1234");
  if (requiresTenantSelection(result)) throw new Error("firm choice");
  localSettings.setTokens(result.accessToken, result.refreshToken);
  const me = await authApi.me();
  companyId = me.companies[0].id;
  localSettings.setCompanyId(companyId);
});

afterAll(async () => {
  cleanup();
  await double?.close();
});

function Where() {
  return <output aria-label="location">{useLocation().pathname}</output>;
}

describe("GstInvoiceEntry in edit mode", () => {
  it("an unchanged update sends back the batch, round-off off, the currency and rate and the override; the record keeps them", async () => {
    const parties = await ledgersApi.list({ q: "Malabar", limit: 5 });
    const party = await ledgersApi.get(parties.data[0].id);
    const sales = (await ledgersApi.list({ q: "Sales - Goods", limit: 5 })).data[0];
    const toner = (await get<{ data: Array<{ id: string }> }>("/stock-items?q=Toner&limit=5")).data[0];
    const batch = (await get<{ data: Array<{ id: string; name: string }> }>(`/batches?stockItemId=${toner.id}`)).data[2];
    const types = await get<{ data: Array<{ id: string; baseType: string; isSystem: boolean }> }>("/voucher-types?limit=100");
    const salesType = types.data.find((t) => t.baseType === "sales" && t.isSystem)!;
    // The party's state decides inter or intra; the stored invoice says the other.
    const home = "27";
    const partyState = party.address?.stateCode ?? party.gstin?.slice(0, 2) ?? home;
    const storedSupply = partyState === home ? "inter" : "intra";
    const created = await vouchersApi.create({
      voucherTypeId: salesType.id,
      date: "2026-11-10",
      number: null,
      narration: "Export lot",
      partyLedgerId: party.id,
      reference: "PO-9",
      status: "active",
      gstInvoice: {
        supplyType: storedSupply,
        placeOfSupplyStateCode: partyState,
        zeroRated: null,
        roundOff: false,
        lines: [
          { ledgerId: sales.id, stockItemId: toner.id, batchId: batch.id, description: "Toner Cartridge", hsnSac: "8443", quantity: "3.0000", rate: "33.3300", discount: "0.00", taxableValue: "99.99", gstRatePct: "18.00", cessRatePct: "0.00", costCentreId: null, costAllocations: null },
        ],
      },
      forex: { currencyCode: "USD", rate: "84.000000" },
    });
    const before = await vouchersApi.get<StoredInvoice & { amount: string; fcAmount: string; roundOff: string }>(created.id!);
    expect(before.roundOff).toBe("0.00");

    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    render(
      <QueryClientProvider client={client}>
        <AuthContext.Provider value={session({ companyId, companies: [{ id: companyId, name: "Kaveri" }] })}>
          <ToastProvider>
            <MemoryRouter initialEntries={[`/app/vouchers/${before.id}/edit`]}>
              <Routes>
                <Route path="/app/vouchers/:id/edit" element={<GstInvoiceEntry editVoucher={before} />} />
                <Route path="*" element={<Where />} />
              </Routes>
            </MemoryRouter>
          </ToastProvider>
        </AuthContext.Provider>
      </QueryClientProvider>,
    );

    expect(await screen.findByRole("heading", { name: "Edit GST Sales Invoice" }, SLOW)).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Back to voucher" })).toBeInTheDocument();
    // The particular shows the ledger's name, the party and batch arrive with their records.
    await waitFor(() => expect(screen.getByRole("combobox", { name: "Line 1 ledger" })).toHaveValue("Sales - Goods"), SLOW);
    await waitFor(() => expect(screen.getByRole("combobox", { name: "Party" })).toHaveValue(party.name), SLOW);
    await waitFor(() => expect(screen.getByRole("combobox", { name: "Line 1 batch" })).toHaveDisplayValue(batch.name), SLOW);
    await waitFor(() => expect(screen.getByText(/\(overridden\)$/)).toBeInTheDocument(), SLOW);
    await waitFor(() => expect(screen.getByLabelText("Exchange rate")).toHaveValue("84.000000"), SLOW);
    expect(screen.getByRole("checkbox", { name: "Round off" })).not.toBeChecked();
    for (const key of ["F8", "F9", "F6", "F7"]) {
      expect(screen.getByRole("button", { name: new RegExp(`^${key}`) })).toBeDisabled();
    }

    const since = (await double.control.log()).at(-1)?.id ?? 0;
    await userEvent.keyboard("{Control>}a{/Control}");
    await waitFor(() => expect(screen.getByLabelText("location")).toHaveTextContent(`/app/vouchers/${before.id}`), SLOW);
    expect(screen.getByText(`Invoice ${before.number} updated`)).toBeInTheDocument();

    const patch = (await double.control.log(since)).filter((e) => e.method === "PATCH");
    expect(patch).toHaveLength(1);
    const body = JSON.parse(patch[0].body);
    expect(body.gstInvoice).toMatchObject({ supplyType: storedSupply, placeOfSupplyStateCode: partyState, roundOff: false });
    expect(body.gstInvoice.lines).toEqual([
      expect.objectContaining({ batchId: batch.id, quantity: "3.0000", rate: "33.3300", taxableValue: "99.99" }),
    ]);
    expect(body.forex).toEqual({ currencyCode: "USD", rate: "84.000000" });

    const after = await vouchersApi.get<typeof before>(before.id);
    for (const member of ["amount", "roundOff", "supplyType", "placeOfSupplyStateCode", "currencyCode", "exchangeRate", "fcAmount"] as const) {
      expect(after[member]).toEqual(before[member]);
    }
    expect(after.gstInvoice?.lines[0].batchId).toBe(batch.id);
  });
});
