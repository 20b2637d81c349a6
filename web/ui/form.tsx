import {
  forwardRef,
  type ChangeEvent,
  type InputHTMLAttributes,
  type LabelHTMLAttributes,
  type SelectHTMLAttributes,
  type TextareaHTMLAttributes,
} from "react";
import { ChevronDown } from "lucide-react";
import { cn } from "./cn";

const FIELD_BASE =
  "w-full rounded-md border border-input bg-card px-3 text-sm text-foreground " +
  "placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring " +
  "focus-visible:ring-offset-2 focus-visible:ring-offset-background disabled:cursor-not-allowed disabled:opacity-50";

export type InputProps = InputHTMLAttributes<HTMLInputElement>;

/** A native text input; read-only fields look muted so they differ from editable ones. */
export const Input = forwardRef<HTMLInputElement, InputProps>(function Input({ className, ...props }, ref) {
  return (
    <input
      ref={ref}
      className={cn(FIELD_BASE, "h-9 read-only:bg-muted read-only:text-muted-foreground", className)}
      {...props}
    />
  );
});

export interface FieldLabelProps extends LabelHTMLAttributes<HTMLLabelElement> {
  required?: boolean;
}

/** A label shown above its field; `required` adds a red asterisk. */
export function FieldLabel({ required, className, children, ...props }: FieldLabelProps) {
  return (
    <label className={cn("mb-1 block text-xs font-medium text-muted-foreground", className)} {...props}>
      {children}
      {required ? (
        <span aria-hidden className="ml-0.5 text-debit">
          *
        </span>
      ) : null}
    </label>
  );
}

export interface CheckboxProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "type" | "onChange"> {
  onCheckedChange?: (checked: boolean) => void;
  onChange?: (event: ChangeEvent<HTMLInputElement>) => void;
}

/** A native check box; `onCheckedChange` receives the new state. */
export const Checkbox = forwardRef<HTMLInputElement, CheckboxProps>(function Checkbox(
  { className, onCheckedChange, onChange, ...props },
  ref,
) {
  return (
    <input
      ref={ref}
      type="checkbox"
      className={cn(
        "h-4 w-4 shrink-0 cursor-pointer rounded-sm accent-primary focus-visible:outline-none focus-visible:ring-2 " +
          "focus-visible:ring-ring focus-visible:ring-offset-2 focus-visible:ring-offset-background " +
          "disabled:cursor-not-allowed disabled:opacity-50",
        className,
      )}
      onChange={(event) => {
        onChange?.(event);
        onCheckedChange?.(event.target.checked);
      }}
      {...props}
    />
  );
});

export interface SelectProps extends Omit<SelectHTMLAttributes<HTMLSelectElement>, "onChange"> {
  onValueChange?: (value: string) => void;
  onChange?: (event: ChangeEvent<HTMLSelectElement>) => void;
}

/** A native select with its own arrow hidden and a chevron drawn at its right edge. */
export const Select = forwardRef<HTMLSelectElement, SelectProps>(function Select(
  { className, onValueChange, onChange, children, ...props },
  ref,
) {
  return (
    // Block-level, so it fills a form's column; in a row of controls it takes the select's own width
    // instead of a whole line (a full-width wrapper there pushed each select onto a line of its own).
    <div className="flex min-w-0 items-center">
      <select
        ref={ref}
        className={cn(FIELD_BASE, "h-9 cursor-pointer appearance-none pl-3 pr-8", className)}
        onChange={(event) => {
          onChange?.(event);
          onValueChange?.(event.target.value);
        }}
        {...props}
      >
        {children}
      </select>
      {/* A zero-width anchor right after the select keeps the chevron at its edge whatever its width. */}
      <span aria-hidden className="pointer-events-none relative h-4 w-0 shrink-0">
        <ChevronDown className="absolute right-2.5 top-0 h-4 w-4 text-muted-foreground" />
      </span>
    </div>
  );
});

export type TextareaProps = TextareaHTMLAttributes<HTMLTextAreaElement>;

/** A native multi-line text box, resizable only vertically. */
export const Textarea = forwardRef<HTMLTextAreaElement, TextareaProps>(function Textarea({ className, ...props }, ref) {
  return (
    <textarea
      ref={ref}
      className={cn(FIELD_BASE, "min-h-[72px] resize-y py-2 read-only:bg-muted read-only:text-muted-foreground", className)}
      {...props}
    />
  );
});
