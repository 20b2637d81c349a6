import { isApiError } from "@/api";
import { Button, cn } from "@/ui";

export interface ReportErrorCardProps {
  error: unknown;
  onRetry: () => void;
  /** The screen's own sentence; the error's text follows it. */
  text?: string;
  className?: string;
}

/** The text a failed read is told by: the server's message, else the error's own. */
export function errorText(error: unknown): string {
  if (isApiError(error)) return error.message;
  if (error instanceof Error && error.message) return error.message;
  return "Could not load the report.";
}

/** A failed report read: what went wrong and "Retry", in place of any figures. */
export function ReportErrorCard({ error, onRetry, text, className }: ReportErrorCardProps) {
  const detail = errorText(error);
  return (
    <div role="alert" className={cn("rounded-lg border border-destructive/40 bg-destructive/5 p-4 text-sm text-destructive", className)}>
      <div className="flex flex-wrap items-center gap-2">
        <span className="font-medium">{text ?? detail}</span>{" "}
        <Button variant="secondary" size="sm" onClick={onRetry}>
          Retry
        </Button>
      </div>
      {text && detail !== text ? <div className="mt-1 text-xs">{detail}</div> : null}
    </div>
  );
}
