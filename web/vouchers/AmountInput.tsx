import {
  forwardRef,
  useCallback,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
} from "react";
import { cn, formatAmount, normalizeAmountInput, type AmountString, type DrCr } from "@/ui";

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

// The commit of each mounted amount box, by its element, so that a save can first
// hand over the amount still being typed in the focused box.
const commits = new WeakMap<HTMLInputElement, () => void>();

/**
 * Commits the text being typed in the focused amount box, as leaving it would.
 * Answers whether the focus was in an amount box.
 */
export function commitFocusedAmount(): boolean {
  const active = typeof document === "undefined" ? null : document.activeElement;
  if (!(active instanceof HTMLInputElement)) return false;
  const commit = commits.get(active);
  if (!commit) return false;
  commit();
  return true;
}

/** Keeps digits and the first dot of what was typed. */
export function filterAmountText(text: string): string {
  const digitsAndDots = text.replace(/[^0-9.]/g, "");
  const firstDot = digitsAndDots.indexOf(".");
  if (firstDot < 0) return digitsAndDots;
  return digitsAndDots.slice(0, firstDot + 1) + digitsAndDots.slice(firstDot + 1).replace(/\./g, "");
}

/** A money amount: grouped while at rest, a plain decimal while typed; the side from the keyboard. */
export const AmountInput = forwardRef<HTMLInputElement, AmountInputProps>(function AmountInput(
  { value, onChange, drCr, onDrCrChange, placeholder = "0.00", invalid, onKeyDown, id, className, ...rest },
  ref,
) {
  const [focused, setFocused] = useState(false);
  const [typedText, setTypedText] = useState(value);
  const typedRef = useRef(value);
  const inputRef = useRef<HTMLInputElement>(null);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  useImperativeHandle(ref, () => inputRef.current as HTMLInputElement);

  // While at rest, a new value from the parent replaces the typed text.
  if (!focused && typedText !== value) {
    setTypedText(value);
    typedRef.current = value;
  }

  const commit = useCallback(() => onChangeRef.current(normalizeAmountInput(typedRef.current)), []);

  useEffect(() => {
    const element = inputRef.current;
    if (!element) return;
    commits.set(element, commit);
    return () => {
      commits.delete(element);
    };
  }, [commit]);

  // On focus the plain decimal replaces the grouped figure; select it so that typing replaces it.
  useLayoutEffect(() => {
    if (focused) inputRef.current?.select();
  }, [focused]);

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
      <input
        ref={inputRef}
        id={id}
        type="text"
        inputMode="decimal"
        autoComplete="off"
        aria-label={rest["aria-label"]}
        aria-invalid={invalid ? true : undefined}
        data-amount-input=""
        placeholder={placeholder}
        value={focused ? typedText : value === "" ? "" : formatAmount(value)}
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
        onKeyDown={handleKeyDown}
        className={cn(
          "tnum h-8 w-full rounded-md border border-input bg-card px-2 text-right font-mono text-[13px] text-foreground " +
            "placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
          drCr && "pr-9",
          invalid && "border-destructive focus-visible:ring-destructive",
        )}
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
