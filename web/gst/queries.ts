// The invoice screen's reads and writes, and the keys a saved invoice makes stale.
import type { QueryClient } from "@tanstack/react-query";
import {
  companiesApi,
  companyKeys,
  costCentreKeys,
  costCentresApi,
  dayBookKeys,
  ledgerKeys,
  ledgersApi,
  tdsSummaryKeys,
  voucherKeys,
  vouchersApi,
} from "@/api";

export function companyQueryOptions(companyId: string | null) {
  return {
    queryKey: companyKeys.detail(companyId),
    queryFn: () => companiesApi.get(companyId as string),
    enabled: Boolean(companyId),
  };
}

export function partyQueryOptions(companyId: string | null, partyId: string | null) {
  return {
    queryKey: ledgerKeys.detail(companyId, partyId),
    queryFn: () => ledgersApi.get(partyId as string),
    enabled: Boolean(companyId && partyId),
  };
}

export function flatCostCentresQueryOptions(companyId: string | null) {
  return {
    queryKey: costCentreKeys.flat(companyId),
    queryFn: () => costCentresApi.listFlat({ limit: 200 }),
    enabled: Boolean(companyId),
    staleTime: 60_000,
  };
}

export function storedVoucherQueryOptions<T>(companyId: string | null, voucherId: string | null) {
  return {
    queryKey: voucherKeys.detail(companyId, voucherId),
    queryFn: () => vouchersApi.get<T>(voucherId as string),
    enabled: Boolean(companyId && voucherId),
  };
}

/** After a new invoice is saved or queued. */
export function invalidateAfterCreate(client: QueryClient): void {
  for (const key of [voucherKeys.all, dayBookKeys.all, ledgerKeys.all, tdsSummaryKeys.all]) {
    void client.invalidateQueries({ queryKey: key });
  }
}

/** After a stored invoice is updated, or may have been (its answer was lost or unreadable). */
export function invalidateAfterUpdate(client: QueryClient, companyId: string | null, voucherId: string): void {
  for (const key of [voucherKeys.all, dayBookKeys.all, ledgerKeys.all, voucherKeys.detail(companyId, voucherId), voucherKeys.print(companyId, voucherId)]) {
    void client.invalidateQueries({ queryKey: key });
  }
}

export async function updateInvoice(client: QueryClient, companyId: string | null, voucherId: string, body: object) {
  const result = await vouchersApi.update(voucherId, body);
  invalidateAfterUpdate(client, companyId, voucherId);
  return result;
}
