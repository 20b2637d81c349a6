// Screenshots that a run leaves under test-results/ for a person to look at.
import { mkdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { beforeAll } from "vitest";

/** The folder of an area's screenshots (with its trailing slash), made before the file's first test. */
export function screenshotFolder(area: string): string {
  const folder = fileURLToPath(new URL(`../../test-results/${area}/`, import.meta.url));
  beforeAll(async () => {
    await mkdir(folder, { recursive: true });
  });
  return folder;
}
