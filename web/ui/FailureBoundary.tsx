import { Component, type ErrorInfo, type ReactNode } from "react";
import { Button } from "./Button";
import { cn } from "./cn";

export interface FailureBoundaryProps {
  /** What stops when this part fails, for the sentence: "This screen", "This dialog". */
  what: string;
  /** The way out: to the home screen for a screen, closing for a dialog. */
  onBack: () => void;
  /** A change of this value (another route) starts the part afresh. */
  resetKey?: unknown;
  /** Puts the failure into the part's own frame, so a dialog's failure stays a dialog. */
  frame?: (failure: ReactNode) => ReactNode;
  className?: string;
  children: ReactNode;
}

interface FailureState {
  error: unknown;
  failedAt: unknown;
}

const NONE: FailureState = { error: null, failedAt: undefined };

function detail(error: unknown): string {
  return error instanceof Error && error.message ? error.message : String(error);
}

/**
 * Keeps a failing screen or dialog from blanking the whole window: what failed is shown in its
 * place with "Retry" (draw it again) and "Back", the rest of the window goes on working, and the
 * error goes to the console for whoever looks into it. Around a dialog it catches only the
 * dialog's own failure, so the form below it, with what was typed into it, stays as it was.
 */
export class FailureBoundary extends Component<FailureBoundaryProps, FailureState> {
  state: FailureState = NONE;

  static getDerivedStateFromError(error: unknown): Partial<FailureState> {
    return { error: error ?? new Error("Unknown failure") };
  }

  static getDerivedStateFromProps(props: FailureBoundaryProps, state: FailureState): Partial<FailureState> | null {
    if (state.error === null) return state.failedAt === props.resetKey ? null : { failedAt: props.resetKey };
    // Failed on another route than this one: start afresh there.
    return state.failedAt !== props.resetKey ? { ...NONE, failedAt: props.resetKey } : null;
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error(`${this.props.what} failed:`, error, info.componentStack);
  }

  private retry = () => this.setState({ error: null });

  render(): ReactNode {
    const { error } = this.state;
    if (error === null) return this.props.children;
    const failure = (
      <div role="alert" className={cn("flex flex-col gap-3 rounded-lg border border-destructive/40 bg-destructive/5 p-4 text-sm", this.props.className)}>
        <p className="font-medium text-destructive">{`${this.props.what} could not be shown because of an error.`}</p>
        <p className="font-mono text-xs text-muted-foreground">{detail(error)}</p>
        <div className="flex gap-2">
          <Button size="sm" variant="secondary" onClick={this.retry}>
            Retry
          </Button>
          <Button size="sm" variant="ghost" onClick={this.props.onBack}>
            Back
          </Button>
        </div>
      </div>
    );
    return this.props.frame ? this.props.frame(failure) : failure;
  }
}
