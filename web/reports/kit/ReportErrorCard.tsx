import { LoadError, readFailureText } from "@/ui";

export interface ReportErrorCardProps {
  error: unknown;
  onRetry: () => void;
  /** What the report reads, for the sentence: "the day book". */
  what: string;
  /** The screen's way back, as its Escape. */
  onBack?: () => void;
  className?: string;
}

/** The text a failed read is told by. */
export function errorText(error: unknown): string {
  return readFailureText(error, "the report");
}

/** A failed report read: what went wrong and "Retry", in place of any figures. */
export function ReportErrorCard(props: ReportErrorCardProps) {
  return <LoadError {...props} />;
}
