import { forwardRef } from "react";
import { Download } from "lucide-react";
import { Button, Kbd } from "@/ui";
import { PeriodFields } from "@/reports";

/** The title of a return with its muted subtitle. */
export function ReturnTitle({ title, subtitle }: { title: string; subtitle: string }) {
  return (
    <span className="flex items-baseline gap-2">
      {title} <span className="text-xs font-normal text-muted-foreground">{subtitle}</span>
    </span>
  );
}

export interface ReturnActionsProps {
  fromId: string;
  from: string;
  to: string;
  onFromChange: (value: string) => void;
  onToChange: (value: string) => void;
  canExport: boolean;
  onExport: () => void;
}

/** The period fields of a return and its "Export JSON" button; the ref is the From date field. */
export const ReturnActions = forwardRef<HTMLInputElement, ReturnActionsProps>(function ReturnActions(
  { fromId, from, to, onFromChange, onToChange, canExport, onExport },
  fromRef,
) {
  return (
    <>
      <PeriodFields ref={fromRef} fromId={fromId} from={from} to={to} onFromChange={onFromChange} onToChange={onToChange} />
      <Button variant="secondary" size="sm" disabled={!canExport} onClick={onExport}>
        <Download className="h-3.5 w-3.5" />
        Export JSON
        <Kbd>Alt+E</Kbd>
      </Button>
    </>
  );
});
