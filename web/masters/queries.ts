// The masters' reads and writes: query options keyed through the key factories, and mutations
// that invalidate through them.
import { useMutation, useQueryClient, type QueryKey } from "@tanstack/react-query";
import {
  accountGroupKeys,
  accountGroupsApi,
  budgetKeys,
  budgetsApi,
  companiesApi,
  costCategoriesApi,
  costCategoryKeys,
  currenciesApi,
  currencyKeys,
  exchangeRateKeys,
  financialYearKeys,
  isUnknownOutcome,
  ledgerKeys,
  ledgersApi,
  tdsSectionKeys,
  tdsSectionsApi,
  type BudgetCreateBody,
  type BudgetUpdateBody,
  type CostCategoryBody,
  type CurrencyCreateBody,
  type CurrencyUpdateBody,
  type ExchangeRateBody,
  type LedgerCreateBody,
  type TdsSectionCreateBody,
  type TdsSectionUpdateBody,
} from "@/api";
import { LEDGER_PAGE_SIZE } from "./forms";

const LIST_LIMIT = 100;

// ---- reads ----

export function accountGroupTreeQuery(companyId: string | null, staleTime?: number) {
  return {
    queryKey: accountGroupKeys.tree(companyId),
    queryFn: () => accountGroupsApi.tree(),
    enabled: Boolean(companyId),
    ...(staleTime === undefined ? {} : { staleTime }),
  };
}

export function ledgerPageQuery(companyId: string | null, q: string, page: number) {
  return {
    queryKey: ledgerKeys.list(companyId, q, page),
    queryFn: () =>
      ledgersApi.list({ q: q === "" ? undefined : q, page, limit: LEDGER_PAGE_SIZE, withBalances: true, sort: "name" }),
    enabled: Boolean(companyId),
    staleTime: 15_000,
  };
}

export function costCategoriesQuery(companyId: string | null) {
  return {
    queryKey: costCategoryKeys.list(companyId),
    queryFn: () => costCategoriesApi.list({ limit: LIST_LIMIT }),
    enabled: Boolean(companyId),
  };
}

export function currenciesQuery(companyId: string | null) {
  return {
    queryKey: currencyKeys.list(companyId),
    queryFn: () => currenciesApi.list({ limit: LIST_LIMIT }),
    enabled: Boolean(companyId),
  };
}

export function exchangeRatesQuery(companyId: string | null, currencyId: string) {
  return {
    queryKey: exchangeRateKeys.list(companyId, currencyId),
    queryFn: () => currenciesApi.rates(currencyId, { limit: LIST_LIMIT }),
    enabled: Boolean(companyId),
  };
}

/** The company's financial years, cached as the list itself: the shell reads the same key. */
export function financialYearsQuery(companyId: string | null) {
  return {
    queryKey: financialYearKeys.list(companyId),
    queryFn: async () => (await companiesApi.financialYears(companyId as string)).data,
    enabled: Boolean(companyId),
  };
}

export function budgetsQuery(companyId: string | null, financialYearId: string) {
  return {
    queryKey: budgetKeys.list(companyId, financialYearId),
    queryFn: () => budgetsApi.list({ fyId: financialYearId, limit: LIST_LIMIT }),
    enabled: Boolean(companyId) && financialYearId !== "",
  };
}

export function tdsSectionsQuery(companyId: string | null) {
  return {
    queryKey: tdsSectionKeys.list(companyId),
    queryFn: () => tdsSectionsApi.list({ limit: LIST_LIMIT }),
    enabled: Boolean(companyId),
  };
}

// ---- writes ----

/**
 * A mutation that invalidates exactly the given key (and what lies under it) on success, and also
 * when its outcome is unknown (the answer was lost or unreadable), so that a write that happened shows.
 */
function useInvalidatingMutation<A, R>(fn: (args: A) => Promise<R>, key: QueryKey) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: fn,
    onSuccess: () => queryClient.invalidateQueries({ queryKey: key }),
    onError: (error) => {
      if (isUnknownOutcome(error)) void queryClient.invalidateQueries({ queryKey: key });
    },
  });
}

/** The company's ledger of this name (names are unique regardless of case), or null. */
async function ledgerNamed(name: string): Promise<{ name: string } | null> {
  const wanted = name.toLowerCase();
  const page = await ledgersApi.list({ q: name, limit: 100 });
  return page.data.find((ledger) => ledger.name.toLowerCase() === wanted) ?? null;
}

