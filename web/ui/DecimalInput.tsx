// The core of the number boxes (amounts, quantities): a plain decimal while typed, a formatted
// figure at rest, the typed text handed over on leaving the box. Each kind of box brings its own
// rules: how the typed text is normalised and how a value is shown.
import {
  forwardRef,
  useCallback,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useRef,
  useState,
  type InputHTMLAttributes,
} from "react";
import { cn } from "./cn";

/** Keeps digits and the first dot of what was typed. */
export function filterDecimalText(text: string): string {
  const digitsAndDots = text.replace(/[^0-9.]/g, "");
  const firstDot = digitsAndDots.indexOf(".");
  if (firstDot < 0) return digitsAndDots;
  return digitsAndDots.slice(0, firstDot + 1) + digitsAndDots.slice(firstDot + 1).replace(/\./g, "");
}

/**
 * The commit of each mounted box of one kind, by its element, so that a save can first hand
 * over the figure still being typed in the focused box. Each kind keeps its own registry: a
 * save that commits amounts leaves a focused quantity box alone.
 */
export interface DecimalBoxRegistry {
  /** Commits the text being typed in the focused box of this kind; answers whether the focus was in one. */
  commitFocused: () => boolean;
  add: (element: HTMLInputElement, commit: () => void) => void;
  remove: (element: HTMLInputElement) => void;
}

export function createDecimalBoxRegistry(): DecimalBoxRegistry {
  const commits = new WeakMap<HTMLInputElement, () => void>();
  return {
    commitFocused: () => {
      const active = typeof document === "undefined" ? null : document.activeElement;
      if (!(active instanceof HTMLInputElement)) return false;
      const commit = commits.get(active);
      if (!commit) return false;
      commit();
      return true;
    },
    add: (element, commit) => {
      commits.set(element, commit);
    },
    remove: (element) => {
      commits.delete(element);
    },
  };
}

type BoxAttributes = Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange" | "onFocus" | "onBlur" | "type" | "inputMode" | "autoComplete">;

export interface DecimalInputProps extends BoxAttributes {
  value: string;
  /** Receives the normalised text whenever the box loses focus (or a save commits it). */
  onChange: (value: string) => void;
  /** The text as typed, turned into the value handed over. */
  normalise: (typed: string) => string;
  /** A value as shown while the box is at rest. */
  format: (value: string) => string;
  registry: DecimalBoxRegistry;
}

export const DecimalInput = forwardRef<HTMLInputElement, DecimalInputProps>(function DecimalInput(
  { value, onChange, normalise, format, registry, className, ...rest },
  ref,
) {
  const [focused, setFocused] = useState(false);
  const [typedText, setTypedText] = useState(value);
  const typedRef = useRef(value);
  const inputRef = useRef<HTMLInputElement>(null);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  const normaliseRef = useRef(normalise);
  normaliseRef.current = normalise;
  useImperativeHandle(ref, () => inputRef.current as HTMLInputElement);

  // While at rest, a new value from the parent replaces the typed text.
  if (!focused && typedText !== value) {
    setTypedText(value);
    typedRef.current = value;
  }

  const commit = useCallback(() => onChangeRef.current(normaliseRef.current(typedRef.current)), []);

  useEffect(() => {
    const element = inputRef.current;
    if (!element) return;
    registry.add(element, commit);
    return () => registry.remove(element);
  }, [registry, commit]);

  // On focus the plain decimal replaces the formatted figure; select it so that typing replaces it.
  useLayoutEffect(() => {
    if (focused) inputRef.current?.select();
  }, [focused]);

  return (
    <input
      {...rest}
      ref={inputRef}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      value={focused ? typedText : format(value)}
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
        const text = filterDecimalText(event.target.value);
        typedRef.current = text;
        setTypedText(text);
      }}
      className={cn(
        "tnum h-8 w-full rounded-md border border-input bg-card px-2 text-right font-mono text-[13px] text-foreground " +
          "placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        className,
      )}
    />
  );
});
DecimalInput.displayName = "DecimalInput";
