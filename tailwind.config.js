/** @type {import('tailwindcss').Config} */

// Every colour is a token of the style sheet holding the three HSL components,
// so that classes can add an opacity (bg-destructive/10, bg-foreground/30).
const TOKENS = [
  "background",
  "foreground",
  "card",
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
];

const colors = Object.fromEntries(TOKENS.map((token) => [token, `hsl(var(--${token}) / <alpha-value>)`]));
// Cards carry body text.
colors["card-foreground"] = "hsl(var(--foreground) / <alpha-value>)";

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
