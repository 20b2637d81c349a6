import { defineConfig } from "vitest/config";
import { fileURLToPath } from "node:url";

// The offline benchmarks run as one Vitest file each so that they share the
// application's module aliases; they print figures and assert nothing on time.
const root = fileURLToPath(new URL("../..", import.meta.url));

export default defineConfig({
  root,
  resolve: { alias: { "@": fileURLToPath(new URL("../../web", import.meta.url)) } },
  define: { __QV_DEFAULT_API_URL__: JSON.stringify("http://127.0.0.1:1") },
  test: {
    root,
    include: ["bench/offline/**/*.bench.test.ts"],
    environment: "jsdom",
    testTimeout: 600_000,
    hookTimeout: 120_000,
    fileParallelism: false,
    globals: false,
  },
});
