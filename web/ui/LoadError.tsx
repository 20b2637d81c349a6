import { ErrorCodes, isApiError } from "@/api/http";
import { Button } from "./Button";
import { cn } from "./cn";

/** The server's own words, unless it said nothing beyond the status line the request layer made up. */
function serverMessage(error: unknown): string | null {
  if (!isApiError(error)) return null;
  if (error.message === "" || /^Request failed with status \d+$/.test(error.message)) return null;
  return error.message;
}

/**
 * What a failed read tells the user: `what` names the thing that was being read ("the day book").
 * An unreadable answer, a refusal and no answer are each said as what they are; the server's own
 * message is kept where it sent one.
 */
export function readFailureText(error: unknown, what: string): string {
  if (isApiError(error)) {
    if (error.code === ErrorCodes.unreadableAnswer || error.status === 0) return error.message;
    if (error.status === 403) return serverMessage(error) ?? `You do not have permission to view ${what}.`;
    const said = serverMessage(error);
    return said ? `Could not load ${what}. ${said}` : `Could not load ${what}.`;
  }
  return `Could not load ${what}.`;
}

export interface LoadErrorProps {
  error: unknown;
  /** What was being read, for the sentence: "the trial balance", "the members". */
  what: string;
  onRetry: () => void;
  /** The screen's own way back (what its Escape does); no Back button without it. */
  onBack?: () => void;
  className?: string;
}

/** A read that failed with nothing to show: what happened, "Retry", and the way back. Never an empty list. */
export function LoadError({ error, what, onRetry, onBack, className }: LoadErrorProps) {
  return (
    <div
      role="alert"
      className={cn("flex flex-wrap items-center gap-2 rounded-lg border border-destructive/40 bg-destructive/5 p-4 text-sm text-destructive", className)}
    >
      <span className="font-medium">{readFailureText(error, what)}</span>
      <Button variant="secondary" size="sm" onClick={onRetry}>
        Retry
      </Button>
      {onBack ? (
        <Button variant="ghost" size="sm" onClick={onBack}>
          Back
        </Button>
      ) : null}
    </div>
  );
}
