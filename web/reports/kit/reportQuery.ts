import { useQuery, type QueryKey } from "@tanstack/react-query";
import { useAuth } from "@/api";

export interface ReportQueryOptions<T> {
  /** The key from the report's key factory; the company id is its second element. */
  queryKey: (companyId: string) => QueryKey;
  queryFn: () => Promise<T>;
  /** Further condition besides a selected company. */
  enabled?: boolean;
  /** Go on showing the previous answer while the one for a new key loads (same company only). */
  keepLast?: boolean;
}

export interface ReportQuery<T> {
  data: T | undefined;
  /** Nothing to show yet and an answer is on its way. */
  loading: boolean;
  /** The read failed and there is no answer for this key: show the error card. */
  failed: boolean;
  /** The shown answer is the previous key's, kept while this key's answer loads. */
  placeholder: boolean;
  error: unknown;
  retry: () => void;
  companyId: string | null;
}

/**
 * One report read through the query cache's defaults. Off while no company is
 * selected. A failed refresh of a key already answered keeps that answer; a
 * failure with nothing to show is reported as `failed` rather than as an empty
 * report or an endless loading card.
 */
export function useReportQuery<T>({ queryKey, queryFn, enabled = true, keepLast = false }: ReportQueryOptions<T>): ReportQuery<T> {
  const { companyId } = useAuth();
  const on = Boolean(companyId) && enabled;
  const query = useQuery<T>({
    queryKey: queryKey(companyId ?? ""),
    queryFn,
    enabled: on,
    // Another company's figures are never shown as a stand-in.
    placeholderData: keepLast
      ? (previous, previousQuery) => (previousQuery && previousQuery.queryKey[1] === companyId ? previous : undefined)
      : undefined,
  });
  // A cached answer stays readable while the query is off (a drilled trial balance still shows its period).
  const data = companyId ? query.data : undefined;
  const failed = on && query.isError && query.data === undefined;
  return {
    data,
    loading: on && data === undefined && !failed,
    failed,
    placeholder: Boolean(data) && query.isPlaceholderData,
    error: query.error,
    retry: () => void query.refetch(),
    companyId,
  };
}
