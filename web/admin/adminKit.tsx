// Small pieces the administration screens share: the bordered section, the
// load failure with its "Retry", and a button whose tooltip still shows while it is disabled.
import type { ReactNode } from "react";
import type { LucideIcon } from "lucide-react";
import { useNavigate } from "react-router-dom";
import { LoadError, cn } from "@/ui";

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

/** A read that failed: the kit's shared error panel, what happened and "Retry". */
export function LoadFailed({ error, what, onRetry }: { error: unknown; what: string; onRetry: () => void }) {
  const navigate = useNavigate();
  return <LoadError error={error} what={what} onRetry={onRetry} onBack={() => navigate("/app")} />;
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
