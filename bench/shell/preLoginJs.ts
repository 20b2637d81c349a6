// Size of the JavaScript loaded before the login screen appears: the built
// application is opened in Chromium with nothing stored, every script the page
// fetches until "Sign in to your books" is drawn is recorded, and each is
// Brotli-compressed (quality 11, as the host's asset table stores it).
import { readFileSync } from "node:fs";
import { brotliCompressSync, constants } from "node:zlib";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../../e2e/support/browser";
import { serveDist } from "../../e2e/support/staticServer";

// The budget this project holds the script before sign-in to.
const BUDGET_BYTES = 100 * 1024;
const dist = fileURLToPath(new URL("../../dist", import.meta.url));

const brotli = (bytes: Buffer) =>
  brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

async function main() {
  const server = await serveDist(dist);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    const scripts = new Set<string>();
    page.on("request", (req) => {
      if (req.resourceType() === "script") scripts.add(new URL(req.url()).pathname);
    });
    await page.goto(`${server.url}/#/login`);
    await page.getByText("Sign in to your books").waitFor({ timeout: 30000 });
    let raw = 0;
    let compressed = 0;
    const rows: string[] = [];
    for (const path of [...scripts].sort()) {
      const bytes = readFileSync(`${dist}${path}`);
      const br = brotli(bytes);
      raw += bytes.length;
      compressed += br;
      rows.push(`  ${path.padEnd(48)} ${String(bytes.length).padStart(9)} B  ${String(br).padStart(8)} B br`);
    }
    console.log("JavaScript loaded before the login screen:");
    console.log(rows.join("\n"));
    console.log(`  total: ${scripts.size} files, ${raw} B raw, ${compressed} B Brotli (${(compressed / 1024).toFixed(1)} KB)`);
    const within = compressed <= BUDGET_BYTES;
    console.log(
      `  ${(compressed / 1024).toFixed(1)} KB of the ${BUDGET_BYTES / 1024} KB budget (${((compressed / BUDGET_BYTES) * 100).toFixed(1)} %): ${within ? "within" : "OVER BUDGET"}`,
    );
    if (!within) process.exitCode = 1;
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
