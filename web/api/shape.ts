/**
 * Small hand-written shape checks for the server's answers. A check says whether a decoded JSON
 * value has the members a screen reads; the request layer turns a 2xx answer that fails its check
 * into an error, so a proxy's HTML page or a changed answer is never shown as books. Checks test
 * what the client relies on (arrays are arrays, figures are decimal texts, trees carry children),
 * not every member the server sends.
 */
export type Shape = (value: unknown) => boolean;

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export const text: Shape = (value) => typeof value === "string";
export const num: Shape = (value) => typeof value === "number" && Number.isFinite(value);
export const flag: Shape = (value) => typeof value === "boolean";
/** Whatever the value, even absent: for members that are passed on without being read. */
export const any: Shape = () => true;

const DECIMAL = /^-?\d+(\.\d+)?$/;
/** A money figure or quantity as the server sends it: a decimal text ("1770.00"). */
export const decimal: Shape = (value) => typeof value === "string" && DECIMAL.test(value);

/** A debit or credit side, where the empty text means nothing on that side. */
export const side: Shape = (value) => value === "" || decimal(value);

/** One of the given texts. */
export const oneOf =
  (...values: readonly string[]): Shape =>
  (value) =>
    typeof value === "string" && values.includes(value);

/** The value, or null or absent. */
export const maybe =
  (shape: Shape): Shape =>
  (value) =>
    value === null || value === undefined || shape(value);

export const listOf =
  (shape: Shape): Shape =>
  (value) =>
    Array.isArray(value) && value.every(shape);

/** An object with at least these members, each of its shape. */
export const record =
  (members: Record<string, Shape>): Shape =>
  (value) =>
    isRecord(value) && Object.entries(members).every(([name, shape]) => shape(value[name]));

/** A tree node: its own members and `children`, a list of nodes of the same kind. */
export function treeOf(members: Record<string, Shape>): Shape {
  const own = record(members);
  const node: Shape = (value) => own(value) && listOf(node)((value as Record<string, unknown>).children);
  return node;
}

export const pageMeta: Shape = record({ page: num, limit: num, total: num, totalPages: num });

/** `{ data: [...], meta }`, the paged list of every long list. */
export const pagedOf = (row: Shape): Shape => record({ data: listOf(row), meta: pageMeta });
/** `{ data: [...] }`, a list of which only `data` is read. */
export const dataOf = (row: Shape): Shape => record({ data: listOf(row) });
