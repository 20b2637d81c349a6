import { useLayoutEffect, useRef, type KeyboardEvent as ReactKeyboardEvent, type RefObject } from "react";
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
  // The element that had the focus when the overlay opened, read while rendering the
  // opening (before a field inside takes the focus with autofocus).
  const opener = useRef<HTMLElement | null>(null);
  const wasOpen = useRef(false);
  if (open && !wasOpen.current && typeof document !== "undefined") {
    const active = document.activeElement;
    opener.current = active instanceof HTMLElement && active !== document.body ? active : null;
  }
  wasOpen.current = open;

  // The focus goes in as the overlay is drawn, so that keys pressed right after the one that
  // opened it already reach it.
  useLayoutEffect(() => {
    if (!open) return;
    const root = panel.current;
    if (root && !root.contains(document.activeElement)) {
      const wanted = root.querySelector<HTMLElement>("[autofocus], [data-autofocus]") ?? tabbableIn(root)[0] ?? root;
      if (wanted === root && root.tabIndex < 0) root.tabIndex = -1;
      wanted.focus();
    }
    return () => {
      const back = opener.current;
      opener.current = null;
      // At once, so that a key pressed right after the closing one already reaches the opener.
      if (back && back.isConnected && !back.hasAttribute("disabled")) back.focus();
    };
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
