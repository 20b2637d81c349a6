import { useEffect, useRef } from "react";
import { Button, Kbd, cn } from "@/ui";

/** A refused save's reason under a form, brought into view whenever it changes. */
export function FormError({ error, className }: { error: string | null; className?: string }) {
  const ref = useRef<HTMLParagraphElement>(null);
  useEffect(() => {
    if (error) ref.current?.scrollIntoView?.({ block: "nearest" });
  }, [error]);
  if (!error) return null;
  return (
    <p ref={ref} role="alert" className={cn("text-sm text-destructive", className)}>
      {error}
    </p>
  );
}

export interface SaveBarProps {
  /** The save button's caption while no save runs ("Save voucher", "Update invoice", ...). */
  label: string;
  saving: boolean;
  /** Whether the user may save at all; when not, the button says why (`refusal`). */
  allowed: boolean;
  refusal: string;
  /** False while the form cannot be saved for another reason (its voucher type not known yet). */
  ready?: boolean;
  onSave: () => void;
  onCancel: () => void;
}

/** Cancel (Esc) and the save button (Ctrl+A) at the foot of a voucher form. */
export function SaveBar({ label, saving, allowed, refusal, ready = true, onSave, onCancel }: SaveBarProps) {
  const why = allowed ? undefined : refusal;
  return (
    <div className="flex items-center justify-end gap-2">
      <Button variant="secondary" onClick={onCancel}>
        Cancel <Kbd>Esc</Kbd>
      </Button>
      <span title={why}>
        <Button onClick={onSave} disabled={saving || !ready || !allowed} title={why}>
          {saving ? "Saving…" : label} <Kbd className="bg-primary-foreground/20 text-primary-foreground">Ctrl+A</Kbd>
        </Button>
      </span>
    </div>
  );
}
