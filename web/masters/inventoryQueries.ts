// The inventory masters' reads and writes: query options keyed through the key factories, and
// mutations that invalidate through them.
import { useMutation, useQueryClient, type QueryKey } from "@tanstack/react-query";
import {
  batchKeys,
  batchesApi,
  isUnknownOutcome,
  stockCategoriesApi,
  stockCategoryKeys,
  stockGroupKeys,
  stockGroupsApi,
  stockItemKeys,
  stockItemsApi,
  unitKeys,
  unitsApi,
  type BatchCreateBody,
  type BatchUpdateBody,
  type UnitBody,
} from "@/api";
import { STOCK_ITEMS_PAGE_SIZE, type StockItem, type StockItemBody } from "./inventoryForms";

export function stockItemPageQuery(companyId: string | null, q: string, page: number) {
  return {
    queryKey: stockItemKeys.list(companyId, q, page),
    queryFn: () => stockItemsApi.list({ q: q === "" ? undefined : q, page, limit: STOCK_ITEMS_PAGE_SIZE, withStock: true }),
    enabled: Boolean(companyId),
  };
}

export function stockItemDetailQuery(companyId: string | null, itemId: string | null) {
  return {
    queryKey: stockItemKeys.detail(companyId, itemId ?? ""),
    queryFn: () => stockItemsApi.get<StockItem>(itemId as string),
    enabled: Boolean(companyId) && itemId !== null,
  };
}

export function stockGroupTreeQuery(companyId: string | null) {
  return { queryKey: stockGroupKeys.tree(companyId), queryFn: () => stockGroupsApi.tree(), enabled: Boolean(companyId) };
}

export function stockCategoryTreeQuery(companyId: string | null) {
  return { queryKey: stockCategoryKeys.tree(companyId), queryFn: () => stockCategoriesApi.tree(), enabled: Boolean(companyId) };
}

export function unitsQuery(companyId: string | null) {
  return { queryKey: unitKeys.list(companyId), queryFn: () => unitsApi.list({ limit: 100 }), enabled: Boolean(companyId) };
}

export function batchTrackedItemsQuery(companyId: string | null) {
  return {
    queryKey: stockItemKeys.batchTracked(companyId),
    queryFn: () => stockItemsApi.list({ limit: 200 }),
    enabled: Boolean(companyId),
  };
}

/** The key the invoice grid's batch choice reads too; whichever request fills it first serves both. */
export function batchesQuery(companyId: string | null, stockItemId: string) {
  return {
    queryKey: batchKeys.list(companyId, stockItemId),
    queryFn: () => batchesApi.list(stockItemId, { limit: 200 }),
    enabled: Boolean(companyId) && stockItemId !== "",
  };
}

/** Invalidates the key on success, and when the outcome is unknown, so that a write that happened shows. */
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

/**
 * Saves a stock item. The lists under ["stock-items", cid] are refreshed (the page, the invoice
 * pickers, the batch page's items, the reorder count); the item's own record takes the server's
 * answer, so reopening it shows what was saved.
 */
export function useSaveStockItem(companyId: string | null) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: ({ id, body }: { id: string | null; body: StockItemBody }) =>
      (id === null ? stockItemsApi.create(body) : stockItemsApi.update(id, body)) as Promise<StockItem>,
    onSuccess: async (saved, { id }) => {
      if (id !== null) {
        queryClient.setQueryData(stockItemKeys.detail(companyId, id), saved);
        await queryClient.invalidateQueries({ queryKey: stockItemKeys.detail(companyId, id), refetchType: "none" });
      }
      await queryClient.invalidateQueries({ queryKey: stockItemKeys.company(companyId) });
    },
    onError: (error) => {
      if (isUnknownOutcome(error)) void queryClient.invalidateQueries({ queryKey: stockItemKeys.company(companyId) });
    },
  });
}

export function useSaveUnit(companyId: string | null) {
  return useInvalidatingMutation(
    ({ id, body }: { id: string | null; body: UnitBody }) => (id === null ? unitsApi.create(body) : unitsApi.update(id, body)),
    unitKeys.list(companyId),
  );
}

export function useDeleteUnit(companyId: string | null) {
  return useInvalidatingMutation((id: string) => unitsApi.remove(id), unitKeys.list(companyId));
}

export type BatchSave = { id: null; body: BatchCreateBody } | { id: string; body: BatchUpdateBody };

export function useSaveBatch(companyId: string | null, stockItemId: string) {
  return useInvalidatingMutation(
    (args: BatchSave) => (args.id === null ? batchesApi.create(args.body) : batchesApi.update(args.id, args.body)),
    batchKeys.list(companyId, stockItemId),
  );
}

export function useDeleteBatch(companyId: string | null, stockItemId: string) {
  return useInvalidatingMutation((id: string) => batchesApi.remove(id), batchKeys.list(companyId, stockItemId));
}
