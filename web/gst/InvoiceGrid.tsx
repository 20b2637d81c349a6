import { forwardRef, memo, useImperativeHandle, useRef, type InputHTMLAttributes } from "react";
import { PenLine, X } from "lucide-react";
import type { Ledger, StockItemRow } from "@/api";
import { Button, FitFigure, cn, formatAmount } from "@/ui";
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

/** A grid cell: a little room around its box, for the focus ring. */
const CELL = "px-0.5 py-1";

/** The figure boxes of the grid: narrow, so a whole line shows at the window's default size. */
const FIGURE_BOX = "px-1 text-xs";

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
          <div role="cell" className="py-1 pt-2.5 text-center text-xs text-muted-foreground">{n}</div>
          <div role="cell" className={CELL}>
            {/* The item and the ledger it is booked to share one column, one above the other. */}
            <div className="flex flex-col gap-1">
              <StockItemCombobox
                aria-label={`Line ${n} stock item`}
                placeholder="Item (optional)"
                value={line.stockItem}
                onSelect={(item) => actions.pickItem(line.id, item)}
              />
              {line.isBatchTracked && line.stockItem ? (
                <BatchSelect
                  aria-label={`Line ${n} batch`}
                  stockItemId={line.stockItem.id}
                  value={line.batch}
                  onSelect={(batch) => edit({ batch })}
                />
              ) : null}
              <LedgerCombobox
                aria-label={`Line ${n} ledger`}
                placeholder="Sales / income ledger"
                value={line.ledger}
                onSelect={(ledger) => actions.pickLedger(line.id, ledger)}
              />
            </div>
          </div>
          <div role="cell" className={CELL}>
            <input
              ref={description}
              aria-label={`Line ${n} description`}
              placeholder="Particulars"
              autoComplete="off"
              className={TEXT_CELL}
              value={line.description}
              onChange={(event) => edit({ description: event.target.value })}
            />
          </div>
          <div role="cell" className={CELL}>
            <input
              aria-label={`Line ${n} HSN/SAC`}
              placeholder="HSN"
              autoComplete="off"
              className={cn(TEXT_CELL, "px-1.5 font-mono text-xs")}
              value={line.hsn}
              onChange={(event) => edit({ hsn: event.target.value })}
            />
          </div>
          <div role="cell" className={CELL}>
            <DecimalInput aria-label={`Line ${n} quantity`} className={FIGURE_BOX} value={line.qty} onValueChange={(qty) => edit({ qty })} />
          </div>
          <div role="cell" className={CELL}>
            <DecimalInput aria-label={`Line ${n} rate`} className={FIGURE_BOX} value={line.rate} onValueChange={(rate) => edit({ rate })} />
          </div>
          <div role="cell" className={CELL}>
            <DecimalInput aria-label={`Line ${n} discount`} className={FIGURE_BOX} value={line.discount} onValueChange={(discount) => edit({ discount })} />
          </div>
          <div role="cell" className={cn(CELL, "relative")}>
            <DecimalInput
              aria-label={`Line ${n} taxable value`}
              aria-describedby={line.taxableManual ? `${line.id}-by-hand` : undefined}
              className={cn(FIGURE_BOX, "font-semibold")}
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
                className="pointer-events-none absolute left-0 top-0 flex h-3.5 w-3.5 items-center justify-center rounded-full border bg-card text-primary"
              >
                <PenLine aria-hidden className="h-2.5 w-2.5" />
              </span>
            ) : null}
          </div>
          <div role="cell" className={CELL}>
            <DecimalInput
              aria-label={`Line ${n} GST rate percent`}
              list="gst-rate-options"
              className={FIGURE_BOX}
              value={line.gstPct}
              onValueChange={(gstPct) => edit({ gstPct })}
            />
          </div>
          <div role="cell" className={CELL}>
            <DecimalInput aria-label={`Line ${n} cess rate percent`} className={FIGURE_BOX} value={line.cessPct} onValueChange={(cessPct) => edit({ cessPct })} />
          </div>
          {(kind === "inter" ? [tax.igst] : [tax.cgst, tax.sgst]).map((amount, i) => (
            <div role="cell" key={i} className="px-1 pt-3">
              <FitFigure className="tnum text-right font-mono text-xs" minSize={10}>
                {formatAmount(amount)}
              </FitFigure>
            </div>
          ))}
          <div role="cell" className="py-1">
            {removable ? (
              <Button
                variant="ghost"
                size="icon"
                tabIndex={-1}
                aria-label={`Remove line ${n}`}
                title={`Remove line ${n}`}
                className="h-7 w-7"
                onClick={() => actions.remove(line.id)}
              >
                <X className="h-3.5 w-3.5" />
              </Button>
            ) : null}
          </div>
        </div>
        {allocatable ? (
          <div className="pb-1.5 pl-7 pr-1 text-xs">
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

/**
 * Column widths of the grid, the same for the head, every line and the totals. The figure
 * columns are sized for their figures; the item and ledger (sharing one column) and the
 * description share what is left. At the window's default size every column shows; at its
 * smallest the grid scrolls sideways.
 */
export function gridColumns(kind: SupplyType): string {
  const tax = kind === "inter" ? "6.5rem" : "6.5rem 6.5rem";
  return `1.5rem minmax(9.5rem, 1.6fr) minmax(6rem, 1fr) 4.5rem 4.5rem 4.5rem 4.25rem 6rem 2.75rem 2.75rem ${tax} 1.75rem`;
}

/** The grid's headings, in column order. */
export function gridHeadings(kind: SupplyType): string[] {
  return ["#", "Item / Particular", "Description", "HSN/SAC", "Qty", "Rate", "Disc", "Taxable", "GST%", "Cess%", ...(kind === "inter" ? ["IGST"] : ["CGST", "SGST"]), ""];
}

/** Headings over figures stand over the figures' right edge. */
export const FIGURE_HEADINGS = new Set(["Qty", "Rate", "Disc", "Taxable", "GST%", "Cess%", "IGST", "CGST", "SGST"]);

/**
 * Brings the whole of a focused cell into view when the grid scrolls sideways. The browser
 * scrolls a focused box only until its edge shows, leaving its ring and neighbouring label out.
 */
export function revealFocusedCell(scroller: HTMLElement, target: Element): void {
  const cell = target.closest('[role="cell"]') ?? target;
  const box = cell.getBoundingClientRect();
  const view = scroller.getBoundingClientRect();
  const margin = 8;
  if (box.left < view.left + margin) scroller.scrollLeft -= view.left + margin - box.left;
  else if (box.right > view.right - margin) scroller.scrollLeft += box.right - (view.right - margin);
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
