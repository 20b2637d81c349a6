import { forwardRef, useEffect, useState } from "react";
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

/** Whether a date field's value is worth asking for: cleared, or a year of four digits. */
export function isSettledDate(value: string): boolean {
  return value === "" || /^[1-9]\d{3}-\d{2}-\d{2}$/.test(value);
}

interface DateFieldProps {
  value: string;
  onChange: (value: string) => void;
  label: string;
  id?: string;
}

/**
 * A native date field. A year typed digit by digit passes through 0002, 0020 and 0202 on its way
 * to 2026: those are kept in the field but not handed on, so no report is asked for year 2 and
 * the screen's redraw never interrupts the typing.
 */
const DateField = forwardRef<HTMLInputElement, DateFieldProps>(function DateField({ value, onChange, label, id }, ref) {
  const [draft, setDraft] = useState(value);
  useEffect(() => setDraft(value), [value]);
  return (
    <input
      ref={ref}
      id={id}
      type="date"
      aria-label={label}
      value={draft}
      onChange={(event) => {
        const next = event.target.value;
        setDraft(next);
        if (isSettledDate(next)) onChange(next);
      }}
      className={FIELD}
    />
  );
});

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
      <DateField ref={fromRef} id={fromId} label="From date" value={from} onChange={onFromChange} />
      <span className="text-muted-foreground">→</span>
      <DateField label="To date" value={to} onChange={onToChange} />
      <Kbd>F2</Kbd>
    </div>
  );
});

/** One date field ("As on date"). */
export const AsOnField = forwardRef<HTMLInputElement, { value: string; onChange: (value: string) => void; id: string }>(
  function AsOnField({ value, onChange, id }, ref) {
    return <DateField ref={ref} id={id} label="As on date" value={value} onChange={onChange} />;
  },
);
