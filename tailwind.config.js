import { createRequire } from "node:module";

const require = createRequire(import.meta.url);

// Every colour is a token of the style sheet (listed once, in web/ui/colorTokens.json,
// which the class merger reads too) holding the three HSL components,
// so that classes can add an opacity (bg-destructive/10, bg-foreground/30).
const TOKENS = require("./web/ui/colorTokens.json");

const colors = Object.fromEntries(TOKENS.map((token) => [token, `hsl(var(--${token}) / <alpha-value>)`]));
// Cards carry body text.
colors["card-foreground"] = "hsl(var(--foreground) / <alpha-value>)";

/** @type {import('tailwindcss').Config} */
export default {
  darkMode: "class",
  content: ["./web/**/*.{ts,tsx,html}"],
  theme: {
    // "shadow-popover" names the pop-over shadow; as a shadow colour it would
    // also repaint that shadow in the pop-over's own background colour.
    boxShadowColor: ({ theme }) => {
      const { popover: _popover, ...shadowColors } = theme("colors");
      return shadowColors;
    },
    extend: {
      colors,
      borderColor: { DEFAULT: "hsl(var(--border))" },
      borderRadius: {
        lg: "calc(var(--radius) + 2px)",
        md: "var(--radius)",
        sm: "0.25rem",
      },
      boxShadow: {
        dialog: "0 16px 40px -8px rgb(0 0 0 / 0.25)",
        popover: "0 4px 12px -2px rgb(0 0 0 / 0.12)",
        sm: "0 1px 2px 0 rgb(0 0 0 / 0.05)",
      },
      fontFamily: {
        sans: ['"Inter Variable"', "system-ui", "-apple-system", '"Segoe UI"', "Roboto", "sans-serif"],
        mono: ['"JetBrains Mono Variable"', "ui-monospace", "SFMono-Regular", "Menlo", "Consolas", "monospace"],
      },
      transitionDuration: { 120: "120ms" },
    },
  },
  plugins: [],
};
