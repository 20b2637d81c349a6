import { BrowserStore } from "./browserStore";
import { SqliteStore } from "./sqliteStore";
import type { LocalStore } from "./types";

/** Whether the page runs inside the desktop host's window (the bridge object is present). */
export function isDesktopHost(): boolean {
  return typeof window !== "undefined" && window.hostBridge != null;
}

let instance: LocalStore | null = null;

/** The page's one store, chosen at the first call. */
export function localStore(): LocalStore {
  if (!instance) instance = isDesktopHost() ? new SqliteStore() : new BrowserStore();
  return instance;
}
