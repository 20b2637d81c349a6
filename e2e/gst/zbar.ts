// Decoding QR codes with an independent reader, Debian's zbarimg (package zbar-tools).
import { execFile, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import type { QrMatrix } from "../../web/gst/qr";

const run = promisify(execFile);

/** Whether zbarimg is installed: the checks that read codes back are skipped without it. */
export const hasZbar = (() => {
  try {
    execFileSync("zbarimg", ["--version"], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
})();

/** The symbol as a plain PBM image: the quiet zone of 2 modules, `scale` pixels a module. */
export function qrToPbm(qr: QrMatrix, scale = 4, border = 2): Buffer {
  const side = (qr.size + border * 2) * scale;
  const rowBytes = Math.ceil(side / 8);
  const header = Buffer.from(`P4\n${side} ${side}\n`, "ascii");
  const pixels = Buffer.alloc(rowBytes * side);
  for (let py = 0; py < side; py++) {
    const y = Math.floor(py / scale) - border;
    for (let px = 0; px < side; px++) {
      if (qr.getModule(Math.floor(px / scale) - border, y)) pixels[py * rowBytes + (px >> 3)] |= 0x80 >> (px & 7);
    }
  }
  return Buffer.concat([header, pixels]);
}

/**
 * The bytes zbarimg reads from an image file, exactly (-Sbinary: without it zbar
 * guesses a character set and turns a short UTF-8 text such as "₹ 1,234" into
 * Shift JIS, and appends a newline); null when it finds no code.
 */
export async function zbarDecodeFile(path: string): Promise<Buffer | null> {
  try {
    const { stdout } = await run("zbarimg", ["--raw", "-q", "--nodbus", "-Sbinary", path], {
      encoding: "buffer",
      maxBuffer: 1 << 20,
    });
    return stdout;
  } catch (error) {
    // zbarimg exits with 4 when the image holds no code.
    if ((error as { code?: number }).code === 4) return null;
    throw error;
  }
}

let folder: string | null = null;
let counter = 0;

/** Renders the symbol to a PBM file and decodes it. */
export async function zbarDecode(qr: QrMatrix): Promise<Buffer | null> {
  folder ??= mkdtempSync(join(tmpdir(), "qv-qr-"));
  const path = join(folder, `${counter++}.pbm`);
  writeFileSync(path, qrToPbm(qr));
  try {
    return await zbarDecodeFile(path);
  } finally {
    rmSync(path, { force: true });
  }
}

/** Runs `work` over the items, `limit` at a time. */
export async function inPool<T, R>(items: T[], limit: number, work: (item: T) => Promise<R>): Promise<R[]> {
  const results = new Array<R>(items.length);
  let next = 0;
  await Promise.all(
    Array.from({ length: limit }, async () => {
      while (next < items.length) {
        const i = next++;
        results[i] = await work(items[i]);
      }
    }),
  );
  return results;
}
