import { useState } from "react";
import { useAuth } from "@/api";

/**
 * Runs `reset` in the very draw in which the selected company changes (not on the first draw), so that
 * choices naming the previous company's records (a category, a group, a godown) are gone before any
 * read keyed by them is sent to the new company. `reset` may only set this component's own state.
 */
export function useCompanyReset(reset: () => void) {
  const { companyId } = useAuth();
  const [shown, setShown] = useState(companyId);
  if (shown !== companyId) {
    setShown(companyId);
    reset();
  }
}
