import { forwardRef } from "react";
import { Kbd, cn } from "@/ui";

export interface PeriodFieldsProps {
  from: string;
  to: string;
  onFromChange: (value: string) => void;
  onToChange: (value: string) => void;
  /** The from field's element id ("tb-from", "pl-from", "ls-from"…). */
  fromId?: string;
  className?: string;
}

const FIELD =
  "h-8 rounded-md border border-input bg-background px-2 font-mono text-xs tnum focus-visible:outline-none " +
  "focus-visible:ring-2 focus-visible:ring-ring";

/**
 * "From date" → "To date" F2: the period of a report, as native date fields. The
 * ref is the from field, which F2 focuses.
 */
export const PeriodFields = forwardRef<HTMLInputElement, PeriodFieldsProps>(function PeriodFields(
  { from, to, onFromChange, onToChange, fromId, className },
  fromRef,
) {
  return (
    <div className={cn("flex items-center gap-1.5 text-sm", className)}>
      <input
        ref={fromRef}
        id={fromId}
        type="date"
        aria-label="From date"
        value={from}
        onChange={(event) => onFromChange(event.target.value)}
        className={FIELD}
      />
      <span className="text-muted-foreground">→</span>
      <input
        type="date"
        aria-label="To date"
        value={to}
        onChange={(event) => onToChange(event.target.value)}
        className={FIELD}
      />
      <Kbd>F2</Kbd>
    </div>
  );
});

/** One date field ("As on date") with its F2 key cap. */
export const AsOnField = forwardRef<HTMLInputElement, { value: string; onChange: (value: string) => void; id: string }>(
  function AsOnField({ value, onChange, id }, ref) {
    return (
      <input
        ref={ref}
        id={id}
        type="date"
        aria-label="As on date"
        value={value}
        onChange={(event) => onChange(event.target.value)}
        className={FIELD}
      />
    );
  },
);
