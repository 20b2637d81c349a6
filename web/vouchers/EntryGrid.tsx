import { forwardRef, memo, useCallback, useImperativeHandle, useLayoutEffect, useMemo, useRef, type FormEvent, type KeyboardEvent } from "react";
import { Badge, BADGE_TONES, SCREEN_LAYER, activeKeyLayer, cn, formatAmount, isZeroAmount, type AmountString, type DrCr } from "@/ui";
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

/** What a screen may ask of its grid. */
export interface EntryGridHandle {
  /** Moves the focus, on a zero-delay timer, to the first row's ledger picker, unless an overlay is open by then. */
  focusFirstRow: () => void;
}

// Particulars takes the rest; the two amount columns share one fixed width.
const COLUMNS = "grid grid-cols-[2.25rem_minmax(0,1fr)_10.5rem_10.5rem] items-center gap-x-2";

/** The Dr/Cr table of an accounting voucher, with one empty row kept at the bottom. */
export const EntryGrid = forwardRef<EntryGridHandle, EntryGridProps>(function EntryGrid(
  { entries, onChange, onExit, errors },
  ref,
) {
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

  const onExitRef = useRef(onExit);
  onExitRef.current = onExit;

  // The picker of the row now standing at the index (or of the last row when the list is shorter),
  // looked up when the timer fires, so that rows drawn in the meantime are found. `onlyOnScreen`: not
  // if a palette or dialog has opened over the screen in the meantime, whose keys would then land here.
  const focusPickerAt = useCallback((index: number, onlyOnScreen = false) => {
    setTimeout(() => {
      if (onlyOnScreen && activeKeyLayer() !== SCREEN_LAYER) return;
      const current = latest.current;
      const target = current[Math.min(index, current.length - 1)];
      if (target) pickers.current.get(target.id)?.focus();
    }, 0);
  }, []);

  useImperativeHandle(ref, () => ({ focusFirstRow: () => focusPickerAt(0, true) }), [focusPickerAt]);

  // One stable set of row actions, so that a change redraws only the rows it touches.
  const actions = useMemo<RowActions>(
    () => ({
      registerPicker: (id, handle) => {
        if (handle) pickers.current.set(id, handle);
        else pickers.current.delete(id);
      },
      registerAmount: (id, element) => {
        if (element) amounts.current.set(id, element);
        else amounts.current.delete(id);
      },
      chooseLedger: (id, hit) => {
        changeRow(id, { ledger: { id: hit.id, name: hit.name } });
        setTimeout(() => amounts.current.get(id)?.focus(), 0);
      },
      commitAmount: (id, amount) => {
        if (amount !== latest.current.find((r) => r.id === id)?.amount) changeRow(id, { amount });
      },
      changeSide: (id, side) => {
        if (side !== latest.current.find((r) => r.id === id)?.drCr) changeRow(id, { drCr: side });
      },
      escapeClosed: (id) => {
        const first = latest.current[0];
        if (first && first.id === id && !first.ledger) onExitRef.current?.();
      },
      amountKeys: (id, event) => {
        if (event.key === "Enter" && !event.shiftKey && !event.ctrlKey && !event.altKey) {
          event.preventDefault();
          // Leave the box first (a zero-delay timer) so its amount is committed before the next row is looked up.
          setTimeout(() => {
            const current = latest.current;
            const next = current[current.findIndex((r) => r.id === id) + 1];
            if (next) pickers.current.get(next.id)?.focus();
          }, 0);
          return;
        }
        if (event.key === "Enter" && event.shiftKey && !event.ctrlKey && !event.altKey) {
          event.preventDefault();
          pickers.current.get(id)?.focus();
          return;
        }
        if (event.altKey && !event.ctrlKey && event.key.toLowerCase() === "d") {
          event.preventDefault();
          const index = latest.current.findIndex((r) => r.id === id);
          emit(removeRow(latest.current, id));
          // The removed row took the focus with it: keep it in the grid, on the row that took its place.
          if (!latest.current.some((r) => r.id === id)) focusPickerAt(index);
        }
      },
    }),
    [changeRow, emit, focusPickerAt],
  );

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
      {entries.map((row, index) => (
        <GridRow key={row.id} row={row} index={index} error={errors?.[row.id]} actions={actions} />
      ))}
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
});

interface RowActions {
  registerPicker: (id: string, handle: LedgerComboboxHandle | null) => void;
  registerAmount: (id: string, element: HTMLInputElement | null) => void;
  chooseLedger: (id: string, hit: Ledger) => void;
  commitAmount: (id: string, amount: AmountString) => void;
  changeSide: (id: string, side: DrCr) => void;
  escapeClosed: (id: string) => void;
  amountKeys: (id: string, event: KeyboardEvent<HTMLInputElement>) => void;
}

interface GridRowProps {
  row: EntryRow;
  index: number;
  error: string | undefined;
  actions: RowActions;
}

// Every row is compared on each change of the list: the four props one by one, without the
// key lists that the default comparison builds for each row.
const sameRowProps = (a: GridRowProps, b: GridRowProps) =>
  a.row === b.row && a.index === b.index && a.error === b.error && a.actions === b.actions;

const GridRow = memo(function GridRow({ row, index, error, actions }: GridRowProps) {
  const id = row.id;
  return (
    // No content-visibility on the rows: with it, every focus move (one per step of the typing) had the
    // browser check and re-lay the skipped rows and switch the focused row's containment off and on,
    // which cost more than laying out a hundred plain rows; a commit lays out only the rows it changes.
    // Each row is a form of its own, though nothing is submitted: on every focus move Chromium goes over
    // all the boxes of the focused box's form (or of all boxes outside any form), 4-6 ms at 60 rows, and
    // about 0.5 ms when the form holds one row. With two boxes and no submit button, Enter never submits
    // a row; the handler is there all the same.
    <form data-row-id={id} className="row-focus-within border-b last:border-b-0" noValidate onSubmit={preventSubmit}>
      <div className={cn(COLUMNS, "px-2 py-1")}>
        <span className="text-center font-mono text-xs text-muted-foreground">{index + 1}</span>
        <LedgerCombobox
          ref={(handle) => actions.registerPicker(id, handle)}
          aria-label={`Ledger of row ${index + 1}`}
          value={row.ledger}
          placeholder={index === 0 ? "Select ledger" : "Select ledger…"}
          invalid={Boolean(error)}
          onSelect={(hit) => actions.chooseLedger(id, hit)}
          onEscapeClosed={() => actions.escapeClosed(id)}
        />
        {/* One box that moves between the columns, so a side change keeps its focus and typed text. */}
        <AmountInput
          ref={(element) => actions.registerAmount(id, element)}
          aria-label={`${row.drCr === "dr" ? "Debit" : "Credit"} of row ${index + 1}`}
          className={row.drCr === "dr" ? "col-start-3 row-start-1" : "col-start-4 row-start-1"}
          value={row.amount}
          drCr={row.drCr}
          invalid={Boolean(error)}
          onChange={(amount) => actions.commitAmount(id, amount)}
          onDrCrChange={(side) => actions.changeSide(id, side)}
          onKeyDown={(event) => actions.amountKeys(id, event)}
        />
        <span
          aria-hidden
          className={cn("row-start-1 text-center text-muted-foreground", row.drCr === "dr" ? "col-start-4" : "col-start-3")}
        >
          —
        </span>
      </div>
      {error ? <div className="px-2 pb-1 pl-12 text-xs text-destructive">{error}</div> : null}
    </form>
  );
}, sameRowProps);

const preventSubmit = (event: FormEvent<HTMLFormElement>) => event.preventDefault();
