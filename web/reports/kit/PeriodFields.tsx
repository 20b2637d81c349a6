import { forwardRef } from "react";
import { DateInput, Kbd, cn, type IsoDate } from "@/ui";

export interface PeriodFieldsProps {
  from: string;
  to: string;
  onFromChange: (value: string) => void;
  onToChange: (value: string) => void;
  /** The from field's element id ("tb-from", "pl-from", "ls-from"…). */
  fromId?: string;
  className?: string;
}

/**
 * What a period field hands on for the box's value and text: a whole valid date, or "" for an
 * emptied box; null while a date is half typed, so that no report is asked for it and the
 * figures of the last whole period stay on screen.
 */
export function periodChange(value: IsoDate | "", text: string): string | null {
  if (value !== "" || text === "") return value;
  return null;
}

interface DateFieldProps {
  value: string;
  onChange: (value: string) => void;
  label: string;
  id?: string;
}

const DateField = forwardRef<HTMLInputElement, DateFieldProps>(function DateField({ value, onChange, label, id }, ref) {
  return (
    <DateInput
      ref={ref}
      id={id}
      aria-label={label}
      className="w-32 text-xs"
      value={value as IsoDate | ""}
      onChange={(next, text) => {
        const handed = periodChange(next, text);
        if (handed !== null) onChange(handed);
      }}
    />
  );
});

/**
 * "From date" → "To date" F2: the period of a report, as DD-MM-YYYY boxes. The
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
