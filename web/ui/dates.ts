// Calendar dates as YYYY-MM-DD text in the machine's local calendar, shown as
// DD-MM-YYYY; the financial year runs from 1 April to 31 March.

/** A calendar date as YYYY-MM-DD. Compared as plain text. */
export type IsoDate = string;

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

/** Shows an IsoDate as DD-MM-YYYY; "—" when absent; text that is not three hyphen parts unchanged. */
export function formatDate(value: string | null | undefined): string {
  if (value === undefined || value === null || value === "") return "—";
  const parts = value.split("-");
  if (parts.length < 3 || parts[0] === "" || parts[1] === "" || parts[2] === "") return value;
  return `${parts[2]}-${parts[1]}-${parts[0]}`;
}

/** Today's local date. */
export function todayIso(): IsoDate {
  const now = new Date();
  return `${now.getFullYear()}-${pad2(now.getMonth() + 1)}-${pad2(now.getDate())}`;
}

/** 1 April of the financial year that today's local date falls in. */
export function financialYearStart(): IsoDate {
  const now = new Date();
  const year = now.getMonth() >= 3 ? now.getFullYear() : now.getFullYear() - 1;
  return `${year}-04-01`;
}
