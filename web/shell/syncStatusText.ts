import type { OutboxRecord } from "@/offline";

export type SyncDisplayStatus = "offline" | "syncing" | "online";

/** The sync button's text for the engine's derived status and pending count. */
export function syncStatusText(status: SyncDisplayStatus, pending: number): string {
  if (status === "syncing") return pending > 0 ? `Syncing ${pending}…` : "Syncing…";
  if (status === "offline") return "Offline";
  return "Online";
}

export const DISCARD_QUESTION = "Discard this voucher? It has not reached the server and will be lost.";

/** Asked instead for a voucher whose answer could not be read: it may be on the server already. */
export const DISCARD_UNKNOWN_QUESTION = "Discard this voucher? It may have reached the server already: check the day book before entering it again.";

/** The question asked before a server change leaves vouchers behind that have not reached their server. */
export function serverChangeQuestion(count: number, origin: string): string {
  const what = count === 1 ? "1 voucher saved for " + origin + " has" : `${count} vouchers saved for ${origin} have`;
  return (
    `${what} not reached that server yet. They stay on this computer, are not sent to the new server, ` +
    "and go to their own server once its address is set back. Change the server anyway?"
  );
}

/** The question asked before signing out leaves the user's own vouchers unsent. */
export function signOutQuestion(count: number): string {
  const what = count === 1 ? "1 voucher has" : `${count} vouchers have`;
  return `${what} not reached the server yet. Sign out anyway? They will be sent when you sign in again.`;
}

/** Where a group of outbox records stands from here. */
export type OutboxGroupKind = "company" | "otherCompany" | "notOffered" | "otherUser" | "otherServer";

export interface OutboxGroup {
  key: string;
  kind: OutboxGroupKind;
  /** The heading; null for the selected company when it is the only group. */
  title: string | null;
  records: OutboxRecord[];
}

export interface OutboxPlace {
  origin: string;
  /** The signed-in user's id; records of any other user wait for them. */
  userId: string | null;
  companyId: string | null;
  companies: ReadonlyMap<string, string>;
}

export const NOT_OFFERED_TITLE = "Companies not offered to you on this server";
export const WAITING_FOR_SERVER = "Waiting for that server";
export const WAITING_FOR_USER = "Sent when that user signs in again";
export const NOT_OFFERED_LINE = "Cannot be sent: this company is not offered to you";
/** How another user's records are named when the record kept no e-mail. */
export const ANOTHER_USER = "another user";

/**
 * Groups records for the pop-over: the selected company, the user's other
 * companies by name, companies this server no longer offers, each other user
 * of this server (by e-mail), then each other server. Records keep their order (oldest first) within a group.
 */
export function groupOutbox(records: readonly OutboxRecord[], place: OutboxPlace): OutboxGroup[] {
  const groups = new Map<string, OutboxGroup>();
  const add = (key: string, kind: OutboxGroupKind, title: string | null, record: OutboxRecord) => {
    let group = groups.get(key);
    if (!group) groups.set(key, (group = { key, kind, title, records: [] }));
    group.records.push(record);
  };
  for (const record of records) {
    const origin = record.origin ?? place.origin;
    if (origin !== place.origin) add(`server:${origin}`, "otherServer", `Waiting for ${origin}`, record);
    else if ((record.userId ?? null) !== place.userId)
      add(`user:${record.userId}`, "otherUser", `Waiting for ${record.userEmail || ANOTHER_USER}`, record);
    else if (record.companyId === place.companyId)
      add("company", "company", place.companies.get(record.companyId) ?? null, record);
    else if (place.companies.has(record.companyId))
      add(`company:${record.companyId}`, "otherCompany", place.companies.get(record.companyId) ?? null, record);
    else add("notOffered", "notOffered", NOT_OFFERED_TITLE, record);
  }
  const rank: Record<OutboxGroupKind, number> = { company: 0, otherCompany: 1, notOffered: 2, otherUser: 3, otherServer: 4 };
  const list = [...groups.values()].sort(
    (a, b) => rank[a.kind] - rank[b.kind] || String(a.title).localeCompare(String(b.title)),
  );
  if (list.length === 1 && list[0].kind === "company") list[0].title = null;
  return list;
}
