/** @type {import('tailwindcss').Config} */
export default {
  darkMode: "class",
  content: ["./web/**/*.{ts,tsx,html}"],
  theme: { extend: {} },
  plugins: [],
};
