import { forwardRef, memo, useImperativeHandle, useRef, type InputHTMLAttributes } from "react";
import { PenLine, X } from "lucide-react";
import type { Ledger, StockItemRow } from "@/api";
import { Button, cn, formatAmount } from "@/ui";
import { LedgerCombobox, allocationSummary, type CostCentre } from "@/vouchers";
import { BatchSelect } from "./BatchSelect";
import { GST_RATE_OPTIONS, type GstLineTax, type SupplyType } from "./gst";
import type { InvoiceLine } from "./invoiceForm";
import { StockItemCombobox } from "./StockItemCombobox";

/** Keeps digits and the first "." of what was typed. */
export function decimalText(text: string): string {
  const kept = text.replace(/[^0-9.]/g, "");
  const dot = kept.indexOf(".");
  return dot < 0 ? kept : kept.slice(0, dot + 1) + kept.slice(dot + 1).replace(/\./g, "");
}

export interface DecimalInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "onChange" | "value"> {
  value: string;
  onValueChange: (value: string) => void;
}

/** A numeric cell of the grid: right-aligned figures, only digits and one ".". */
export const DecimalInput = forwardRef<HTMLInputElement, DecimalInputProps>(function DecimalInput(
  { value, onValueChange, className, placeholder = "0", ...rest },
  ref,
) {
  return (
    <input
      {...rest}
      ref={ref}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      placeholder={placeholder}
      value={value}
      onChange={(event) => onValueChange(decimalText(event.target.value))}
      className={cn(
        "tnum h-8 w-full rounded-md border border-input bg-card px-2 text-right font-mono text-[13px] text-foreground " +
          "placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        className,
      )}
    />
  );
});

const TEXT_CELL =
  "h-8 w-full rounded-md border border-input bg-card px-2 text-sm text-foreground placeholder:text-muted-foreground " +
  "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";

export interface LineActions {
  edit: (id: string, patch: Partial<InvoiceLine>) => void;
  pickItem: (id: string, item: StockItemRow) => void;
  pickLedger: (id: string, ledger: Ledger) => void;
  remove: (id: string) => void;
  allocate: (id: string) => void;
}

export interface InvoiceLineRowHandle {
  focusDescription: () => void;
}

interface InvoiceLineRowProps {
  line: InvoiceLine;
  n: number;
  tax: GstLineTax;
  kind: SupplyType;
  removable: boolean;
  centres: ReadonlyArray<CostCentre>;
  actions: LineActions;
}

