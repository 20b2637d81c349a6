// Lint for the web application, the double, the end-to-end tests and the benchmarks.
// Besides the recommended rules it keeps the dependency direction of web/ visible:
// ui/ and api/ never import a screen folder, and a screen folder reaches another
// only through that folder's index.
import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";

const SCREEN_FOLDERS = ["app", "shell", "vouchers", "gst", "masters", "reports", "returns", "admin"];
const SHARED_FOLDERS = ["ui", "api", "offline", "host"];

/** Import patterns that reach into `folder` from outside it (alias and relative forms). */
function into(folder, { wholeFolder }) {
  const tail = wholeFolder ? ["", "/*"] : ["/*"];
  return tail.flatMap((t) => [`@/${folder}${t}`, `../${folder}${t}`, `../../${folder}${t}`]);
}

function restricted(patterns, message) {
  return { "no-restricted-imports": ["error", { patterns: [{ group: patterns, message }] }] };
}

const directionRules = [
  ...SHARED_FOLDERS.map((folder) => ({
    files: [`web/${folder}/**/*.{ts,tsx}`],
    ignores: ["web/**/*.test.{ts,tsx}", "web/**/testing/**"],
    rules: restricted(
      SCREEN_FOLDERS.flatMap((screen) => into(screen, { wholeFolder: true })),
      "Shared folders (ui/, api/, offline/, host/) do not import screen folders.",
    ),
  })),
  // app/ is the composition root: it may reach into any folder.
  ...SCREEN_FOLDERS.filter((folder) => folder !== "app").map((folder) => ({
    files: [`web/${folder}/**/*.{ts,tsx}`],
    ignores: ["web/**/*.test.{ts,tsx}", "web/**/testing/**"],
    rules: restricted(
      SCREEN_FOLDERS.filter((other) => other !== folder && other !== "app").flatMap((other) =>
        into(other, { wholeFolder: false }),
      ),
      "A screen folder imports another only through its index (\"@/<folder>\").",
    ),
  })),
];

export default tseslint.config(
  { ignores: ["dist/**", "build/**", "node_modules/**", "e2e/offline/bundle/**", "**/*.js", "**/*.cjs"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "warn",
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_", caughtErrors: "none" }],
      "@typescript-eslint/no-explicit-any": "off",
      "@typescript-eslint/no-non-null-assertion": "off",
      "no-empty": ["error", { allowEmptyCatch: true }],
    },
  },
  ...directionRules,
);
