import type { ComponentType, KeyboardEvent, ReactNode } from "react";
import { Search } from "lucide-react";
import { cn } from "@/ui";

export interface ReportGridProps {
  /** The accessible name ("Day book", "Cost centres"). */
  label: string;
  role?: "grid" | "treegrid";
  onKeyDown: (event: KeyboardEvent<HTMLDivElement>) => void;
  /** The header row's columns and padding. */
  headClassName: string;
  head: ReactNode;
  children: ReactNode;
}

/** A report table that takes the keyboard focus itself: the bordered card and its header row. */
export function ReportGrid({ label, role = "grid", onKeyDown, headClassName, head, children }: ReportGridProps) {
  return (
    <div
      role={role}
      aria-label={label}
      tabIndex={0}
      data-first-key=""
      onKeyDown={onKeyDown}
      className="overflow-hidden rounded-lg border bg-card text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
    >
      <div role="row" className={cn("grid h-8 items-center border-b bg-muted/40", headClassName)}>
        {head}
      </div>
      {children}
    </div>
  );
}

export interface ReportSearchProps {
  label: string;
  placeholder: string;
  value: string;
  onChange: (value: string) => void;
  /** The box's width ("w-56"). */
  className?: string;
}

/** A report's search box with its icon; the text is handed on as typed. */
export function ReportSearch({ label, placeholder, value, onChange, className = "w-56" }: ReportSearchProps) {
  return (
    <label className="relative flex items-center">
      <Search className="pointer-events-none absolute left-2 h-3.5 w-3.5 text-muted-foreground" />
      <input
        type="text"
        aria-label={label}
        placeholder={placeholder}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        className={cn(
          "h-8 rounded-md border border-input bg-background pl-7 pr-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
          className,
        )}
      />
    </label>
  );
}

/** A report's title: its icon in the primary colour before the name. */
export function ReportTitle({ icon: Icon, children }: { icon: ComponentType<{ className?: string }>; children: ReactNode }) {
  const mark = <Icon className="h-5 w-5 text-primary" />;
  return (
    <h1 className="flex items-center gap-2 text-lg font-semibold">
      {mark}
      {children}
    </h1>
  );
}
