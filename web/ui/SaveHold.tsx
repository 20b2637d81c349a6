// A form held still while its save runs. Keys typed after Ctrl+A must not land in fields that the
// save's success then clears for the next voucher: that loses them without a word. Disabled fields
// take no keys, and the screen shows that the form is busy.
import type { ReactNode } from "react";
import { cn } from "./cn";

export interface SaveHoldProps {
  saving: boolean;
  className?: string;
  children: ReactNode;
}

/** The fields of a form, disabled (and marked busy) while `saving`. */
export function SaveHold({ saving, className, children }: SaveHoldProps) {
  // min-w-0: a fieldset is as wide as its content by default, which would stop wide grids scrolling.
  return (
    <fieldset disabled={saving} aria-busy={saving} className={cn("min-w-0", className)}>
      {children}
    </fieldset>
  );
}

/**
 * Notes the field that has the focus as a save starts; the returned function gives it the focus
 * back once the form is enabled again (a refused save leaves the user where they were typing). It
 * takes nothing from a dialog or palette opened meanwhile: it acts only when the focus is nowhere
 * (the disabled field lost it) or still on that field.
 */
export function focusToGiveBack(): () => void {
  const field = document.activeElement instanceof HTMLElement && document.activeElement !== document.body ? document.activeElement : null;
  return () => {
    if (!field || !field.isConnected) return;
    const now = document.activeElement;
    if (now === null || now === document.body || now === field) field.focus();
  };
}
