import type { ReactNode } from "react";
import { X } from "lucide-react";
import { useEscapeLayer } from "@/ui";
import { useVeilClose } from "./veilClose";

/** Frame of the shell's small dialogs: veil, centred panel, title and close button; Escape closes. */
export function ShellDialog({ title, onClose, children }: { title: string; onClose: () => void; children: ReactNode }) {
  const veil = useVeilClose(onClose);
  useEscapeLayer(onClose);

  return (
    <div className="fixed inset-0 z-40 flex items-center justify-center bg-foreground/30 p-6" {...veil}>
      <div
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
        <div className="p-4">{children}</div>
      </div>
    </div>
  );
}
