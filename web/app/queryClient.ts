import { QueryClient } from "@tanstack/react-query";

/**
 * The one query cache of the client. A failed query is tried once more after a
 * second; data is not fetched again when the window regains focus. Everything
 * else (stale at once, refetch on reconnect, pausing while the network is gone,
 * five-minute garbage collection, mutations not retried) is the cache's own
 * default behaviour, which the screens rely on.
 */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        retry: 1,
        retryDelay: 1000,
        refetchOnWindowFocus: false,
      },
    },
  });
}

export const queryClient = createQueryClient();
