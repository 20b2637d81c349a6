import type { ReactNode } from "react";
import { cn } from "@/ui";

/** A plain card holding one line: loading, empty or a hint. */
export function ReportCard({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <div className={cn("flex flex-col items-center gap-2 rounded-lg border bg-card p-8 text-center text-sm text-muted-foreground", className)}>
      {children}
    </div>
  );
}

/** Small upper-case muted header label. */
export const HEAD = "text-[11px] font-medium uppercase tracking-wide text-muted-foreground";
/** A table row's pointer highlight and alternate shading. */
export const ROW_LOOK = "odd:bg-transparent even:bg-muted/30 hover:bg-accent/60";
/** The focused row: focus-row background and primary bar (from the style sheet). */
export const FOCUS_LOOK = "row-focus";
