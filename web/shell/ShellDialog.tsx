import { useRef, type KeyboardEvent, type ReactNode } from "react";
import { X } from "lucide-react";
import { FailureBoundary, KeyLayer, useModal } from "@/ui";
import { useVeilClose } from "./veilClose";

interface ShellDialogProps {
  title: string;
  onClose: () => void;
  children: ReactNode;
  /** The dialog's own keys (they reach it only while it is the top overlay). */
  onKeyDown?: (event: KeyboardEvent<HTMLDivElement>) => void;
}

/**
 * Frame of the shell's small dialogs: veil, centred panel, title and close button.
 * Modal: Escape closes, the screen below hears no keys, Tab stays inside and the
 * focus returns to the opener.
 */
export function ShellDialog({ title, onClose, children, onKeyDown }: ShellDialogProps) {
  const veil = useVeilClose(onClose);
  const panel = useRef<HTMLDivElement>(null);
  const { layer, trapTab } = useModal({ open: true, onClose, panel });

  return (
    <div className="fixed inset-0 z-40 flex items-center justify-center bg-foreground/30 p-6" {...veil}>
      <div
        ref={panel}
        onKeyDown={(event) => {
          trapTab(event);
          onKeyDown?.(event);
        }}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className="w-full max-w-[480px] rounded-lg border bg-card text-card-foreground shadow-dialog"
      >
        <div className="flex items-center justify-between border-b px-4 py-3">
          <h2 className="text-base font-semibold">{title}</h2>
          <button
            type="button"
            aria-label="Close"
            title="Close"
            onClick={onClose}
            className="rounded p-1 text-muted-foreground hover:bg-accent hover:text-foreground"
          >
            <X className="h-4 w-4" />
          </button>
        </div>
        <div className="p-4">
          <KeyLayer layer={layer}>
            <FailureBoundary what="This dialog" onBack={onClose}>
              {children}
            </FailureBoundary>
          </KeyLayer>
        </div>
      </div>
    </div>
  );
}
