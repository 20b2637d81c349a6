// Builds the offline subsystem into one classic script (offline.js) with the
// application's aliases, plus an index.html that loads it. The script can be
// served to Chromium or evaluated inside the desktop host's page.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const entry = fileURLToPath(new URL("./bundle/main.ts", import.meta.url));
const web = fileURLToPath(new URL("../../web", import.meta.url));

export interface OfflineBundle {
  dir: string;
  /** The script's text. */
  script: string;
}

export async function buildOfflineBundle(outDir: string, apiUrl: string): Promise<OfflineBundle> {
  await build({
    configFile: false,
    logLevel: "error",
    resolve: { alias: { "@": web } },
    define: {
      __QV_DEFAULT_API_URL__: JSON.stringify(apiUrl),
      "process.env.NODE_ENV": JSON.stringify("production"),
    },
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      minify: false,
      lib: { entry, formats: ["iife"], name: "qvOfflineBundle", fileName: () => "offline.js" },
    },
  });
  writeFileSync(
    join(outDir, "index.html"),
    '<!doctype html><html lang="en"><head><meta charset="UTF-8"><title>Offline test page</title></head>' +
      '<body><script src="./offline.js"></script><script>document.body.dataset.ready = "true";</script></body></html>\n',
  );
  return { dir: outDir, script: readFileSync(join(outDir, "offline.js"), "utf8") };
}
