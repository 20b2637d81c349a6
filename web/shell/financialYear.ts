export interface FinancialYear {
  id: string;
  label: string;
  isClosed: boolean;
}

/** The first year not closed, else the first year, else none. */
export function currentFinancialYear(years: FinancialYear[] | null | undefined): FinancialYear | undefined {
  if (!years || years.length === 0) return undefined;
  return years.find((y) => !y.isClosed) ?? years[0];
}

export const FINANCIAL_YEARS_STALE_MS = 300000;

