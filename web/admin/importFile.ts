// The import's client side: which files are taken, how their text is read and carried to the
// server, and the figures the screen shows.
import { ApiError, ErrorCodes, isUnknownOutcome } from "@/api";
import { groupIndian } from "@/ui";

export const IMPORT_MAX_BYTES = 20 * 1024 * 1024;

export { utf8ToBase64 } from "./base64";
export { decodeImportBytes } from "./importEncoding";

export function formatBytes(n: number): string {
  if (n < 1024) return `${n} B`;
  if (n < 1_048_576) return `${(n / 1024).toFixed(1)} KB`;
  return `${(n / 1_048_576).toFixed(1)} MB`;
}

export type ImportCountKey = "groups" | "ledgers" | "units" | "stockItems" | "vouchers";

export interface ImportCount {
  created: number;
  matched: number;
  skipped: number;
}

export interface ImportIssue {
  kind: string;
  name: string | null;
  ref: string | null;
  action: string;
  reason: string;
}

export interface TallyImportResult {
  dryRun: boolean;
  counts: Record<ImportCountKey, ImportCount>;
  openingBalancesApplied: number;
  warnings: string[];
  errors: string[];
  issues: ImportIssue[];
}

export const IMPORT_COUNT_ROWS: readonly (readonly [ImportCountKey, string])[] = [
  ["groups", "Account groups"],
  ["ledgers", "Ledgers"],
  ["units", "Units"],
  ["stockItems", "Stock items"],
  ["vouchers", "Vouchers"],
];

export function createdRecordCount(result: TallyImportResult): number {
  return IMPORT_COUNT_ROWS.reduce((sum, [key]) => sum + (result.counts?.[key]?.created ?? 0), 0);
}

/** "Import 12,345 records", "Import 1 record". */
export function confirmLabel(n: number): string {
  return `Import ${groupIndian(String(n))} record${n === 1 ? "" : "s"}`;
}

export const NOT_XML = "Please choose the .xml file that Tally exports.";
export const UNREADABLE = "Could not read that file. Try exporting it again from Tally.";

/** The refusal of a file by its size, then its name or type; null when it may be read. */
export function importFileRefusal(file: { name: string; size: number; type: string }): string | null {
  if (file.size > IMPORT_MAX_BYTES) {
    return `That file is ${formatBytes(file.size)} — the import limit is 20 MB. Export a smaller date range from Tally and try again.`;
  }
  if (!file.name.toLowerCase().endsWith(".xml") && file.type !== "" && !file.type.includes("xml")) return NOT_XML;
  return null;
}

/** "Reading file… 12.4 of 20.0 MB". */
export function readingProgressText(read: number, size: number): string {
  const mb = (n: number) => (n / 1_048_576).toFixed(1);
  return `Reading file… ${mb(read)} of ${mb(size)} MB`;
}

/** Said when a preview was dropped because the user switched to another company. */
export function companyChangedNotice(company: string): string {
  return `The company changed; choose the file again to preview it for ${company}.`;
}

export const IMPORT_OUTCOME_UNKNOWN =
  "The server's answer could not be read; the import may have been made. Check the day book before importing again.";

/** The text of a failed preview or import; `wrote` for the import itself, which may have been made. */
export function importErrorText(error: unknown, wrote = false): string {
  // A preview writes nothing whatever its answer; the import itself may have been made.
  if (wrote && isUnknownOutcome(error)) return IMPORT_OUTCOME_UNKNOWN;
  if (error instanceof ApiError) {
    if (error.code === ErrorCodes.network || error.code === ErrorCodes.noServer) {
      return "The Quorvantix API is not reachable. Nothing was imported.";
    }
    return error.message;
  }
  return "The import could not be completed.";
}