export interface LedgerCreate {
  body: LedgerCreateBody;
  /** The body of the draft's first save that ended without a known outcome: it may have made the ledger. */
  earlier?: LedgerCreateBody | null;
}

/**
 * The draft was changed after a save of unknown outcome, and that save did make its ledger: the
 * changes are not in it, and creating the changed draft would make a second ledger.
 */
export class EarlierLedgerError extends Error {
  constructor(readonly ledgerName: string) {
    super(`Ledger '${ledgerName}' was saved by the earlier attempt, without your later changes. Change it in the ledger list.`);
  }
}

/**
 * Creates a ledger; every query under "ledgers" (list pages, pickers) is refreshed. A create
 * carries no identity of its own, so a server cannot tell a repeated create from a new ledger:
 * after a save whose outcome was unknown, the draft saved again first looks for the ledger that
 * save would have made. Found, it is the answer when the draft is unchanged; a changed draft is
 * refused, since its changes are not in that ledger and a second would be made beside it.
 */
export function useCreateLedger() {
  return useInvalidatingMutation(async ({ body, earlier }: LedgerCreate) => {
    const made = earlier ? await ledgerNamed(earlier.name) : null;
    if (!made) return ledgersApi.create(body);
    if (JSON.stringify(earlier) === JSON.stringify(body)) return made;
    throw new EarlierLedgerError(made.name);
  }, ledgerKeys.all);
}

export function useCreateAccountGroup(companyId: string | null) {
  return useInvalidatingMutation(
    (body: { name: string; parentId: string }) => accountGroupsApi.create(body),
    accountGroupKeys.tree(companyId),
  );
}

export type SaveArgs<C, U> = { id: null; body: C } | { id: string; body: U };

export function useSaveCostCategory(companyId: string | null) {
  return useInvalidatingMutation(
    ({ id, body }: SaveArgs<CostCategoryBody, CostCategoryBody>) =>
      id === null ? costCategoriesApi.create(body) : costCategoriesApi.update(id, body),
    costCategoryKeys.list(companyId),
  );
}

export function useDeleteCostCategory(companyId: string | null) {
  return useInvalidatingMutation((id: string) => costCategoriesApi.remove(id), costCategoryKeys.list(companyId));
}

export function useSaveCurrency(companyId: string | null) {
  return useInvalidatingMutation(
    (args: SaveArgs<CurrencyCreateBody, CurrencyUpdateBody>) =>
      args.id === null ? currenciesApi.create(args.body) : currenciesApi.update(args.id, args.body),
    currencyKeys.list(companyId),
  );
}

export function useDeleteCurrency(companyId: string | null) {
  return useInvalidatingMutation((id: string) => currenciesApi.remove(id), currencyKeys.list(companyId));
}

export function useAddExchangeRate(companyId: string | null, currencyId: string) {
  return useInvalidatingMutation(
    (body: ExchangeRateBody) => currenciesApi.addRate(currencyId, body),
    exchangeRateKeys.list(companyId, currencyId),
  );
}

export function useRemoveExchangeRate(companyId: string | null, currencyId: string) {
  return useInvalidatingMutation(
    (rateId: string) => currenciesApi.removeRate(currencyId, rateId),
    exchangeRateKeys.list(companyId, currencyId),
  );
}

export function useSaveBudget(companyId: string | null) {
  return useInvalidatingMutation(
    (args: SaveArgs<BudgetCreateBody, BudgetUpdateBody>) =>
      args.id === null ? budgetsApi.create(args.body) : budgetsApi.update(args.id, args.body),
    budgetKeys.company(companyId),
  );
}

export function useDeleteBudget(companyId: string | null) {
  return useInvalidatingMutation((id: string) => budgetsApi.remove(id), budgetKeys.company(companyId));
}

export function useSaveTdsSection(companyId: string | null) {
  return useInvalidatingMutation(
    (args: SaveArgs<TdsSectionCreateBody, TdsSectionUpdateBody>) =>
      args.id === null ? tdsSectionsApi.create(args.body) : tdsSectionsApi.update(args.id, args.body),
    tdsSectionKeys.list(companyId),
  );
}

export function useDeleteTdsSection(companyId: string | null) {
  return useInvalidatingMutation((id: string) => tdsSectionsApi.remove(id), tdsSectionKeys.list(companyId));
}
