// The voucher screens' server state: the lists they read and the save they make.
// Everything a save changes on the server is invalidated here, through the key
// factories, so no screen keeps its own list of keys.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import {
  costCentreKeys,
  costCentresApi,
  dayBookKeys,
  isUnknownOutcome,
  ledgerKeys,
  tdsSummaryKeys,
  trialBalanceKeys,
  voucherKeys,
  vouchersApi,
  type VoucherWriteResult,
} from "@/api";
import { syncEngine, voucherTypesQueryOptions, type EnqueueResult } from "@/offline";
import type { CostCentre } from "./allocation";
import type { Voucher } from "./voucherRecord";

const NO_CENTRES: CostCentre[] = [];

/** The company's voucher types (answered offline from the mirror). */
export function useVoucherTypes(companyId: string | null) {
  return useQuery({ ...voucherTypesQueryOptions(companyId), enabled: Boolean(companyId) });
}

/** The company's cost centres as a flat list; empty while none are loaded or no company is chosen. */
export function useCostCentres(companyId: string | null): CostCentre[] {
  const query = useQuery({
    queryKey: costCentreKeys.flat(companyId),
    queryFn: () => costCentresApi.listFlat({ limit: 200 }),
    enabled: Boolean(companyId),
    staleTime: 60_000,
  });
  return companyId ? (query.data?.data ?? NO_CENTRES) : NO_CENTRES;
}

/** The lists a new voucher changes: balances, the day book and the TDS figures. */
export const VOUCHER_SAVE_INVALIDATES = [trialBalanceKeys.all, ledgerKeys.all, dayBookKeys.all, tdsSummaryKeys.all] as const;

export interface SaveVoucherInput {
  companyId: string;
  body: object;
  label: string;
  /** The draft's outbox id: the one of its first save while that save is not confirmed. */
  clientId?: string;
}

/**
 * A new voucher through the outbox: sent at once while the server answers, kept for
 * later while it does not. Once it is on its way (synced or queued), or may have
 * reached the server (unknown), the lists it changes are invalidated, so a voucher
 * that was stored shows; a conflict leaves them as they are.
 */
export function useSaveVoucher() {
  const queryClient = useQueryClient();
  return useMutation<EnqueueResult, Error, SaveVoucherInput>({
    mutationFn: ({ companyId, body, label, clientId }) => syncEngine.enqueueVoucher(companyId, body, label, clientId),
    // The outbox is what works offline: the save must never wait for the web view to say it is online.
    networkMode: "always",
    onSuccess: (result) => {
      if (result.status === "conflict") return;
      for (const key of VOUCHER_SAVE_INVALIDATES) void queryClient.invalidateQueries({ queryKey: key });
    },
  });
}

/** One saved voucher, as the detail page and the editors read it; stale at once, so it is read again on every visit. */
export function voucherRecordQueryOptions(companyId: string | null, voucherId: string | null) {
  return {
    queryKey: voucherKeys.detail(companyId, voucherId),
    queryFn: () => vouchersApi.get<Voucher>(voucherId as string),
    enabled: Boolean(companyId && voucherId),
    staleTime: 0,
  };
}

/** What an update of a stored voucher makes stale, besides its own record. */
export const VOUCHER_UPDATE_INVALIDATES = [voucherKeys.all, ...VOUCHER_SAVE_INVALIDATES] as const;

/**
 * A stored voucher changed on the server directly: never queued, the answer is the outcome. An
 * update whose answer was lost or unreadable may have been made, so the lists are read again then too.
 */
export function useUpdateVoucher() {
  const queryClient = useQueryClient();
  const refresh = (companyId: string | null, voucherId: string) => {
    for (const key of [voucherKeys.detail(companyId, voucherId), ...VOUCHER_UPDATE_INVALIDATES]) {
      void queryClient.invalidateQueries({ queryKey: key });
    }
  };
  return useMutation<VoucherWriteResult, Error, { companyId: string | null; voucherId: string; body: object }>({
    mutationFn: ({ voucherId, body }) => vouchersApi.update(voucherId, body),
    networkMode: "always",
    onSuccess: (_result, { companyId, voucherId }) => refresh(companyId, voucherId),
    onError: (error, { companyId, voucherId }) => {
      if (isUnknownOutcome(error)) refresh(companyId, voucherId);
    },
  });
}
