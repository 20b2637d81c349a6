import { useEffect } from "react";
import { isEditableTarget, matchesCombo } from "./keys";

export interface HotkeyBinding {
  combo: string;
  handler: (event: KeyboardEvent) => void;
  /** Acts also while the focus is in a text field (default false). */
  allowInInputs?: boolean;
  /** Only false keeps the key's default action. */
  preventDefault?: boolean;
}

/**
 * Binds keys for as long as the calling component exists, without showing them.
 * The first binding that matches (and is not skipped for a text field) acts;
 * the event is not stopped. Keep `bindings` stable: the listener is replaced
 * whenever the list changes.
 */
export function useHotkeys(bindings: ReadonlyArray<HotkeyBinding>): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      for (const binding of bindings) {
        if (!matchesCombo(event, binding.combo)) continue;
        if (!binding.allowInInputs && isEditableTarget(event.target)) continue;
        if (binding.preventDefault !== false) event.preventDefault();
        binding.handler(event);
        return;
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [bindings]);
}
