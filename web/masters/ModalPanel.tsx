import { useLayoutEffect, useRef, type KeyboardEvent, type RefObject } from "react";

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

function focusables(panel: HTMLElement): HTMLElement[] {
  return [...panel.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => el.tabIndex >= 0 && el.getClientRects().length > 0,
  );
}

/**
 * What makes a panel modal for the keyboard: every key pressed inside stays inside (the
 * screen's own keys and function-key bar, which listen on the window, never hear it), Tab
 * and Shift+Tab cycle through the panel's fields, and on close the focus goes back to
 * whatever had it when the panel opened. Escape is left to the overlay stack, which catches
 * it before anything here.
 *
 * Returns the handler to put on the panel's keydown; `onKey` sees each key first.
 */
export function useModalKeys(
  panelRef: RefObject<HTMLElement | null>,
  onKey?: (event: KeyboardEvent<HTMLElement>) => void,
): (event: KeyboardEvent<HTMLElement>) => void {
  // The opener: read during the first render, before any field of the panel takes the focus.
  const opener = useRef<Element | null>(typeof document === "undefined" ? null : document.activeElement);
  useLayoutEffect(() => {
    const back = opener.current;
    return () => {
      if (back instanceof HTMLElement && back.isConnected && back !== document.body) back.focus();
    };
  }, []);

  return (event) => {
    onKey?.(event);
    if (!event.defaultPrevented && event.key === "Tab" && !event.ctrlKey && !event.altKey && panelRef.current) {
      const list = focusables(panelRef.current);
      if (list.length > 0) {
        const at = list.indexOf(document.activeElement as HTMLElement);
        const next = event.shiftKey ? (at <= 0 ? list.length - 1 : at - 1) : at < 0 || at === list.length - 1 ? 0 : at + 1;
        event.preventDefault();
        list[next].focus();
      }
    }
    // Escape belongs to the overlay stack (capture phase); everything else stops here.
    if (event.key !== "Escape") event.stopPropagation();
  };
}
