import { clsx, type ClassValue } from "clsx";
import { extendTailwindMerge } from "tailwind-merge";
import styleSheetTokens from "./colorTokens.json";

/** The colour tokens of the style sheet, as the utility classes name them (bg-credit, text-fnbar-key, …). */
export const COLOR_TOKENS: readonly string[] = [
  ...styleSheetTokens,
  // Cards carry body text: the configuration maps it onto the foreground token.
  "card-foreground",
];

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
