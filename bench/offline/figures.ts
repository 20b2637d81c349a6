// Small helpers to time and print benchmark figures.

export const ms = (n: number) => `${n.toFixed(3)} ms`;

export function percentile(samples: number[], p: number): number {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1);
  return sorted[Math.max(0, at)];
}

export async function timed<T>(work: () => Promise<T>): Promise<{ ms: number; value: T }> {
  const start = performance.now();
  const value = await work();
  return { ms: performance.now() - start, value };
}

export function report(title: string, lines: Array<[string, string]>): void {
  const width = Math.max(...lines.map(([label]) => label.length));
  const body = lines.map(([label, value]) => `  ${label.padEnd(width)}  ${value}`).join("\n");
  process.stdout.write(`\n${title}\n${body}\n`);
}

export function syntheticLedgers(count: number, companyId: string) {
  const words = ["Traders", "Enterprises", "Agencies", "Stores", "Industries", "Exports", "Motors", "Textiles"];
  return Array.from({ length: count }, (_, i) => ({
    id: `bench-${companyId}-${String(i).padStart(5, "0")}`,
    name: `${["Shree", "Kaveri", "Narmada", "Ganga", "Sai"][i % 5]} ${words[i % words.length]} ${i}`,
    groupId: "grp-sundry-debtors",
    openingBalance: (i % 1000).toFixed(2),
    openingDrCr: i % 2 ? "dr" : "cr",
    createdAt: "2026-04-01T00:00:00.000Z",
  }));
}
