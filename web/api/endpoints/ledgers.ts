import { apiRequest } from "../client";
import type { AccountGroup, Ledger, LedgerCreateBody, LedgerListQuery } from "../records";
import type { PagedList, TreeList } from "../types";
import { answerOf } from "../lazyAnswers";
import { companyScope, withId } from "./shared";

export const accountGroupsApi = {
  async tree(): Promise<TreeList<AccountGroup>> {
    return apiRequest("/account-groups", companyScope(answerOf("accountGroupTreeAnswer")));
  },
  async create(body: { name: string; parentId: string | null }): Promise<{ name: string }> {
    return apiRequest("/account-groups", companyScope({ method: "POST", body }));
  },
  async update(id: string, body: object): Promise<unknown> {
    return apiRequest(withId("/account-groups", id), companyScope({ method: "PATCH", body }));
  },
  async remove(id: string): Promise<unknown> {
    return apiRequest(withId("/account-groups", id), companyScope({ method: "DELETE" }));
  },
};

export const ledgersApi = {
  /** Sends only the six members the server reads; `withBalances` as "true" when set. */
  async list(query: LedgerListQuery = {}): Promise<PagedList<Ledger>> {
    return apiRequest(
      "/ledgers",
      companyScope({
        query: {
          page: query.page,
          limit: query.limit,
          sort: query.sort,
          q: query.q,
          groupId: query.groupId,
          withBalances: query.withBalances ? true : undefined,
        },
        ...answerOf("ledgerPageAnswer"),
      }),
    );
  },
  async get(id: string): Promise<Ledger> {
    return apiRequest(withId("/ledgers", id), companyScope(answerOf("ledgerAnswer")));
  },
  async create(body: LedgerCreateBody): Promise<{ name: string }> {
    return apiRequest("/ledgers", companyScope({ method: "POST", body }));
  },
  async update(id: string, body: object): Promise<unknown> {
    return apiRequest(withId("/ledgers", id), companyScope({ method: "PATCH", body }));
  },
  async remove(id: string): Promise<unknown> {
    return apiRequest(withId("/ledgers", id), companyScope({ method: "DELETE" }));
  },
};
