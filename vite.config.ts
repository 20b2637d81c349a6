import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";

const webDir = fileURLToPath(new URL("./web", import.meta.url));

// The server address the application starts with until the user sets one.
// `make demo` builds with QV_DEFAULT_API_URL pointing at the API double.
const defaultApiUrl = process.env.QV_DEFAULT_API_URL ?? "https://api.quorvantix.in";

export default defineConfig({
  root: webDir,
  base: "./",
  plugins: [react()],
  resolve: { alias: { "@": webDir } },
  define: { __QV_DEFAULT_API_URL__: JSON.stringify(defaultApiUrl) },
  build: {
    outDir: fileURLToPath(new URL("./dist", import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    target: "es2022",
  },
  test: {
    root: fileURLToPath(new URL(".", import.meta.url)),
    include: ["web/**/*.test.{ts,tsx}", "double/**/*.test.ts"],
    environment: "jsdom",
    setupFiles: ["./vitest.setup.ts"],
    globals: false,
    // Component tests render whole screens; CI machines can be small and busy.
    testTimeout: 30000,
    hookTimeout: 30000,
    // A poll waits as long as a busy machine needs, not the default second.
    expect: { poll: { timeout: 15000 } },
  },
});
