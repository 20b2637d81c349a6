import { clsx, type ClassValue } from "clsx";
import { extendTailwindMerge } from "tailwind-merge";

/** The colour tokens of the style sheet, as the utility classes name them (bg-credit, text-fnbar-key, …). */
export const COLOR_TOKENS = [
  "background",
  "foreground",
  "card",
  "card-foreground",
  "popover",
  "popover-foreground",
  "primary",
  "primary-foreground",
  "secondary",
  "secondary-foreground",
  "muted",
  "muted-foreground",
  "accent",
  "accent-foreground",
  "destructive",
  "destructive-foreground",
  "border",
  "input",
  "ring",
  "credit",
  "credit-foreground",
  "credit-soft",
  "debit",
  "debit-foreground",
  "debit-soft",
  "warning",
  "warning-soft",
  "overdue",
  "overdue-soft",
  "info",
  "sidebar",
  "sidebar-foreground",
  "sidebar-active",
  "fnbar",
  "fnbar-foreground",
  "fnbar-key",
  "fnbar-key-foreground",
  "table-header",
  "table-row-alt",
  "focus-row",
] as const;

const merge = extendTailwindMerge({
  extend: {
    theme: { colors: [...COLOR_TOKENS] },
    classGroups: {
      // Without this the merger would read the named shadows as shadow colours.
      shadow: [{ shadow: ["dialog", "popover"] }],
    },
  },
});

/**
 * Joins class lists (false, absent and empty entries dropped); of two utility
 * classes that set the same property, only the later one stays, so a caller's
 * extra classes override a widget's own.
 */
export function cn(...inputs: ClassValue[]): string {
  return merge(clsx(inputs));
}
