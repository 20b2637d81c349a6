import { defineConfig } from "vitest/config";
import { fileURLToPath } from "node:url";

// End-to-end tests: the built application (dist/) served on loopback, the API
// double, and Chromium driven through playwright-core. `make test` builds dist/ first.
const root = fileURLToPath(new URL("..", import.meta.url));

export default defineConfig({
  root,
  resolve: { alias: { "@": fileURLToPath(new URL("../web", import.meta.url)) } },
  test: {
    root,
    include: ["e2e/**/*.e2e.test.ts"],
    environment: "node",
    testTimeout: 120000,
    hookTimeout: 120000,
    fileParallelism: false,
    globals: false,
  },
});
