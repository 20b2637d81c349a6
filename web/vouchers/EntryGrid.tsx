import { useCallback, useLayoutEffect, useRef, type KeyboardEvent } from "react";
import { Badge, BADGE_TONES, cn, formatAmount, isZeroAmount, type AmountString, type DrCr } from "@/ui";
import type { Ledger } from "@/api";
import { AmountInput } from "./AmountInput";
import { LedgerCombobox, type LedgerComboboxHandle } from "./LedgerCombobox";
import { entryTotals, removeRow, updateRow, withTrailingRow, type EntryRow } from "./entries";

export interface EntryGridProps {
  entries: ReadonlyArray<EntryRow>;
  onChange: (entries: EntryRow[]) => void;
  /** Escape in the first row's closed picker while that row has no ledger. */
  onExit?: () => void;
  errors?: Readonly<Record<string, string>>;
}

// Particulars takes the rest; the two amount columns share one fixed width.
const COLUMNS = "grid grid-cols-[2.25rem_minmax(0,1fr)_10.5rem_10.5rem] items-center gap-x-2";

/** The Dr/Cr table of an accounting voucher, with one empty row kept at the bottom. */
export function EntryGrid({ entries, onChange, onExit, errors }: EntryGridProps) {
  const pickers = useRef(new Map<string, LedgerComboboxHandle>());
  const amounts = useRef(new Map<string, HTMLInputElement>());
  // The latest list, also between a change and the parent's next render.
  const latest = useRef(entries);
  latest.current = entries;
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;

  const emit = useCallback((next: EntryRow[]) => {
    const withTrailing = withTrailingRow(next);
    latest.current = withTrailing;
    onChangeRef.current(withTrailing);
  }, []);

  // A list handed in by the parent (a reset, a loaded voucher) gets its trailing row too.
  useLayoutEffect(() => {
    if (withTrailingRow(entries) !== entries) emit([...entries]);
  }, [entries, emit]);

  const changeRow = useCallback(
    (id: string, patch: Partial<Omit<EntryRow, "id">>) => emit(updateRow(latest.current, id, patch)),
    [emit],
  );

  const chooseLedger = (row: EntryRow, hit: Ledger) => {
    changeRow(row.id, { ledger: { id: hit.id, name: hit.name } });
    setTimeout(() => amounts.current.get(row.id)?.focus(), 0);
  };

  const amountKeys = (row: EntryRow, event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter" && !event.shiftKey && !event.ctrlKey && !event.altKey) {
      event.preventDefault();
      const list = latest.current;
      const at = list.findIndex((r) => r.id === row.id);
      // Leave the box first so its amount is committed before the next row is looked up.
      setTimeout(() => {
        const current = latest.current;
        const index = current.findIndex((r) => r.id === row.id);
        const next = current[(index >= 0 ? index : at) + 1];
        if (next) pickers.current.get(next.id)?.focus();
      }, 0);
      return;
    }
    if (event.key === "Enter" && event.shiftKey && !event.ctrlKey && !event.altKey) {
      event.preventDefault();
      pickers.current.get(row.id)?.focus();
      return;
    }
    if (event.altKey && !event.ctrlKey && event.key.toLowerCase() === "d") {
      event.preventDefault();
      emit(removeRow(latest.current, row.id));
    }
  };

  const totals = entryTotals(entries);
  const unbalanced = !totals.balanced;

  return (
    <div className="rounded-lg border bg-card" data-entry-grid="">
      <div className={cn(COLUMNS, "border-b bg-table-header px-2 py-1.5 text-xs font-medium text-muted-foreground")}>
        <span className="text-center">#</span>
        <span>Particulars</span>
        <span className="text-right">Debit</span>
        <span className="text-right">Credit</span>
      </div>
      {entries.map((row, index) => {
        const error = errors?.[row.id];
        return (
          <div key={row.id} data-row-id={row.id} className="row-focus-within border-b last:border-b-0">
            <div className={cn(COLUMNS, "px-2 py-1")}>
              <span className="text-center font-mono text-xs text-muted-foreground">{index + 1}</span>
              <LedgerCombobox
                ref={(handle) => {
                  if (handle) pickers.current.set(row.id, handle);
                  else pickers.current.delete(row.id);
                }}
                aria-label={`Ledger of row ${index + 1}`}
                value={row.ledger}
                placeholder={index === 0 ? "Select ledger" : "Select ledger…"}
                invalid={Boolean(error)}
                onSelect={(hit) => chooseLedger(row, hit)}
                onEscapeClosed={() => {
                  if (index === 0 && !latest.current[0]?.ledger) onExit?.();
                }}
              />
              {/* One box that moves between the columns, so a side change keeps its focus and typed text. */}
              <AmountInput
                ref={(element) => {
                  if (element) amounts.current.set(row.id, element);
                  else amounts.current.delete(row.id);
                }}
                aria-label={`${row.drCr === "dr" ? "Debit" : "Credit"} of row ${index + 1}`}
                className={row.drCr === "dr" ? "col-start-3 row-start-1" : "col-start-4 row-start-1"}
                value={row.amount}
                drCr={row.drCr}
                invalid={Boolean(error)}
                onChange={(amount: AmountString) => {
                  if (amount !== latest.current.find((r) => r.id === row.id)?.amount) changeRow(row.id, { amount });
                }}
                onDrCrChange={(side: DrCr) => {
                  if (side !== row.drCr) changeRow(row.id, { drCr: side });
                }}
                onKeyDown={(event) => amountKeys(row, event)}
              />
              <span
                aria-hidden
                className={cn(
                  "row-start-1 text-center text-muted-foreground",
                  row.drCr === "dr" ? "col-start-4" : "col-start-3",
                )}
              >
                —
              </span>
            </div>
            {error ? <div className="px-2 pb-1 pl-12 text-xs text-destructive">{error}</div> : null}
          </div>
        );
      })}
      <div className={cn(COLUMNS, "border-t bg-table-header px-2 py-1.5 text-sm font-semibold")}>
        <span />
        <span className="flex items-center gap-2">
          Total
          {unbalanced && !isZeroAmount(totals.dr) ? (
            <Badge className={BADGE_TONES.destructive} data-diff="">
              Diff: {formatAmount(totals.difference)}
            </Badge>
          ) : null}
        </span>
        <span data-total="dr" className={cn("tnum text-right font-mono", unbalanced && "text-destructive")}>
          {formatAmount(totals.dr)}
        </span>
        <span data-total="cr" className={cn("tnum text-right font-mono", unbalanced && "text-destructive")}>
          {formatAmount(totals.cr)}
        </span>
      </div>
    </div>
  );
}
