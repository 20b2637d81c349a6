import { useEffect, useLayoutEffect, useRef, type KeyboardEvent as ReactKeyboardEvent, type RefObject } from "react";
import { tabbableIn, useOverlayLayer } from "./escapeLayers";

export interface ModalOptions {
  /** Whether the overlay is shown. */
  open: boolean;
  /** Closes it (Escape). */
  onClose: () => void;
  /** The overlay's panel: the focus goes inside and Tab stays there. */
  panel: RefObject<HTMLElement | null>;
}

export interface ModalBehaviour {
  /** The key layer of the overlay, for `KeyLayer` around its content. */
  layer: number;
  /** For the panel's onKeyDown: keeps Tab and Shift+Tab inside it. */
  trapTab: (event: ReactKeyboardEvent<HTMLElement>) => void;
}

/**
 * What every modal overlay does with the keyboard: it is the top key layer while
 * open (the screen under it hears no keys, Escape closes it); on opening, the
 * focus goes to the panel's autofocus field or its first stop, unless something
 * inside already has it; Tab cycles inside the panel; on closing, the focus goes
 * back to the element that had it when the overlay opened.
 */
export function useModal({ open, onClose, panel }: ModalOptions): ModalBehaviour {
  const layer = useOverlayLayer(onClose, { active: open, modal: true, root: () => panel.current });
  const opener = useRef<HTMLElement | null>(null);

  useLayoutEffect(() => {
    if (!open) return;
    const active = document.activeElement;
    opener.current = active instanceof HTMLElement && active !== document.body ? active : null;
    return () => {
      const back = opener.current;
      opener.current = null;
      // After the overlay's own elements are gone, so nothing inside takes it back.
      if (back) setTimeout(() => {
        if (back.isConnected && !back.hasAttribute("disabled")) back.focus();
      }, 0);
    };
  }, [open]);

  useEffect(() => {
    if (!open) return;
    const timer = setTimeout(() => {
      const root = panel.current;
      if (!root || root.contains(document.activeElement)) return;
      const wanted = root.querySelector<HTMLElement>("[autofocus], [data-autofocus]") ?? tabbableIn(root)[0] ?? root;
      if (wanted === root && root.tabIndex < 0) root.tabIndex = -1;
      wanted.focus();
    }, 0);
    return () => clearTimeout(timer);
  }, [open, panel]);

  const trapTab = (event: ReactKeyboardEvent<HTMLElement>) => {
    if (event.key !== "Tab" || event.ctrlKey || event.altKey || event.metaKey) return;
    const root = panel.current;
    if (!root) return;
    const stops = tabbableIn(root);
    if (stops.length === 0) {
      event.preventDefault();
      return;
    }
    const first = stops[0];
    const last = stops[stops.length - 1];
    const at = document.activeElement;
    if (event.shiftKey && (at === first || !root.contains(at))) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && (at === last || !root.contains(at))) {
      event.preventDefault();
      first.focus();
    }
  };

  return { layer, trapTab };
}
