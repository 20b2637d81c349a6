// Builds the UI kit's gallery page (web/ui/gallery) into a folder of its own,
// with the same style-sheet pipeline and font packages as the application.
import { build } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "tailwindcss";
import autoprefixer from "autoprefixer";
import { fileURLToPath } from "node:url";
import { join } from "node:path";

const repo = fileURLToPath(new URL("../..", import.meta.url));

export async function buildGallery(outDir: string): Promise<void> {
  await build({
    configFile: false,
    logLevel: "warn",
    root: join(repo, "web/ui/gallery"),
    base: "./",
    plugins: [react()],
    resolve: { alias: { "@": join(repo, "web") } },
    define: { __QV_DEFAULT_API_URL__: JSON.stringify("http://127.0.0.1:9") },
    css: {
      postcss: {
        plugins: [
          tailwindcss({
            ...(await import(join(repo, "tailwind.config.js"))).default,
            content: [join(repo, "web/**/*.{ts,tsx,html}")],
          }),
          autoprefixer(),
        ],
      },
    },
    build: { outDir, emptyOutDir: true, assetsInlineLimit: 0, target: "es2022" },
  });
}
