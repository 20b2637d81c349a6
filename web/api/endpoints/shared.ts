import { requireCompanyId } from "../client";
import type { QueryParams, RequestOptions } from "../types";

/**
 * `base` + "/" + the record id, the id escaped so that it stays one path segment. An empty id, "."
 * or ".." cannot: the URL would name the list or the parent resource instead of a record, so such an
 * id fails with a plain error before any request.
 */
export function withId(base: string, id: string, ...rest: string[]): string {
  return [base, segment(id), ...rest].join("/");
}

/** One record id escaped as a path segment; see `withId`. */
export function segment(id: string): string {
  if (id === "" || id === "." || id === "..") throw new Error("Invalid record id");
  return encodeURIComponent(id);
}

/** Options of a company-scoped request: the company selected at the moment of the call. */
export function companyScope(options: RequestOptions = {}): RequestOptions {
  return { ...options, companyId: requireCompanyId() };
}

/** A copy of the caller's query, so that later changes of the caller's object do not travel. */
export function copyQuery(query: QueryParams | undefined): QueryParams {
  return { ...(query ?? {}) };
}

/** The answer's list, whether it came bare or inside `data`. */
export function listOf<T>(answer: T[] | { data: T[] }): T[] {
  return Array.isArray(answer) ? answer : answer.data;
}
