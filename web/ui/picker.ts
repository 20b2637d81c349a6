import { useCallback, useEffect, useRef, useState } from "react";
import { useQuery, type QueryKey, type UseQueryOptions } from "@tanstack/react-query";
import { holdKeysUntil } from "./escapeLayers";

// The rules every picker of the application follows (ledgers, stock items, batches, ...):
// - the hits of the last answer stay shown while the search for the next text runs;
// - "No … matches" is said only once the answer for the text as typed has come;
// - Enter or Tab pressed while that answer is on its way waits for it and takes its best
//   hit; the keys typed meanwhile are held and land after the pick, where they were aimed;
// - hits are ranked: the exact name, then names starting with the text, then names with a
//   word starting with it, then the rest, each group in name order.

const collator = new Intl.Collator("en-IN", { sensitivity: "base", numeric: true });

/** 0 exact, 1 starts with, 2 a word starts with, 3 contains, 4 none of these (matched on something else). */
export function matchRank(name: string, text: string): number {
  const n = name.trim().toLowerCase();
  const t = text.trim().toLowerCase();
  if (t === "") return 3;
  if (n === t) return 0;
  if (n.startsWith(t)) return 1;
  const at = n.indexOf(t);
  if (at < 0) return 4;
  for (let i = at; i >= 0; i = n.indexOf(t, i + 1)) {
    if (i > 0 && !/[\p{L}\p{N}]/u.test(n[i - 1])) return 2;
  }
  return 3;
}

/** The hits in best-first order for the typed text (see `matchRank`), each rank in name order. */
export function rankByName<T>(items: ReadonlyArray<T>, text: string, nameOf: (item: T) => string): T[] {
  return items
    .map((item, index) => ({ item, index, rank: matchRank(nameOf(item), text), name: nameOf(item) }))
    .sort((a, b) => a.rank - b.rank || collator.compare(a.name, b.name) || a.index - b.index)
    .map((entry) => entry.item);
}

function sameScope(a: QueryKey, b: QueryKey): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length - 1; i++) if (JSON.stringify(a[i]) !== JSON.stringify(b[i])) return false;
  return true;
}

/** Longest a typed-ahead Enter waits for an answer before the held keys go on without a pick. */
export const PICK_WAIT_LIMIT_MS = 10_000;

export interface PickerSearchOptions<TData, T> {
  /** The text typed in the picker's box. */
  text: string;
  /**
   * The query of that text (key and function); its key ends with the text. The hook keeps
   * the last answer while the next runs, as long as the rest of the key is the same.
   */
  query: UseQueryOptions<TData, Error, TData, QueryKey>;
  /** The hits in an answer. */
  hitsOf: (data: TData) => ReadonlyArray<T>;
  nameOf: (item: T) => string;
  /** Whether the picker is open (a closed picker neither asks nor listens). */
  open: boolean;
}

export interface PickerSearch<T> {
  /** Ranked hits: those of the text as typed once answered, else the last answer's. */
  hits: T[];
  /** The hits shown are the answer to the text as typed. */
  answered: boolean;
  highlight: number;
  setHighlight: (update: number | ((current: number) => number)) => void;
  /**
   * Enter or Tab: with the answer in, `act` runs at once with the highlighted hit; while it
   * is on its way, the keyboard is held and `act` runs with the answer's best hit (or null
   * when there is none, or no answer comes).
   */
  commit: (act: (hit: T | null) => void) => void;
  /** Whether a typed-ahead commit is waiting for its answer. */
  waiting: boolean;
}

interface Pending<T> {
  text: string;
  act: (hit: T | null) => void;
  done: () => void;
  /** When the failure that was already shown at the key press came in: that one is asked again, not taken. */
  failedAt: number;
}

