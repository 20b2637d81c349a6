// The server operations the sync engine and the fallbacks call.
import { apiRequest, requireCompanyId } from "@/api";
import type { PagedList, VoucherType, VoucherWriteResult } from "@/api";
import type { MirroredAccountGroup, MirroredLedger, MirroredVoucherType } from "./types";

export interface PullAnswer {
  ledgers: MirroredLedger[];
  accountGroups: MirroredAccountGroup[];
  voucherTypes: MirroredVoucherType[];
  cursor: string;
}

/** POST /vouchers in the record's own company. */
export function createVoucher(body: unknown, companyId: string): Promise<VoucherWriteResult> {
  return apiRequest<VoucherWriteResult>("/vouchers", { method: "POST", body, companyId });
}

/** GET /sync/pull in the engine's company. */
export function pullMasters(since: string | null, companyId: string): Promise<PullAnswer> {
  return apiRequest<PullAnswer>("/sync/pull", { query: { since }, companyId });
}

export interface LedgerListQuery {
  q?: string;
  page?: number;
  limit?: number;
  sort?: string | null;
  groupId?: string | null;
  withBalances?: boolean;
  [member: string]: unknown;
}

export function listLedgers<T>(query: LedgerListQuery): Promise<PagedList<T>> {
  const companyId = requireCompanyId();
  return apiRequest<PagedList<T>>("/ledgers", {
    query: {
      page: query.page,
      limit: query.limit,
      sort: query.sort,
      q: query.q,
      groupId: query.groupId,
      withBalances: query.withBalances ? "true" : undefined,
    },
    companyId,
  });
}

export function listVoucherTypes(baseType: string | undefined): Promise<PagedList<VoucherType>> {
  const companyId = requireCompanyId();
  return apiRequest<PagedList<VoucherType>>("/voucher-types", { query: { baseType, limit: 100 }, companyId });
}
