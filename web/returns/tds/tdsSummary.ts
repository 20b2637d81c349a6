/** "· 1 party", "· n parties". */
export function partyCountText(count: number): string {
  return `· ${count} ${count === 1 ? "party" : "parties"}`;
}

/** The texts that follow the tax type. */
export function taxTypeTexts(type: "tds" | "tcs") {
  const upper = type.toUpperCase();
  return {
    title: type === "tcs" ? "TCS Summary" : "TDS Summary",
    verb: type === "tcs" ? "tax collected" : "tax deducted",
    column: type === "tcs" ? "Collected" : "Deducted",
    empty: `No ${upper} recorded in this period. Apply a ${upper} section on a voucher to see it here.`,
  };
}

/** Expand or collapse all: with any section open, none; otherwise every section shown. */
export function toggleAll(open: ReadonlySet<string>, sectionIds: readonly string[]): Set<string> {
  return open.size > 0 ? new Set() : new Set(sectionIds);
}
