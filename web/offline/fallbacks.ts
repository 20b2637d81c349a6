// Ledger and voucher-type lists that answer from the local mirrors when the
// server cannot be reached, in the envelope the server would have used.
import { ApiError, localSettings } from "@/api";
import type { PageMeta, PagedList, VoucherType } from "@/api";
import { localStore } from "./localStore";
import { listLedgers, listVoucherTypes, type LedgerListQuery } from "./serverCalls";
import type { MirroredLedger } from "./types";

export type { LedgerListQuery };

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

export async function listLedgersWithFallback<T extends MirroredLedger = MirroredLedger>(
  query: LedgerListQuery,
): Promise<PagedList<T>> {
  try {
    return await listLedgers<T>(query);
  } catch (error) {
    if (!isOfflineError(error)) throw error;
    const companyId = localSettings.getCompanyId();
    if (!companyId) throw error;
    const found = await localStore().getLedgers<T>(companyId, query.q);
    const limit = query.limit ?? 50;
    const page = query.page ?? 1;
    return {
      data: found.slice((page - 1) * limit, page * limit),
      meta: { page, limit, total: found.length, totalPages: Math.max(1, Math.ceil(found.length / limit)) },
    };
  }
}

export async function listVoucherTypesWithFallback(baseType?: string): Promise<PagedList<VoucherType>> {
  try {
    return await listVoucherTypes(baseType);
  } catch (error) {
    if (!isOfflineError(error)) throw error;
    const companyId = localSettings.getCompanyId();
    if (!companyId) throw error;
    const types = await localStore().getVoucherTypes<VoucherType>(companyId);
    return { data: types, meta: singlePageMeta(types) };
  }
}

/**
 * Query options for the screens that read these lists: they run whatever the
 * web view's network flag says, so a machine whose network is really down is
 * answered from the mirrors instead of waiting for an "online" event.
 */
export const OFFLINE_FALLBACK_QUERY_OPTIONS = { networkMode: "always" } as const;
