// The quantity box: the amount box's keys and commit, but four decimals. Stock counts such as
// 1.2345 kg must survive leaving the box; the amount box would round them to paise.
import { forwardRef, type KeyboardEvent } from "react";
import { DecimalInput, createDecimalBoxRegistry, groupIndian } from "@/ui";
import { commitFocusedAmount } from "@/vouchers";
import { normaliseQuantity } from "./inventoryForms";

export interface QuantityInputProps {
  /** A four-decimal quantity, or "". */
  value: string;
  /** Receives the normalised quantity whenever the box loses focus (or a save commits it). */
  onChange: (value: string) => void;
  placeholder?: string;
  id?: string;
  className?: string;
  onKeyDown?: (event: KeyboardEvent<HTMLInputElement>) => void;
  "aria-label"?: string;
}

const quantityBoxes = createDecimalBoxRegistry();

/** Commits the text being typed in the focused quantity box; answers whether the focus was in one. */
export function commitFocusedQuantity(): boolean {
  return quantityBoxes.commitFocused();
}

/** Before a save: the amount or quantity still being typed counts as if its box had been left. */
export function commitFocusedNumber(): boolean {
  return commitFocusedAmount() || commitFocusedQuantity();
}

/** A four-decimal quantity with Indian digit grouping, as shown at rest. */
export function formatQuantityBox(value: string): string {
  if (value === "") return "";
  const [whole, fraction = ""] = value.split(".");
  return `${groupIndian(whole)}.${fraction.padEnd(4, "0")}`;
}

export const QuantityInput = forwardRef<HTMLInputElement, QuantityInputProps>(function QuantityInput(
  { value, onChange, placeholder = "0.0000", id, className, onKeyDown, ...rest },
  ref,
) {
  return (
    <DecimalInput
      ref={ref}
      id={id}
      aria-label={rest["aria-label"]}
      data-quantity-input=""
      placeholder={placeholder}
      value={value}
      onChange={onChange}
      normalise={normaliseQuantity}
      format={formatQuantityBox}
      registry={quantityBoxes}
      onKeyDown={onKeyDown}
      className={className}
    />
  );
});
QuantityInput.displayName = "QuantityInput";
