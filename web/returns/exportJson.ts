import { saveBlob, showToast } from "@/ui";

/** The first day of the current month in the local calendar, as "YYYY-MM-01". */
export function firstOfMonth(now: Date = new Date()): string {
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-01`;
}

/** A return's file name from the period fields' texts as they stand. */
export function returnFileName(prefix: string, from: string, to: string): string {
  return `${prefix}-${from}-to-${to}.json`;
}

/**
 * Hands the user a JSON file of `value`, indented by two spaces: the host's save
 * dialog, or a browser download. A cancelled dialog says nothing; a failed write
 * is told by an error toast.
 */
export async function downloadJson(fileName: string, value: unknown): Promise<void> {
  const blob = new Blob([JSON.stringify(value, null, 2)], { type: "application/json" });
  try {
    await saveBlob(blob, fileName);
  } catch (error) {
    const detail = error instanceof Error && error.message ? `: ${error.message}` : "";
    showToast("error", `Could not save ${fileName}${detail}`);
  }
}
