/** Options of one request; every member is optional. */
export interface RequestOptions {
  /** HTTP method; "GET" when absent. File downloads are always GET. */
  method?: string;
  /** Query parameters; null, absent and empty values are left out. */
  query?: QueryParams;
  /** Any JSON value, or a Blob holding JSON text; absent means no body (an empty object is a body). */
  body?: unknown;
  /** Sent as the "X-Company-Id" header when present and not empty. */
  companyId?: string | null;
  /** True for calls that must not carry the bearer token and are never refreshed. */
  anonymous?: boolean;
  /** Cancels the request; a cancelled request fails as one that got no answer. */
  signal?: AbortSignal;
  /**
   * The shape a read's 2xx answer must have. An answer that is empty, not JSON or of another shape
   * fails with "UNREADABLE_ANSWER" instead of reaching the caller. Absent for operations whose
   * success carries no body the caller reads.
   */
  answer?: (value: unknown) => boolean;
  /**
   * As `answer`, loaded on the first read that needs it: the shapes of the screens behind sign-in
   * stay out of the script that runs before the login screen.
   */
  loadAnswer?: () => Promise<(value: unknown) => boolean>;
  /**
   * For a write whose success carries no body (a sign-out): any 2xx ends it. Other writes
   * except DELETE must answer a JSON object, or fail as unreadable.
   */
  noAnswer?: boolean;
}

export type QueryValue = string | number | boolean | null | undefined;
export type QueryParams = { [name: string]: QueryValue };

/** A file answered by the server. */
export interface DownloadedFile {
  blob: Blob;
  filename: string | null;
}

export interface PageMeta {
  page: number;
  limit: number;
  total: number;
  totalPages: number;
}

export interface PagedList<T> {
  data: T[];
  meta: PageMeta;
}

/** A list of which only `data` is read. */
export interface DataList<T> {
  data: T[];
}

/** A node of a tree answer: `children` is always present, empty for a leaf. */
export type TreeNode<T> = T & { children: TreeNode<T>[] };

export interface TreeList<T> {
  data: TreeNode<T>[];
}
