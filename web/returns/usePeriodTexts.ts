import { useCallback, type RefObject } from "react";

/**
 * The texts the two period fields hold right now (a field being typed may hold
 * more than the period handed on); the state values when the fields are gone.
 */
export function usePeriodTexts(fromRef: RefObject<HTMLInputElement | null>, from: string, to: string) {
  return useCallback((): [string, string] => {
    const fromField = fromRef.current;
    const toField = fromField?.parentElement?.querySelector<HTMLInputElement>('input[aria-label="To date"]');
    return [fromField?.value ?? from, toField?.value ?? to];
  }, [fromRef, from, to]);
}
