// What the voucher entry screen and the voucher editor do alike around their
// shared form state: the save and leave keys, and the handlers its parts report to.
import { useCallback, useMemo, type Dispatch } from "react";
import { useNavigate } from "react-router-dom";
import { confirmLeave, useHotkeys, type HotkeyBinding } from "@/ui";
import type { CostCentreAssignment } from "./allocation";
import type { EntryRow } from "./entries";
import type { VoucherFormAction } from "./voucherForm";
import type { WithholdingBlock } from "./withholding";

/**
 * Ctrl+A saves from every box (the rate and amount boxes included); Escape leaves for `path`,
 * after asking when there is unsaved work. Answers the leave, for the Cancel button.
 */
export function useSaveAndLeaveKeys(save: () => Promise<void>, path: string): () => Promise<void> {
  const navigate = useNavigate();
  const leave = useCallback(async () => {
    if (await confirmLeave()) navigate(path);
  }, [navigate, path]);
  const hotkeys = useMemo<HotkeyBinding[]>(
    () => [
      { combo: "ctrl+a", handler: () => void save(), allowInInputs: true },
      { combo: "escape", handler: () => void leave() },
    ],
    [save, leave],
  );
  useHotkeys(hotkeys);
  return leave;
}

/** Stable handlers for the grid and the panels, so that a change redraws only what reads it. */
export function useVoucherFormHandlers(dispatch: Dispatch<VoucherFormAction>) {
  return useMemo(
    () => ({
      setRows: (rows: EntryRow[]) => dispatch({ type: "rows", rows }),
      setWithholding: (block: WithholdingBlock | null) => dispatch({ type: "withholding", block }),
      allocate: (rowId: string, assignment: CostCentreAssignment) => dispatch({ type: "allocation", rowId, assignment }),
    }),
    [dispatch],
  );
}
