// The quantity box: the amount box's keys and commit, but four decimals. Stock counts such as
// 1.2345 kg must survive leaving the box; the amount box would round them to paise.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { cn, groupIndian } from "@/ui";
import { commitFocusedAmount, filterAmountText } from "@/vouchers";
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

const commits = new WeakMap<HTMLInputElement, () => void>();

/** Commits the text being typed in the focused quantity box; answers whether the focus was in one. */
export function commitFocusedQuantity(): boolean {
  const active = typeof document === "undefined" ? null : document.activeElement;
  if (!(active instanceof HTMLInputElement)) return false;
  const commit = commits.get(active);
  if (!commit) return false;
  commit();
  return true;
}

/** Before a save: the amount or quantity still being typed counts as if its box had been left. */
export function commitFocusedNumber(): boolean {
  return commitFocusedAmount() || commitFocusedQuantity();
}

/** A four-decimal quantity with Indian digit grouping, as shown at rest. */
export function formatQuantity(value: string): string {
  if (value === "") return "";
  const [whole, fraction = ""] = value.split(".");
  return `${groupIndian(whole)}.${fraction.padEnd(4, "0")}`;
}

export const QuantityInput = forwardRef<HTMLInputElement, QuantityInputProps>(function QuantityInput(
  { value, onChange, placeholder = "0.0000", id, className, onKeyDown, ...rest },
  ref,
) {
  const [focused, setFocused] = useState(false);
  const [typedText, setTypedText] = useState(value);
  const typedRef = useRef(value);
  const inputRef = useRef<HTMLInputElement>(null);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  useImperativeHandle(ref, () => inputRef.current as HTMLInputElement);

  if (!focused && typedText !== value) {
    setTypedText(value);
    typedRef.current = value;
  }

  const commit = useCallback(() => onChangeRef.current(normaliseQuantity(typedRef.current)), []);

  useEffect(() => {
    const element = inputRef.current;
    if (!element) return;
    commits.set(element, commit);
    return () => {
      commits.delete(element);
    };
  }, [commit]);

  useLayoutEffect(() => {
    if (focused) inputRef.current?.select();
  }, [focused]);

  return (
    <input
      ref={inputRef}
      id={id}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      aria-label={rest["aria-label"]}
      data-quantity-input=""
      placeholder={placeholder}
      value={focused ? typedText : formatQuantity(value)}
      onFocus={() => {
        typedRef.current = value;
        setTypedText(value);
        setFocused(true);
      }}
      onBlur={() => {
        setFocused(false);
        commit();
      }}
      onChange={(event) => {
        const text = filterAmountText(event.target.value);
        typedRef.current = text;
        setTypedText(text);
      }}
      onKeyDown={onKeyDown}
      className={cn(
        "tnum h-8 w-full rounded-md border border-input bg-card px-2 text-right font-mono text-[13px] text-foreground " +
          "placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        className,
      )}
    />
  );
});
QuantityInput.displayName = "QuantityInput";
