import type { PageMeta } from "@/api";

/** The first and last line numbers of a page: (page − 1) × limit + 1 to the smaller of page × limit and total. */
export function pageBounds(meta: Pick<PageMeta, "page" | "limit" | "total">): { first: number; last: number } {
  return { first: (meta.page - 1) * meta.limit + 1, last: Math.min(meta.page * meta.limit, meta.total) };
}
