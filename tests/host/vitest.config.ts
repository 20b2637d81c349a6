// The host's integration tests: the real window and web view with the real
// embedded application, under a private Xvfb display with openbox.
// Run by CTest with QV_HOST_EXE pointing at the test executable.
import { defineConfig } from "vitest/config";
import { fileURLToPath } from "node:url";

export default defineConfig({
  test: {
    root: fileURLToPath(new URL("../..", import.meta.url)),
    include: ["tests/host/**/*.test.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 90_000,
    globals: false,
    // One host at a time: each brings its own display, window manager and web
    // processes, and timing-sensitive window tests starve when several share
    // a busy machine.
    fileParallelism: false,
  },
});
