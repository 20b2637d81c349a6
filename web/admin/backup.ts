// The backup's remembered time per company and the archive's default name.
import { todayIso } from "@/ui";

export function lastBackupKey(companyId: string): string {
  return `qv.lastBackup.${companyId}`;
}

export function readLastBackup(companyId: string | null): string | null {
  if (!companyId) return null;
  try {
    return localStorage.getItem(lastBackupKey(companyId));
  } catch {
    return null;
  }
}

export function storeLastBackup(companyId: string, iso: string): void {
  try {
    localStorage.setItem(lastBackupKey(companyId), iso);
  } catch {
    // Storage refused (full or blocked): the backup is saved all the same.
  }
}

/** The stored time in the en-IN style: two-digit day, short month, year, hours and minutes. */
export function formatBackupTime(iso: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return iso;
  return date.toLocaleString("en-IN", { day: "2-digit", month: "short", year: "numeric", hour: "2-digit", minute: "2-digit" });
}

/** The company's name goes in unchanged; the save dialog or the browser decides what it accepts. */
export function defaultBackupName(companyName: string): string {
  return `quorvantix-backup-${companyName}-${todayIso()}.zip`;
}
