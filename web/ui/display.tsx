import type { ComponentType, HTMLAttributes, ReactNode } from "react";
import { cn } from "./cn";
import { FitFigure } from "./FitFigure";
import { formatAmount, isZeroAmount } from "./money";

/** A posting side. */
export type DrCr = "dr" | "cr";

/** A key cap. */
export function Kbd({ className, ...props }: HTMLAttributes<HTMLElement>) {
  return (
    <kbd
      className={cn(
        "inline-flex items-center rounded border bg-muted px-1 font-mono text-[11px] font-medium text-muted-foreground",
        className,
      )}
      {...props}
    />
  );
}

export interface StatCardProps {
  label: string;
  value?: ReactNode;
  icon?: ComponentType<{ className?: string }>;
  hint?: string;
  onClick?: () => void;
  loading?: boolean;
  className?: string;
}

/** A figure card: label and icon above, the value (or a pulsing placeholder) below, then a hint. */
export function StatCard({ label, value, icon: Icon, hint, onClick, loading = false, className }: StatCardProps) {
  const body = (
    <>
      <div className="flex items-center justify-between gap-2">
        <span className="text-xs font-medium text-muted-foreground">{label}</span>
        {Icon ? <Icon className="h-4 w-4 text-muted-foreground" /> : null}
      </div>
      {loading ? (
        <div data-loading="" className="mt-2 h-[30px] w-28 animate-pulse rounded bg-muted" />
      ) : (
        <FitFigure className="tnum mt-2 font-mono text-2xl font-semibold tracking-tight" minSize={14}>
          {value}
        </FitFigure>
      )}
      {hint ? <div className="mt-1 text-xs text-muted-foreground">{hint}</div> : null}
    </>
  );
  // min-w-0: in a row of cards a long figure shrinks its type instead of widening its card.
  const look = "flex min-h-24 w-full min-w-0 flex-col justify-start rounded-lg border bg-card p-4 text-left shadow-sm";
  if (onClick) {
    return (
      <button
        type="button"
        onClick={onClick}
        className={cn(
          look,
          "cursor-pointer transition-colors hover:border-primary/40 focus-visible:outline-none focus-visible:ring-2 " +
            "focus-visible:ring-ring focus-visible:ring-offset-2 focus-visible:ring-offset-background",
          className,
        )}
      >
        {body}
      </button>
    );
  }
  return <div className={cn(look, className)}>{body}</div>;
}

/** Tone classes for `Badge`: a soft background with the matching strong text. */
export const BADGE_TONES = {
  credit: "bg-credit-soft text-credit",
  debit: "bg-debit-soft text-debit",
  warning: "bg-warning-soft text-warning",
  destructive: "bg-destructive/10 text-destructive",
  info: "bg-info/10 text-info",
  accent: "bg-accent text-accent-foreground",
  muted: "bg-muted text-muted-foreground",
} as const;

export type BadgeTone = keyof typeof BADGE_TONES;

/** A small pill in the secondary colours; callers colour it with one of `BADGE_TONES`. */
export function Badge({ className, ...props }: HTMLAttributes<HTMLSpanElement>) {
  return (
    <span
      className={cn(
        "inline-flex items-center rounded-full border border-transparent bg-secondary px-2 text-[11px] font-medium " +
          "text-secondary-foreground",
        className,
      )}
      {...props}
    />
  );
}

export interface AmountCellProps {
  value: string | number | null | undefined;
  drCr?: DrCr | null;
  total?: boolean;
  showZero?: boolean;
  className?: string;
}

/** An amount in a table: "—" for zero (unless a total or `showZero`), else the figure with its Dr/Cr suffix. */
export function AmountCell({ value, drCr, total = false, showZero = false, className }: AmountCellProps) {
  if (!total && !showZero && isZeroAmount(value)) {
    return <div className={cn("text-center text-muted-foreground", className)}>—</div>;
  }
  return (
    <div
      className={cn(
        "tnum text-right font-mono",
        total ? "text-sm font-semibold" : "text-[13px] leading-[18px]",
        drCr === "dr" && "text-debit",
        drCr === "cr" && "text-credit",
        className,
      )}
    >
      {formatAmount(value)}
      {drCr ? <span className="ml-1 text-[11px]">{drCr === "dr" ? "Dr" : "Cr"}</span> : null}
    </div>
  );
}
