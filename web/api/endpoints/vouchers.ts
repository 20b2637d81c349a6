import { apiDownload, apiRequest, requireCompanyId } from "../client";
import type { InvoiceCopy, SyncPullResult } from "../records";
import type { VoucherType, VoucherWriteResult } from "../session";
import type { DataList, DownloadedFile, PagedList, QueryParams } from "../types";
import { answerOf } from "../lazyAnswers";
import { companyScope, copyQuery, withId } from "./shared";

export const voucherTypesApi = {
  async list(baseType?: string | null): Promise<DataList<VoucherType>> {
    return apiRequest(
      "/voucher-types",
      companyScope({ query: { baseType, limit: 100 }, ...answerOf("voucherTypeListAnswer") }),
    );
  },
};

/** Voucher rows and records are typed by the screens that read them. */
export const vouchersApi = {
  async list<T = unknown>(query: QueryParams = {}): Promise<PagedList<T>> {
    return apiRequest("/vouchers", companyScope({ query: copyQuery(query), ...answerOf("voucherPageAnswer") }));
  },
  /** Called by the sync engine with the outbox record's company; `signal` cancels the request. */
  async create(body: object, companyId?: string | null, signal?: AbortSignal): Promise<VoucherWriteResult> {
    return apiRequest("/vouchers", {
      method: "POST",
      body,
      companyId: companyId || requireCompanyId(),
      signal,
    });
  },
  async get<T = unknown>(id: string): Promise<T> {
    return apiRequest(withId("/vouchers", id), companyScope(answerOf("voucherAnswer")));
  },
  async update(id: string, body: object): Promise<VoucherWriteResult> {
    return apiRequest(withId("/vouchers", id), companyScope({ method: "PATCH", body }));
  },
  async remove(id: string): Promise<unknown> {
    return apiRequest(withId("/vouchers", id), companyScope({ method: "DELETE" }));
  },
  async print<T = unknown>(id: string): Promise<T> {
    return apiRequest(withId("/vouchers", id, "print"), companyScope(answerOf("printAnswer")));
  },
  async pdf(id: string, copy: InvoiceCopy = "original"): Promise<DownloadedFile> {
    return apiDownload(withId("/vouchers", id, "pdf"), companyScope({ query: { copy } }));
  },
  async generateEinvoice(id: string): Promise<VoucherWriteResult> {
    return apiRequest(withId("/vouchers", id, "einvoice"), companyScope({ method: "POST" }));
  },
  async cancelEinvoice(id: string, body?: object): Promise<unknown> {
    return apiRequest(withId("/vouchers", id, "einvoice", "cancel"), companyScope({ method: "POST", body }));
  },
  async generateEway(id: string, body: object = {}): Promise<VoucherWriteResult> {
    return apiRequest(withId("/vouchers", id, "eway"), companyScope({ method: "POST", body }));
  },
  async cancelEway(id: string, body?: object): Promise<unknown> {
    return apiRequest(withId("/vouchers", id, "eway", "cancel"), companyScope({ method: "POST", body }));
  },
};

export const syncApi = {
  /** Called by the sync engine with its own company; `since` is left out when there is no cursor. */
  async pull(since?: string | null, companyId?: string | null): Promise<SyncPullResult> {
    return apiRequest("/sync/pull", {
      query: { since },
      companyId: companyId || requireCompanyId(),
      ...answerOf("syncPullAnswer"),
    });
  },
};
