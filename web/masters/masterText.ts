import { ApiError, isUnknownOutcome, unknownOutcomeText } from "@/api";

/** The texts a master screen shows for a failed write: its own for the codes it knows, else the server's message, else its fallback. */
export interface MasterErrorTexts {
  CONFLICT?: string;
  IN_USE?: string;
  /** A write whose answer was lost or unreadable; a text naming "the change" and "the list" when absent. */
  unknown?: string;
  fallback: string;
}

/** The text for a failed write: the screen's text for "CONFLICT"/"IN_USE", the `ApiError` message, or the fallback. */
export function masterErrorText(error: unknown, texts: MasterErrorTexts): string {
  // It may have been made: saying "could not" would invite a second, duplicate write.
  if (isUnknownOutcome(error)) return texts.unknown ?? unknownOutcomeText("change", "the list");
  if (error instanceof ApiError) {
    if (error.code === "CONFLICT" && texts.CONFLICT) return texts.CONFLICT;
    if (error.code === "IN_USE" && texts.IN_USE) return texts.IN_USE;
    return error.message;
  }
  return texts.fallback;
}

/** The text of a failed load: the `ApiError` message, else "Failed to load.". */
export function loadFailureText(error: unknown): string {
  return error instanceof ApiError && error.message ? error.message : "Failed to load.";
}

/** The first character in upper case, the rest unchanged. */
export function capitalise(text: string): string {
  return text.length === 0 ? text : text[0].toUpperCase() + text.slice(1);
}
