import { useEffect, useRef } from "react";
import { useAuth } from "@/api";

/** Runs `onChange` when the selected company changes while the screen is open (not on the first draw). */
export function useCompanyChange(onChange: () => void) {
  const { companyId } = useAuth();
  const seen = useRef(companyId);
  const latest = useRef(onChange);
  latest.current = onChange;
  useEffect(() => {
    if (seen.current === companyId) return;
    seen.current = companyId;
    latest.current();
  }, [companyId]);
}
