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

// The modules loaded before the login screen import the files they use, never a shared folder's
// index: an index reaches every module of the folder, and the bundler then puts all of them (the
// whole kit, every server operation) into the script the login screen waits for.
const PRE_SIGN_IN_FILES = [
  "web/main.tsx",
  "web/app/App.tsx",
  "web/app/RequireAuth.tsx",
  "web/app/SessionCacheReset.tsx",
  "web/app/ScreenBoundary.tsx",
  "web/app/routes.tsx",
  "web/app/lazyScreen.ts",
  "web/*/routes.ts",
  "web/shell/LoginPage.tsx",
  "web/shell/TitleBar.tsx",
];
const indexImports = SHARED_FOLDERS.flatMap((folder) => [`@/${folder}`, `@/${folder}/index`]);
const preSignInRules = {
  files: PRE_SIGN_IN_FILES,
  rules: {
    "no-restricted-imports": [
      "error",
      {
        paths: indexImports.map((name) => ({
          name,
          message: "Loaded before sign-in: import the file you use (\"@/ui/Button\"), not the folder's index.",
        })),
        patterns: [
          {
            group: SCREEN_FOLDERS.filter((other) => other !== "shell" && other !== "app").flatMap((other) =>
              into(other, { wholeFolder: false }),
            ),
            message: "A screen folder imports another only through its index (\"@/<folder>\").",
          },
        ],
      },
    ],
  },
};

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
  preSignInRules,
);
