import type { KeyboardEvent } from "react";
import { cn, type DrCr } from "@/ui";

export interface DrCrToggleProps {
  value: DrCr;
  onChange: (side: DrCr) => void;
  size?: "md" | "sm";
  disabled?: boolean;
  id?: string;
}

/** The side of a balance: one tab stop; ArrowLeft or d for Dr, ArrowRight or c for Cr, Space flips. */
export function DrCrToggle({ value, onChange, size = "md", disabled = false, id }: DrCrToggleProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (disabled || event.ctrlKey || event.altKey || event.metaKey) return;
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    const side: DrCr | null =
      key === "ArrowLeft" || key === "d" ? "dr" : key === "ArrowRight" || key === "c" ? "cr" : key === " " ? (value === "dr" ? "cr" : "dr") : null;
    if (!side) return;
    event.preventDefault();
    onChange(side);
  };
  const button = (side: DrCr, label: string) => {
    const selected = value === side;
    return (
      <button
        type="button"
        role="radio"
        aria-checked={selected}
        tabIndex={-1}
        onClick={disabled ? undefined : () => onChange(side)}
        className={cn(
          "rounded-full font-medium transition-colors",
          size === "sm" ? "h-6 w-8 text-xs" : "h-7 w-10 text-sm",
          selected
            ? side === "dr"
              ? "bg-debit-soft text-debit"
              : "bg-credit-soft text-credit"
            : "bg-secondary text-muted-foreground",
        )}
      >
        {label}
      </button>
    );
  };
  return (
    <div
      id={id}
      role="radiogroup"
      aria-label="Debit or credit"
      aria-disabled={disabled || undefined}
      tabIndex={disabled ? -1 : 0}
      onKeyDown={onKeyDown}
      className={cn(
        "inline-flex shrink-0 items-center gap-0.5 rounded-full border p-0.5 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        disabled && "pointer-events-none opacity-50",
      )}
    >
      {button("dr", "Dr")}
      {button("cr", "Cr")}
    </div>
  );
}
