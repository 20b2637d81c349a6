import { useEffect, useRef } from "react";

// Overlays that close on Escape (the kit's Dialog, the shell's command palette,
// its dialogs and the sync pop-over) share one stack and one capture-phase
// listener on the window, which consumes the Escape. When several are open at
// once (the palette opened over a dialog or over the pop-over), one Escape
// closes only the one opened last.

const layers: Array<{ close: () => void }> = [];

function onEscape(event: KeyboardEvent) {
  if (event.key !== "Escape") return;
  const top = layers[layers.length - 1];
  if (!top) return;
  event.preventDefault();
  event.stopPropagation();
  top.close();
}

/** While `active`, an Escape pressed anywhere closes this overlay, if it is the top one, and goes no further. */
export function useEscapeLayer(close: () => void, active = true) {
  const latest = useRef(close);
  latest.current = close;
  useEffect(() => {
    if (!active) return;
    const layer = { close: () => latest.current() };
    layers.push(layer);
    if (layers.length === 1) window.addEventListener("keydown", onEscape, true);
    return () => {
      const at = layers.indexOf(layer);
      if (at >= 0) layers.splice(at, 1);
      if (layers.length === 0) window.removeEventListener("keydown", onEscape, true);
    };
  }, [active]);
}
