import { FitFigure, cn, formatAmount, formatQuantity, isZeroAmount } from "@/ui";

/** The valuation switch: the empty value sends nothing and leaves the method to the server. */
export const VALUATION_OPTIONS = [
  { value: "", label: "Default" },
  { value: "fifo", label: "FIFO" },
  { value: "weighted_avg", label: "Avg" },
] as const;

/** A value cell's text: "—" for null, empty, not a number or zero. */
export function qtyValueText(amount: string | null | undefined): string {
  return isZeroAmount(amount) ? "—" : formatAmount(amount as string);
}

/** A quantity cell's text: "—" likewise, else the quantity with its stored decimals. */
export function qtyText(qty: string | null | undefined): string {
  return isZeroAmount(qty) ? "—" : formatQuantity(qty);
}

export interface QtyValueCellProps {
  qty: string | null | undefined;
  value: string | null | undefined;
  unit?: string | null;
  strong?: boolean;
}

/** A quantity and its value side by side; zeros fade to "—". */
export function QtyValueCell({ qty, value, unit, strong = false }: QtyValueCellProps) {
  const qtyZero = isZeroAmount(qty);
  const valueZero = isZeroAmount(value);
  return (
    <>
      <FitFigure data-qty="" title={unit ?? undefined} minSize={10} className={cn("tnum text-right font-mono text-[13px]", qtyZero && "text-muted-foreground/50")}>
        {qtyText(qty)}
      </FitFigure>
      <FitFigure
        data-value=""
        minSize={10}
        className={cn("tnum text-right font-mono text-[13px]", valueZero && "text-muted-foreground/50", strong && !valueZero && "font-semibold")}
      >
        {qtyValueText(value)}
      </FitFigure>
    </>
  );
}

/** A totals cell pair: no quantity, the value even when zero. */
export function ValueTotalCell({ value }: { value: string }) {
  return (
    <>
      <span />
      <FitFigure minSize={10} className="tnum text-right font-mono text-[13px]">
        {formatAmount(value)}
      </FitFigure>
    </>
  );
}

/** The valuation tag of an item: "FIFO", else "Weighted Avg". */
export function valuationTag(method: string | undefined): string {
  return method === "fifo" ? "FIFO" : "Weighted Avg";
}
