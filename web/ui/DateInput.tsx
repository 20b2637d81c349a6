import { forwardRef, useImperativeHandle, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { Calendar } from "lucide-react";
import { cn } from "./cn";
import { formatDate, type IsoDate } from "./dates";
import { Input } from "./form";

export const DATE_TEXTS = {
  placeholder: "DD-MM-YYYY",
  invalid: "Enter a valid date as DD-MM-YYYY.",
} as const;

/** The digits typed so far shown as DD-MM-YYYY, the hyphens put in as the day and month fill up. */
function maskDigits(digits: string): string {
  if (digits.length <= 2) return digits;
  if (digits.length <= 4) return `${digits.slice(0, 2)}-${digits.slice(2)}`;
  return `${digits.slice(0, 2)}-${digits.slice(2, 4)}-${digits.slice(4, 8)}`;
}

/** A typed DD-MM-YYYY (hyphens, slashes or dots, or eight bare digits) as an IsoDate; null unless a real calendar date. */
export function parseDateText(text: string): IsoDate | null {
  const trimmed = text.trim();
  const parts = /^(\d{1,2})[-/.](\d{1,2})[-/.](\d{4})$/.exec(trimmed) ?? /^(\d{2})(\d{2})(\d{4})$/.exec(trimmed);
  if (!parts) return null;
  const day = Number(parts[1]);
  const month = Number(parts[2]);
  const year = Number(parts[3]);
  if (year < 1900 || month < 1 || month > 12 || day < 1) return null;
  const daysInMonth = new Date(year, month, 0).getDate();
  if (day > daysInMonth) return null;
  return `${year}-${String(month).padStart(2, "0")}-${String(day).padStart(2, "0")}`;
}

export interface DateInputProps {
  /** The date, or "" while the box holds no valid date. */
  value: IsoDate | "";
  /**
   * Every change the user makes: the date once the text is a whole valid date, else "";
   * `text` tells an emptied box ("") from a date still being typed.
   */
  onChange: (value: IsoDate | "", text: string) => void;
  /** Enter in the box (the screen moves on to its next field); without it Enter does what it does in a form. */
  onEnter?: () => void;
  id?: string;
  className?: string;
  invalid?: boolean;
  disabled?: boolean;
  "aria-label"?: string;
}

export interface DateInputHandle {
  focus: () => void;
}

/**
 * A date typed as DD-MM-YYYY: digits fill the day, the month and the year in that
 * order, the hyphens come by themselves. The value is the IsoDate once the text is
 * a real calendar date, "" otherwise (the screen refuses to save it). Entering the
 * box selects its text, so typing replaces the date.
 */
export const DateInput = forwardRef<HTMLInputElement, DateInputProps>(function DateInput(
  { value, onChange, onEnter, id, className, invalid, disabled, ...rest },
  ref,
) {
  const [text, setText] = useState(() => (value ? formatDate(value) : ""));
  // Whether the user has typed since the box took the focus.
  const [typing, setTyping] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  useImperativeHandle(ref, () => inputRef.current as HTMLInputElement, []);
  // A value given from outside (a reset, a loaded record, a report's answer) replaces the text,
  // but never while the user is typing: an answer arriving between two digits must not put
  // another date under the fingers. Leaving the box shows it then (see onBlur).
  const [given, setGiven] = useState(value);
  if (given !== value) {
    setGiven(value);
    if (!typing && (parseDateText(text) ?? "") !== value) setText(value ? formatDate(value) : "");
  }

  // A date given while the box has the focus and nothing is typed yet (a report's first answer
  // landing between F2 and the first digit) stays selected like the date the box was entered
  // with, so the digits typed next replace it rather than being dropped after a whole date.
  useLayoutEffect(() => {
    const input = inputRef.current;
    if (input && !typing && input.ownerDocument.activeElement === input) input.select();
  }, [text, typing]);

  const change = (next: string) => {
    let digits = next.replace(/\D/g, "").slice(0, 8);
    // Backspace over a hyphen the box put in takes the digit before it.
    if (next.length < text.length && digits === text.replace(/\D/g, "")) digits = digits.slice(0, -1);
    // A separator typed after a lone digit of the day or the month closes that part: "1-6-2026"
    // is 01-06-2026, not the digits 1, 6, 2… run together into another date.
    const typed = next.length === text.length + 1 && next.startsWith(text) ? next.slice(-1) : "";
    if (/[-/.]/.test(typed) && (digits.length === 1 || digits.length === 3)) digits = `${digits.slice(0, -1)}0${digits.slice(-1)}`;
    const masked = maskDigits(digits);
    // A key that leaves the text as it was (a ninth digit, a letter) changes nothing.
    if (masked === text) return;
    // Nor does a letter or a separator typed over the selected date, which would otherwise empty
    // the box (and a period with it). The date stays selected, once the input shows it again,
    // so the digits typed next still replace it.
    if (digits === "" && next !== "") {
      const input = inputRef.current;
      queueMicrotask(() => input?.select());
      return;
    }
    setText(masked);
    setTyping(true);
    onChange(parseDateText(masked) ?? "", masked);
  };

  const onBlur = () => {
    setTyping(false);
    // Left holding other than the date in force (a screen that takes only whole dates kept the
    // last one), the box shows that date. A half-typed date the screen took as "" stays, marked,
    // for the user to mend.
    if ((parseDateText(text) ?? "") !== value && (value !== "" || text === "")) setText(value ? formatDate(value) : "");
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // F2 takes the user to a date to type it afresh. In the box already, the screen's focusing
    // selects nothing, and the digits typed next would run on after the date or be dropped.
    if (event.key === "F2" && !event.shiftKey && !event.ctrlKey && !event.altKey) event.currentTarget.select();
    // Without an Enter of its own the key keeps its default, so Enter in a form's date submits it.
    if (onEnter && event.key === "Enter" && !event.shiftKey && !event.ctrlKey && !event.altKey) {
      event.preventDefault();
      onEnter();
    }
  };

  const bad = invalid || (text !== "" && parseDateText(text) === null);
  return (
    <span className={cn("relative inline-flex items-center", className)}>
      <Input
        ref={inputRef}
        id={id}
        aria-label={rest["aria-label"]}
        aria-invalid={bad ? true : undefined}
        inputMode="numeric"
        autoComplete="off"
        placeholder={DATE_TEXTS.placeholder}
        disabled={disabled}
        value={text}
        onFocus={(event) => event.currentTarget.select()}
        onChange={(event) => change(event.target.value)}
        onBlur={onBlur}
        onKeyDown={onKeyDown}
        className={cn("h-8 pr-7 font-mono tnum", bad && "border-destructive")}
      />
      <Calendar aria-hidden className="pointer-events-none absolute right-2 h-3.5 w-3.5 text-muted-foreground" />
    </span>
  );
});
