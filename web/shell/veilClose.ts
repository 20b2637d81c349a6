import { useRef, type MouseEvent } from "react";

/**
 * Props for a veil that closes its overlay on a click on the veil itself: the
 * press must start on the veil too, so a selection dragged out of the panel
 * does not close it.
 */
export function useVeilClose(onClose: () => void) {
  const pressedOnVeil = useRef(false);
  return {
    onMouseDown: (event: MouseEvent) => {
      pressedOnVeil.current = event.target === event.currentTarget;
    },
    onClick: (event: MouseEvent) => {
      if (event.target === event.currentTarget && pressedOnVeil.current) onClose();
      pressedOnVeil.current = false;
    },
  };
}
