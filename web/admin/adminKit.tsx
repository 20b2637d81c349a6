// Small pieces the administration screens share: the bordered section, the
// load failure with its "Retry", and a button whose tooltip still shows while it is disabled.
import type { ReactNode } from "react";
import type { LucideIcon } from "lucide-react";
import { Button, cn } from "@/ui";

export function Section({ title, icon: Icon, note, children, className }: { title: string; icon?: LucideIcon; note?: string; children: ReactNode; className?: string }) {
  return (
    <section className={cn("rounded-lg border bg-card p-4 text-card-foreground shadow-sm", className)} aria-label={title}>
      <h2 className="flex items-center gap-2 text-sm font-semibold">
        {Icon ? <Icon className="h-4 w-4 text-muted-foreground" aria-hidden /> : null}
        {title}
      </h2>
      {note ? <p className="mt-0.5 text-xs text-muted-foreground">{note}</p> : null}
      <div className="mt-3">{children}</div>
    </section>
  );
}

/** The read's failure text (destructive) and a "Retry" that reads again. */
export function LoadFailed({ text, onRetry }: { text: string; onRetry: () => void }) {
  return (
    <div role="alert" className="flex items-center gap-3 text-sm text-destructive">
      <span>{text}</span>
      <Button size="inline" variant="secondary" onClick={onRetry}>
        Retry
      </Button>
    </div>
  );
}

/**
 * A disabled button takes no pointer events, so its tooltip sits on a wrapper; the wrapper is
 * what the pointer rests on when the user may not use the button.
 */
export function WithTooltip({ tooltip, children }: { tooltip: string | undefined; children: ReactNode }) {
  if (!tooltip) return <>{children}</>;
  return (
    <span className="inline-flex" title={tooltip}>
      {children}
    </span>
  );
}
