import { apiRequest } from "../client";
import type { Batch, BatchCreateBody, BatchUpdateBody, StockItemRow } from "../records";
import type { DataList, PagedList, QueryParams } from "../types";
import { answerOf } from "../lazyAnswers";
import { companyScope, copyQuery, withId } from "./shared";

/** The stock item record and its body are typed by the stock item screen. */
export const stockItemsApi = {
  async list(query: QueryParams = {}): Promise<PagedList<StockItemRow>> {
    return apiRequest("/stock-items", companyScope({ query: copyQuery(query), ...answerOf("stockItemPageAnswer") }));
  },
  async get<T = unknown>(id: string): Promise<T> {
    return apiRequest(withId("/stock-items", id), companyScope(answerOf("stockItemAnswer")));
  },
  async create(body: object): Promise<{ name: string }> {
    return apiRequest("/stock-items", companyScope({ method: "POST", body }));
  },
  async update(id: string, body: object): Promise<{ name: string }> {
    return apiRequest(withId("/stock-items", id), companyScope({ method: "PATCH", body }));
  },
  async remove(id: string): Promise<unknown> {
    return apiRequest(withId("/stock-items", id), companyScope({ method: "DELETE" }));
  },
};

export const batchesApi = {
  /** The query's members, then `stockItemId`, which wins over a member of the same name. */
  async list(stockItemId: string, query: QueryParams = {}): Promise<DataList<Batch>> {
    const rest = copyQuery(query);
    delete rest.stockItemId;
    return apiRequest("/batches", companyScope({ query: { ...rest, stockItemId }, ...answerOf("batchListAnswer") }));
  },
  async create(body: BatchCreateBody): Promise<unknown> {
    return apiRequest("/batches", companyScope({ method: "POST", body }));
  },
  async update(id: string, body: BatchUpdateBody): Promise<unknown> {
    return apiRequest(withId("/batches", id), companyScope({ method: "PATCH", body }));
  },
  async remove(id: string): Promise<unknown> {
    return apiRequest(withId("/batches", id), companyScope({ method: "DELETE" }));
  },
};
