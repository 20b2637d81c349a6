export type SyncDisplayStatus = "offline" | "syncing" | "online";

/** The sync button's text for the engine's derived status and pending count. */
export function syncStatusText(status: SyncDisplayStatus, pending: number): string {
  if (status === "syncing") return pending > 0 ? `Syncing ${pending}…` : "Syncing…";
  if (status === "offline") return "Offline";
  return "Online";
}

export const DISCARD_QUESTION = "Discard this voucher? It has not reached the server and will be lost.";
