// Ledger and voucher-type lists that answer from the local mirrors when the
// server cannot be reached, in the envelope the server would have used.
import { ApiError, ledgerKeys, ledgersApi, localSettings, voucherTypeKeys, voucherTypesApi } from "@/api";
import type { Ledger, LedgerListQuery, PageMeta, PagedList, VoucherType } from "@/api";
import { localStore } from "./localStore";

/** Whether a failure means that the server could not be reached. */
export function isOfflineError(error: unknown): boolean {
  return (
    error instanceof ApiError &&
    (error.code === "NETWORK_ERROR" || error.code === "NO_SERVER" || error.status === 0)
  );
}

/** The page description of a whole list shown as one page. */
export function singlePageMeta(list: readonly unknown[]): PageMeta {
  return { page: 1, limit: list.length || 1, total: list.length, totalPages: 1 };
}

/** The server's ledger list, or a page of the mirrored ledgers when the server cannot be reached. */
export async function listLedgersWithFallback(query: LedgerListQuery = {}): Promise<PagedList<Ledger>> {
  try {
    return await ledgersApi.list(query);
  } catch (error) {
    if (!isOfflineError(error)) throw error;
    const companyId = localSettings.getCompanyId();
    if (!companyId) throw error;
    const limit = query.limit ?? 50;
    const page = query.page ?? 1;
    // Ranked and cut to the page by the store, so that a broad word reads only the hits shown.
    const { ledgers, total } = await localStore().searchLedgers<Ledger>(companyId, query.q ?? undefined, {
      limit,
      offset: (page - 1) * limit,
    });
    return {
      data: ledgers,
      meta: { page, limit, total, totalPages: Math.max(1, Math.ceil(total / limit)) },
    };
  }
}

/** The server's voucher types, or every mirrored type of the company when the server cannot be reached. */
export async function listVoucherTypesWithFallback(baseType?: string): Promise<PagedList<VoucherType>> {
  try {
    // The server answers its paged envelope; the screens read `data`.
    return (await voucherTypesApi.list(baseType)) as PagedList<VoucherType>;
  } catch (error) {
    if (!isOfflineError(error)) throw error;
    const companyId = localSettings.getCompanyId();
    if (!companyId) throw error;
    const types = await localStore().getVoucherTypes<VoucherType>(companyId);
    return { data: types, meta: singlePageMeta(types) };
  }
}

/**
 * Query options for the screens that read these two lists (the ledger picker
 * and the voucher types of the entry screens): they run whatever the web
 * view's network flag says, so that a machine whose network is really down is
 * answered from the mirrors instead of waiting for an "online" event.
 */
export const OFFLINE_FALLBACK_QUERY_OPTIONS = { networkMode: "always" } as const;

/** The ledger picker's search: limit 20 with balances, fresh for 15 s, answered offline from the mirror. */
export function ledgerPickerQueryOptions(companyId: string | null, search: string) {
  return {
    queryKey: ledgerKeys.combobox(companyId, search),
    queryFn: () => listLedgersWithFallback({ q: search || undefined, limit: 20, withBalances: true }),
    staleTime: 15_000,
    ...OFFLINE_FALLBACK_QUERY_OPTIONS,
  };
}

/** The entry screens' voucher types, fresh for five minutes, answered offline from the mirror. */
export function voucherTypesQueryOptions(companyId: string | null) {
  return {
    queryKey: voucherTypeKeys.list(companyId),
    queryFn: () => listVoucherTypesWithFallback(),
    staleTime: 300_000,
    ...OFFLINE_FALLBACK_QUERY_OPTIONS,
  };
}
