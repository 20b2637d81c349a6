import { defineConfig } from "vitest/config";
import { fileURLToPath } from "node:url";
import { availableParallelism } from "node:os";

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
    // Every file starts its own double, browser and (for host tests) its own X display, so files
    // run side by side; most of their time is spent waiting on typed keys and late answers.
    fileParallelism: true,
    maxWorkers: Number(process.env.QV_E2E_WORKERS) || Math.min(4, Math.max(2, availableParallelism())),
    globals: false,
    // A poll of the server's log or the page waits as long as a step does: a second, the default,
    // is a race that a busy machine loses.
    expect: { poll: { timeout: 15000 } },
  },
});
