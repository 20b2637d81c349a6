import { useLayoutEffect, useRef, type HTMLAttributes, type ReactNode } from "react";
import { cn } from "./cn";

export interface FitFigureProps extends HTMLAttributes<HTMLSpanElement> {
  children: ReactNode;
  className?: string;
  /** The smallest type, in pixels, before the figure wraps instead. */
  minSize?: number;
}

/**
 * A figure that always shows whole in its box: drawn on one line at its own type size while it
 * fits, in smaller type down to `minSize` when it does not (₹ 99,99,99,999.99 in a narrow card),
 * and wrapped at any character as the last resort. A figure is never cut off.
 */
export function FitFigure({ children, className, minSize = 12, ...rest }: FitFigureProps) {
  const ref = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    let width = -1;
    const fit = () => {
      if (el.clientWidth === width) return;
      width = el.clientWidth;
      el.style.fontSize = "";
      el.style.whiteSpace = "";
      let size = Number.parseFloat(getComputedStyle(el).fontSize);
      if (!Number.isFinite(size)) return;
      while (el.scrollWidth > el.clientWidth && size > minSize) {
        size = Math.max(minSize, size - 1);
        el.style.fontSize = `${size}px`;
      }
      if (el.scrollWidth > el.clientWidth) el.style.whiteSpace = "normal";
    };
    fit();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(fit);
    observer.observe(el);
    return () => observer.disconnect();
  }, [children, minSize]);
  return (
    <span {...rest} ref={ref} data-figure="" className={cn("block min-w-0 whitespace-nowrap [overflow-wrap:anywhere]", className)}>
      {children}
    </span>
  );
}
