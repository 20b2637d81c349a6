import { askUser, type ShowToast } from "@/ui";
import { masterErrorText, type MasterErrorTexts } from "./masterText";

/** A delete whose answer was lost or unreadable. */
export const DELETE_OUTCOME_UNKNOWN =
  "The server's answer could not be read; the record may have been deleted. Check the list before deleting it again.";

export interface DeleteAfterAsking {
  question: string;
  remove: () => Promise<unknown>;
  successText: string;
  errors: MasterErrorTexts;
  toast: ShowToast;
}

/**
 * A master delete: asks first and waits for the answer (inside the desktop host the native box
 * answers later), sends nothing unless the user confirms, then reports the outcome as a toast.
 * Answers whether the record was deleted.
 */
export async function deleteAfterAsking({ question, remove, successText, errors, toast }: DeleteAfterAsking): Promise<boolean> {
  if (!(await askUser(question))) return false;
  try {
    await remove();
  } catch (error) {
    toast("error", masterErrorText(error, { unknown: DELETE_OUTCOME_UNKNOWN, ...errors }));
    return false;
  }
  toast("success", successText);
  return true;
}
