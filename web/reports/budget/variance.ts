import { readDecimal } from "@/ui";

/** The status badge of a budget row: "over" favourable, "under" adverse, anything else on track. */
export function varianceStatusBadge(status: string | null | undefined): { text: string; className: string } {
  if (status === "over") return { text: "Favourable", className: "bg-credit-soft text-credit" };
  if (status === "under") return { text: "Adverse", className: "bg-debit-soft text-debit" };
  return { text: "On track", className: "bg-muted text-muted-foreground" };
}

/** The colour of a variance figure: above 0 credit, below 0 debit, 0 (or empty or missing) muted. */
export function varianceTone(value: string | number | null | undefined): string {
  const n = value === null || value === undefined || value === "" ? 0 : typeof value === "number" ? value : readDecimal(String(value));
  if (!Number.isFinite(n) || n === 0) return "text-muted-foreground";
  return n > 0 ? "text-credit" : "text-debit";
}
