import { useMemo } from "react";
import { isEditableTarget, useHotkeys, type HotkeyBinding } from "@/ui";

/**
 * How a report screen answers Escape, one navigation per press:
 * - "blur": in a field it only takes the focus out of the field; elsewhere `leave` runs;
 * - "hotkey": silent in every editable field (selects included); elsewhere `leave` runs.
 * `active` false binds nothing (for example while a drill below takes the key).
 */
export function useReportEscape(mode: "blur" | "hotkey", leave: () => void, active = true) {
  const bindings = useMemo<HotkeyBinding[]>(() => {
    if (!active) return [];
    if (mode === "hotkey") return [{ combo: "escape", handler: () => leave() }];
    return [
      {
        combo: "escape",
        allowInInputs: true,
        handler: (event) => {
          if (isEditableTarget(event.target)) (event.target as HTMLElement).blur();
          else leave();
        },
      },
    ];
  }, [mode, leave, active]);
  useHotkeys(bindings);
}
