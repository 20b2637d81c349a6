import { useEffect, useState } from "react";
import { Layers, X } from "lucide-react";
import {
  Button,
  Dialog,
  DialogContent,
  DialogFooter,
  DialogHeading,
  FieldLabel,
  Select,
  cn,
  compareAmounts,
  formatAmount,
  type AmountString,
} from "@/ui";
import { AmountInput } from "./AmountInput";
import {
  MAX_SPLIT_ROWS,
  applyAllocation,
  sumAllocations,
  type AllocationMode,
  type CostAllocation,
  type CostCentre,
  type CostCentreAssignment,
} from "./allocation";

export interface CostCentreAllocationDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  entryAmount: AmountString;
  centres: ReadonlyArray<CostCentre>;
  value: CostCentreAssignment;
  onApply: (assignment: CostCentreAssignment) => void;
}

/** Charges one voucher line wholly to one cost centre or splits it across several. */
export function CostCentreAllocationDialog({
  open,
  onOpenChange,
  entryAmount,
  centres,
  value,
  onApply,
}: CostCentreAllocationDialogProps) {
  const [mode, setMode] = useState<AllocationMode>("single");
  const [centreId, setCentreId] = useState("");
  const [rows, setRows] = useState<CostAllocation[]>([]);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (!open) return;
    const split = value.costAllocations;
    if (split && split.length > 0) {
      setMode("split");
      setRows(split.map((part) => ({ ...part })));
      setCentreId("");
    } else {
      setMode("single");
      setCentreId(value.costCentreId ?? "");
      setRows([{ costCentreId: "", amount: entryAmount }]);
    }
    setError(null);
  }, [open, value, entryAmount]);

  const apply = () => {
    setError(null);
    const outcome = applyAllocation(mode, centreId, rows, entryAmount);
    if (!outcome.ok) {
      setError(outcome.error);
      return;
    }
    onApply(outcome.assignment);
    onOpenChange(false);
  };

  const changeRow = (index: number, patch: Partial<CostAllocation>) =>
    setRows((list) => list.map((row, i) => (i === index ? { ...row, ...patch } : row)));

  const sum = sumAllocations(rows);
  const matches = compareAmounts(sum, entryAmount) === 0;

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent aria-labelledby="allocation-title" className="max-w-xl">
        <DialogHeading
          titleId="allocation-title"
          titleClassName="flex items-center gap-2"
          title={
            <>
              <Layers aria-hidden className="h-4 w-4" />
              Allocate to cost centres
            </>
          }
          description={`Assign this entry of ${formatAmount(entryAmount)} wholly to one centre or split it across several.`}
        />
        <div className="flex gap-2">
          <Button size="sm" variant={mode === "single" ? "default" : "secondary"} onClick={() => setMode("single")}>
            One centre
          </Button>
          <Button size="sm" variant={mode === "split" ? "default" : "secondary"} onClick={() => setMode("split")}>
            Split
          </Button>
        </div>
        {mode === "single" ? (
          <div>
            <FieldLabel htmlFor="allocation-centre">Cost centre</FieldLabel>
            <Select id="allocation-centre" value={centreId} onValueChange={setCentreId} autoFocus>
              <option value="">Select cost centre</option>
              {centres.map((c) => (
                <option key={c.id} value={c.id}>
                  {c.name}
                </option>
              ))}
            </Select>
          </div>
        ) : (
          <div className="flex flex-col gap-2">
            {rows.map((row, index) => (
              <div key={index} className="grid grid-cols-[minmax(0,1fr)_10rem_2rem] items-center gap-2" data-split-row="">
                <Select
                  aria-label={`Cost centre ${index + 1}`}
                  value={row.costCentreId}
                  onValueChange={(costCentreId) => changeRow(index, { costCentreId })}
                >
                  <option value="">Cost centre</option>
                  {centres.map((c) => (
                    <option key={c.id} value={c.id}>
                      {c.name}
                    </option>
                  ))}
                </Select>
                <AmountInput
                  aria-label={`Amount ${index + 1}`}
                  value={row.amount}
                  onChange={(amount) => changeRow(index, { amount })}
                />
                <Button
                  size="icon"
                  variant="ghost"
                  aria-label="Remove allocation"
                  title="Remove allocation"
                  disabled={rows.length <= 1}
                  onClick={() => setRows((list) => list.filter((_, i) => i !== index))}
                >
                  <X className="h-4 w-4" />
                </Button>
              </div>
            ))}
            <div className="flex items-center justify-between">
              <Button
                size="sm"
                variant="secondary"
                disabled={rows.length >= MAX_SPLIT_ROWS}
                onClick={() => setRows((list) => [...list, { costCentreId: "", amount: "" }])}
              >
                Add centre
              </Button>
              <span
                data-split-sum=""
                className={cn("tnum font-mono text-sm", matches ? "text-credit" : "text-destructive")}
              >
                {formatAmount(sum)} / {formatAmount(entryAmount)}
              </span>
            </div>
          </div>
        )}
        {error ? (
          <p role="alert" className="text-sm text-destructive">
            {error}
          </p>
        ) : null}
        <DialogFooter className="justify-between">
          <Button
            variant="ghost"
            onClick={() => {
              onApply({ costCentreId: null, costAllocations: null });
              onOpenChange(false);
            }}
          >
            Clear allocation
          </Button>
          <div className="flex gap-2">
            <Button variant="secondary" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button onClick={apply}>Apply</Button>
          </div>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