export function usePickerSearch<TData, T>({ text, query, hitsOf, nameOf, open }: PickerSearchOptions<TData, T>): PickerSearch<T> {
  const result = useQuery({
    ...query,
    enabled: open && query.enabled !== false,
    subscribed: open,
    // The last answer stays while the next text is searched, never across another scope
    // (another company): the key up to its last part, the text, must be the same.
    placeholderData: ((previous: TData | undefined, previousQuery: { queryKey: QueryKey } | undefined) =>
      previousQuery && sameScope(previousQuery.queryKey, query.queryKey) ? previous : undefined) as never,
  });
  const answered = open && result.data !== undefined && !result.isPlaceholderData;
  const raw = open && result.data !== undefined ? hitsOf(result.data) : null;
  // A list opened on an answer already in the cache ranks it at once, without drawing itself twice.
  const [ranked, setRanked] = useState<{ raw: ReadonlyArray<T> | null; text: string; hits: T[] }>(() =>
    raw ? { raw, text, hits: rankByName(raw, text, nameOf) } : { raw: null, text, hits: [] },
  );
  let hits = ranked.hits;
  if (ranked.raw !== raw || (answered && ranked.text !== text)) {
    // Ranked against the text the shown hits answer; the kept hits keep their order while the next search runs.
    const against = answered ? text : ranked.text;
    hits = raw ? rankByName(raw, against, nameOf) : [];
    setRanked({ raw, text: against, hits });
  }

  const [highlight, setHighlightState] = useState(0);
  const [seen, setSeen] = useState<{ text: string; hits: T[] }>({ text, hits });
  if (seen.text !== text || seen.hits !== hits) {
    setSeen({ text, hits });
    setHighlightState(0);
  }
  const setHighlight = useCallback(
    (update: number | ((current: number) => number)) =>
      setHighlightState((current) => {
        const next = typeof update === "function" ? update(current) : update;
        return Math.max(0, Math.min(next, Math.max(hits.length - 1, 0)));
      }),
    [hits.length],
  );

  const pending = useRef<Pending<T> | null>(null);
  const [waiting, setWaiting] = useState(false);
  const failed = open && result.isError && !result.isFetching;
  const { errorUpdatedAt, refetch } = result;

  const settle = useCallback((hit: T | null, run: boolean) => {
    const current = pending.current;
    if (!current) return;
    pending.current = null;
    setWaiting(false);
    if (run) current.act(hit);
    current.done();
  }, []);

  useEffect(() => {
    const current = pending.current;
    if (!current) return;
    if (answered && current.text === text) settle(hits[0] ?? null, true);
    else if (failed && errorUpdatedAt !== current.failedAt) settle(null, true);
  }, [answered, failed, errorUpdatedAt, hits, text, settle]);

  // A picker that goes away never keeps the keyboard.
  useEffect(() => () => settle(null, false), [settle]);

  const commit = useCallback(
    (act: (hit: T | null) => void) => {
      if (pending.current) return;
      if (answered) {
        act(hits[highlight] ?? null);
        return;
      }
      let done = () => {};
      const released = new Promise<void>((resolve) => {
        done = resolve;
      });
      const timer = setTimeout(() => settle(null, false), PICK_WAIT_LIMIT_MS);
      pending.current = {
        text,
        act,
        done: () => {
          clearTimeout(timer);
          done();
        },
        failedAt: failed ? errorUpdatedAt : -1,
      };
      setWaiting(true);
      holdKeysUntil(released);
      if (failed) void refetch();
    },
    [answered, failed, errorUpdatedAt, refetch, hits, highlight, text, settle],
  );

  return { hits, answered, highlight, setHighlight, commit, waiting };
}

export interface CloseDelay {
  /** Runs `close` after the delay, replacing one still pending. */
  later: (close: () => void) => void;
  /** Drops the pending close (the box took the focus back, or a hit was chosen). */
  cancel: () => void;
}

/**
 * A picker's list stays a moment after its box loses the focus, so that a click on a hit still
 * lands; a picker that goes away drops its pending close.
 */
export function useCloseDelay(delayMs: number): CloseDelay {
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );
  const cancel = useCallback(() => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  }, []);
  const later = useCallback(
    (close: () => void) => {
      cancel();
      timer.current = setTimeout(() => {
        timer.current = null;
        close();
      }, delayMs);
    },
    [cancel, delayMs],
  );
  return { later, cancel };
}
