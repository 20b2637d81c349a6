import { useCallback, useEffect, useRef, useState } from "react";

export interface RowFocusOptions {
  /** A shrinking list pulls the index back to its last row (0 when empty). */
  clamp?: boolean;
}

/** The next focus index for ArrowDown or ArrowUp: one step, no wrap, from beyond the end to the last row. */
export function stepFocus(index: number, count: number, key: "ArrowDown" | "ArrowUp"): number {
  const last = Math.max(0, count - 1);
  if (key === "ArrowDown") return Math.min(index + 1, last);
  return Math.max(0, Math.min(index - 1, last));
}

/** The focus index after the list changed to `count` rows. */
export function clampFocus(index: number, count: number): number {
  return Math.min(index, Math.max(0, count - 1));
}

/**
 * One focused row of a list (index 0 at first). `onKey` handles ArrowDown,
 * ArrowUp and Enter (Enter opens the focused row when one exists at the index)
 * and answers whether it did; the caller decides where the keys are heard.
 */
export function useRowFocus(count: number, { clamp = false }: RowFocusOptions = {}) {
  const [index, setIndex] = useState(0);
  useEffect(() => {
    if (clamp) setIndex((i) => clampFocus(i, count));
  }, [clamp, count]);

  const onKey = useCallback(
    (event: Pick<KeyboardEvent, "key" | "preventDefault">, open: (index: number) => void): boolean => {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        setIndex((i) => stepFocus(i, count, event.key as "ArrowDown" | "ArrowUp"));
        return true;
      }
      if (event.key === "Enter") {
        event.preventDefault();
        if (index >= 0 && index < count) open(index);
        return true;
      }
      return false;
    },
    [count, index],
  );

  return { index, setIndex, onKey };
}

/** A row element's ref that brings the row into view whenever it becomes the focused one. */
export function useFocusedRowRef<T extends HTMLElement>(focused: boolean) {
  const ref = useRef<T>(null);
  useEffect(() => {
    if (focused) ref.current?.scrollIntoView?.({ block: "nearest" });
  }, [focused]);
  return ref;
}
