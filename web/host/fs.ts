// Client of the host's file-system commands. Loaded on demand when a file is saved.
import { invoke } from "./bridge";

/** Writes the whole file at `path` (a path the save dialog answered) with `data` as its bytes. */
export async function writeFile(path: string, data: Uint8Array): Promise<void> {
  await invoke<null>("plugin:fs|write_file", data, {
    headers: { path: encodeURIComponent(path) },
  });
}
