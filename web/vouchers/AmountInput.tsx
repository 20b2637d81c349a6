import { forwardRef, type KeyboardEvent } from "react";
import {
  DecimalInput,
  cn,
  createDecimalBoxRegistry,
  filterDecimalText,
  formatAmount,
  normalizeAmountInput,
  type AmountString,
  type DrCr,
} from "@/ui";

export interface AmountInputProps {
  value: AmountString;
  /** Receives the normalised text whenever the box loses focus. */
  onChange: (value: AmountString) => void;
  drCr?: DrCr;
  /** When given, "+", "-" and Space change the side instead of typing. */
  onDrCrChange?: (side: DrCr) => void;
  placeholder?: string;
  invalid?: boolean;
  onKeyDown?: (event: KeyboardEvent<HTMLInputElement>) => void;
  id?: string;
  className?: string;
  "aria-label"?: string;
}

const amountBoxes = createDecimalBoxRegistry();

/**
 * Commits the text being typed in the focused amount box, as leaving it would.
 * Answers whether the focus was in an amount box.
 */
export function commitFocusedAmount(): boolean {
  return amountBoxes.commitFocused();
}

/** Keeps digits and the first dot of what was typed. */
export const filterAmountText = filterDecimalText;

const formatAtRest = (value: string) => (value === "" ? "" : formatAmount(value));

/** A money amount: grouped while at rest, a plain decimal while typed; the side from the keyboard. */
export const AmountInput = forwardRef<HTMLInputElement, AmountInputProps>(function AmountInput(
  { value, onChange, drCr, onDrCrChange, placeholder = "0.00", invalid, onKeyDown, id, className, ...rest },
  ref,
) {
  const handleKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (onDrCrChange && !event.ctrlKey && !event.altKey && !event.metaKey) {
      const side: DrCr | null =
        event.key === "+" ? "dr" : event.key === "-" ? "cr" : event.key === " " ? (drCr === "dr" ? "cr" : "dr") : null;
      if (side) {
        event.preventDefault();
        onDrCrChange(side);
        return;
      }
    }
    onKeyDown?.(event);
  };

  return (
    <div className={cn("relative w-full", className)}>
      <DecimalInput
        ref={ref}
        id={id}
        aria-label={rest["aria-label"]}
        aria-invalid={invalid ? true : undefined}
        data-amount-input=""
        placeholder={placeholder}
        value={value}
        onChange={onChange}
        normalise={normalizeAmountInput}
        format={formatAtRest}
        registry={amountBoxes}
        onKeyDown={handleKeyDown}
        className={cn(drCr && "pr-9", invalid && "border-destructive focus-visible:ring-destructive")}
      />
      {drCr ? (
        <span
          aria-hidden
          className={cn(
            "pointer-events-none absolute right-1.5 top-1/2 -translate-y-1/2 rounded px-1 text-[10px] font-semibold leading-4",
            drCr === "dr" ? "bg-debit-soft text-debit" : "bg-credit-soft text-credit",
          )}
        >
          {drCr === "dr" ? "Dr" : "Cr"}
        </span>
      ) : null}
    </div>
  );
});
AmountInput.displayName = "AmountInput";
