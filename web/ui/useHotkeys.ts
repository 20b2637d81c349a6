import { useKeyRegistration } from "./escapeLayers";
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
 * The keys go through the application's one dispatcher: they are heard only
 * while no modal overlay is open above the component (inside an overlay, only
 * while it is the top one). The first binding that matches (and is not skipped
 * for a text field) acts; the event is not stopped.
 */
export function useHotkeys(bindings: ReadonlyArray<HotkeyBinding>): void {
  useKeyRegistration((event) => {
    for (const binding of bindings) {
      if (!matchesCombo(event, binding.combo)) continue;
      if (!binding.allowInInputs && isEditableTarget(event.target)) continue;
      if (binding.preventDefault !== false) event.preventDefault();
      binding.handler(event);
      return true;
    }
    return false;
  });
}
