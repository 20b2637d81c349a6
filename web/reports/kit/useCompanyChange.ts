import { useEffect, useRef, useState } from "react";
import { useAuth } from "@/api";

/**
 * Runs `onChange` when the selected company changes while the screen is open (not on the first draw).
 * Returns true for the draws between the change and `onChange` having run: reads keyed by the previous
 * company's records (a ledger, a category) must stay off then, or they are asked of the new company.
 */
export function useCompanyChange(onChange: () => void): boolean {
  const { companyId } = useAuth();
  const [seen, setSeen] = useState(companyId);
  const latest = useRef(onChange);
  latest.current = onChange;
  useEffect(() => {
    if (seen === companyId) return;
    setSeen(companyId);
    latest.current();
  }, [companyId, seen]);
  return seen !== companyId;
}