/** One grid line; redrawn only when its own line, position or tax changes. */
export const InvoiceLineRow = memo(
  forwardRef<InvoiceLineRowHandle, InvoiceLineRowProps>(function InvoiceLineRow({ line, n, tax, kind, removable, centres, actions }, ref) {
    const description = useRef<HTMLInputElement>(null);
    useImperativeHandle(ref, () => ({ focusDescription: () => description.current?.focus() }), []);
    const edit = (patch: Partial<InvoiceLine>) => actions.edit(line.id, patch);
    const allocatable = centres.length > 0 && line.ledger !== null && Number(line.taxable) > 0;
    const summary = allocatable ? allocationSummary({ costCentreId: line.costCentreId, costAllocations: line.costAllocations }, [...centres]) : null;
    return (
      // Lines out of view are neither laid out nor painted; the one being worked in always is,
      // so that its picker lists are not clipped.
      <div
        data-line={n}
        className="border-b [contain-intrinsic-size:auto_2.75rem] [content-visibility:auto] last:border-b-0 focus-within:[content-visibility:visible]"
      >
        <div role="row" className="grid items-start" style={{ gridTemplateColumns: gridColumns(kind) }}>
          <div role="cell" className="px-1 py-1 pt-2.5 text-center text-xs text-muted-foreground">{n}</div>
          <div role="cell" className="px-1 py-1">
            <StockItemCombobox
              aria-label={`Line ${n} stock item`}
              placeholder="Pick item (optional)"
              value={line.stockItem}
              onSelect={(item) => actions.pickItem(line.id, item)}
            />
            {line.isBatchTracked && line.stockItem ? (
              <BatchSelect
                className="mt-1"
                aria-label={`Line ${n} batch`}
                stockItemId={line.stockItem.id}
                value={line.batch}
                onSelect={(batch) => edit({ batch })}
              />
            ) : null}
          </div>
          <div role="cell" className="px-1 py-1">
            <LedgerCombobox
              aria-label={`Line ${n} ledger`}
              placeholder="Sales / income ledger"
              value={line.ledger}
              onSelect={(ledger) => actions.pickLedger(line.id, ledger)}
            />
          </div>
          <div role="cell" className="px-1 py-1">
            <input
              ref={description}
              aria-label={`Line ${n} description`}
              placeholder="Item / particulars"
              autoComplete="off"
              className={TEXT_CELL}
              value={line.description}
              onChange={(event) => edit({ description: event.target.value })}
            />
          </div>
          <div role="cell" className="px-1 py-1">
            <input
              aria-label={`Line ${n} HSN/SAC`}
              placeholder="HSN"
              autoComplete="off"
              className={cn(TEXT_CELL, "font-mono")}
              value={line.hsn}
              onChange={(event) => edit({ hsn: event.target.value })}
            />
          </div>
          <div role="cell" className="px-1 py-1">
            <DecimalInput aria-label={`Line ${n} quantity`} value={line.qty} onValueChange={(qty) => edit({ qty })} />
          </div>
          <div role="cell" className="px-1 py-1">
            <DecimalInput aria-label={`Line ${n} rate`} value={line.rate} onValueChange={(rate) => edit({ rate })} />
          </div>
          <div role="cell" className="px-1 py-1">
            <DecimalInput aria-label={`Line ${n} discount`} value={line.discount} onValueChange={(discount) => edit({ discount })} />
          </div>
          <div role="cell" className="relative px-1 py-1">
            <DecimalInput
              aria-label={`Line ${n} taxable value`}
              aria-describedby={line.taxableManual ? `${line.id}-by-hand` : undefined}
              className={cn("font-semibold", line.taxableManual && "pl-5")}
              value={line.taxable}
              onValueChange={(taxable) => edit({ taxable })}
            />
            {line.taxableManual ? (
              // Says why this figure no longer follows quantity, rate and discount.
              <span
                id={`${line.id}-by-hand`}
                role="img"
                aria-label="entered by hand"
                title="entered by hand"
                className="pointer-events-none absolute left-2.5 top-1/2 -translate-y-1/2 text-muted-foreground"
              >
                <PenLine aria-hidden className="h-3 w-3" />
              </span>
            ) : null}
          </div>
          <div role="cell" className="px-1 py-1">
            <DecimalInput
              aria-label={`Line ${n} GST rate percent`}
              list="gst-rate-options"
              value={line.gstPct}
              onValueChange={(gstPct) => edit({ gstPct })}
            />
          </div>
          <div role="cell" className="px-1 py-1">
            <DecimalInput aria-label={`Line ${n} cess rate percent`} value={line.cessPct} onValueChange={(cessPct) => edit({ cessPct })} />
          </div>
          {kind === "inter" ? (
            <div role="cell" className="tnum px-2 py-1 pt-2.5 text-right font-mono text-[13px]">{formatAmount(tax.igst)}</div>
          ) : (
            <>
              <div role="cell" className="tnum px-2 py-1 pt-2.5 text-right font-mono text-[13px]">{formatAmount(tax.cgst)}</div>
              <div role="cell" className="tnum px-2 py-1 pt-2.5 text-right font-mono text-[13px]">{formatAmount(tax.sgst)}</div>
            </>
          )}
          <div role="cell" className="px-1 py-1">
            {removable ? (
              <Button
                variant="ghost"
                size="icon"
                tabIndex={-1}
                aria-label={`Remove line ${n}`}
                title={`Remove line ${n}`}
                onClick={() => actions.remove(line.id)}
              >
                <X className="h-3.5 w-3.5" />
              </Button>
            ) : null}
          </div>
        </div>
        {allocatable ? (
          <div className="pb-1.5 pl-11 pr-1 text-xs">
              {summary ? (
                <span className="flex items-center gap-2">
                  <span className="text-muted-foreground">Cost centre:</span>
                  <span>{summary}</span>
                  <Button size="inline" variant="secondary" onClick={() => actions.allocate(line.id)}>
                    Edit
                  </Button>
                </span>
              ) : (
                <Button size="inline" variant="secondary" onClick={() => actions.allocate(line.id)}>
                  + Allocate cost centre
                </Button>
              )}
          </div>
        ) : null}
      </div>
    );
  }),
);

/** Column widths of the grid, the same for the head, every line and the totals. */
export function gridColumns(kind: SupplyType): string {
  const tax = kind === "inter" ? "6.5rem" : "6.5rem 6.5rem";
  return `2.5rem 14rem 14rem minmax(9rem, 1fr) 6.5rem 5.5rem 6.5rem 5.5rem 7.5rem 5rem 4.5rem ${tax} 2.5rem`;
}

/** The suggestions of every line's GST rate cell. */
export function GstRateOptions() {
  return (
    <datalist id="gst-rate-options">
      {GST_RATE_OPTIONS.map((rate) => (
        <option key={rate} value={rate} />
      ))}
    </datalist>
  );
}
