// Client of the host's dialog commands. Loaded on demand when a file is saved.
import { invoke } from "./bridge";

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  defaultPath?: string;
  filters?: FileFilter[];
  title?: string;
}

/** Shows the native save dialog; answers the chosen path, or null when the user cancelled. */
export function save(options: SaveDialogOptions): Promise<string | null> {
  return invoke<string | null>("plugin:dialog|save", { options });
}
