export type SyncDisplayStatus = "offline" | "syncing" | "online";

/** The sync button's text for the engine's derived status and pending count. */
export function syncStatusText(status: SyncDisplayStatus, pending: number): string {
  if (status === "syncing") return pending > 0 ? `Syncing ${pending}…` : "Syncing…";
  if (status === "offline") return "Offline";
  return "Online";
}

export const DISCARD_QUESTION = "Discard this voucher? It has not reached the server and will be lost.";

/**
 * Asks the user through the page's confirm. Inside the desktop host confirm
 * answers later (a promise); in a plain browser it answers at once.
 */
export async function askUser(question: string): Promise<boolean> {
  try {
    return (await Promise.resolve(window.confirm(question) as boolean | Promise<boolean>)) === true;
  } catch {
    return false;
  }
}
