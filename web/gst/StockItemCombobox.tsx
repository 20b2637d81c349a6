import { forwardRef, useEffect, useId, useImperativeHandle, useRef, useState, type InputHTMLAttributes, type KeyboardEvent } from "react";
import { useQuery } from "@tanstack/react-query";
import { Package, TriangleAlert } from "lucide-react";
import { stockItemKeys, stockItemsApi, useAuth, type StockItemRow } from "@/api";
import { cn, formatQuantity, readFailureText, useCloseDelay } from "@/ui";
import { MatchHighlight } from "@/vouchers";
import { bestHitIndex } from "./bestHit";

/** The pause after the last keystroke before the typed text is searched. */
export const ITEM_SEARCH_DELAY_MS = 180;
/** How long the list stays after the box loses focus, so that a click on a row still lands. */
export const ITEM_CLOSE_DELAY_MS = 120;

/** The item name with the typed text underlined (the typed text, not the searched one). */
export function ItemMatchHighlight({ name, query }: { name: string; query: string }) {
  return <MatchHighlight name={name} q={query} />;
}

export function stockItemPickerQueryOptions(companyId: string | null, search: string) {
  return {
    queryKey: stockItemKeys.combobox(companyId, search),
    queryFn: () => stockItemsApi.list({ withStock: true, limit: 50, q: search === "" ? undefined : search }),
  };
}

type BoxAttributes = Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onSelect" | "className" | "placeholder">;

export interface StockItemComboboxProps extends BoxAttributes {
  value: { id: string; name: string } | null;
  onSelect: (item: StockItemRow) => void;
  placeholder?: string;
  autoFocus?: boolean;
  className?: string;
}

/**
 * The stock-item picker. The last hits stay listed while the next search runs;
 * Enter or Tab typed ahead of the answer waits for the answer to the typed text
 * and takes its best hit; "No item matches" is told only once that answer is in.
 */
export const StockItemCombobox = forwardRef<HTMLInputElement, StockItemComboboxProps>(function StockItemCombobox(
  { value, onSelect, placeholder = "Select item", autoFocus, className, ...box },
  ref,
) {
  const { companyId } = useAuth();
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState("");
  const [search, setSearch] = useState("");
  const [highlight, setHighlight] = useState<number | null>(null);
  // Enter or Tab pressed before the answer to the typed text came in.
  const [waiting, setWaiting] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const closer = useCloseDelay(ITEM_CLOSE_DELAY_MS);
  const cancelClose = closer.cancel;
  const listRef = useRef<HTMLUListElement>(null);
  const listId = useId();
  const onSelectRef = useRef(onSelect);
  onSelectRef.current = onSelect;

  useImperativeHandle(ref, () => inputRef.current as HTMLInputElement);

  const wanted = typed.trim();
  // Text typed after a failed search, even back to the same words: the search is asked again.
  const [retyped, setRetyped] = useState(false);
  const refetchRef = useRef<() => unknown>(() => undefined);
  useEffect(() => {
    if (wanted === search && !retyped) return;
    const timer = setTimeout(() => {
      setRetyped(false);
      if (wanted !== search) setSearch(wanted);
      else refetchRef.current();
    }, ITEM_SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [wanted, search, retyped]);

  // A closed picker does not listen: a grid of many lines shares the empty search.
  const query = useQuery({
    ...stockItemPickerQueryOptions(companyId, search),
    enabled: Boolean(companyId),
    subscribed: open || waiting,
    // The last hits stay while the next search runs, but never another company's.
    placeholderData: (previous, previousQuery) => (previousQuery?.queryKey[1] === companyId ? previous : undefined),
  });
  const hits = query.data?.data ?? [];
  const answered = search === wanted && !query.isPlaceholderData && (query.isSuccess || query.isError);
  const failed = search === wanted && query.isError && !query.isPlaceholderData;
  refetchRef.current = query.refetch;
  const current = highlight ?? bestHitIndex(hits.map((h) => h.name), typed);

  const choose = (hit: StockItemRow) => {
    cancelClose();
    setOpen(false);
    setTyped("");
    setHighlight(null);
    setWaiting(false);
    onSelectRef.current(hit);
  };

  // The answer that a typed-ahead Enter or Tab waited for.
  useEffect(() => {
    if (!waiting || !answered) return;
    const list = query.data?.data ?? [];
    if (query.isSuccess && list.length > 0) choose(list[bestHitIndex(list.map((h) => h.name), typed)]);
    else setWaiting(false);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [waiting, answered]);

  useEffect(() => {
    if (!open) return;
    const row = listRef.current?.querySelector<HTMLElement>(`[data-index="${current}"]`);
    row?.scrollIntoView?.({ block: "nearest" });
  }, [open, current]);

  const setOpenState = (next: boolean) => {
    if (next !== open) setHighlight(null);
    setOpen(next);
  };

  const waitForAnswer = () => {
    // The failed answer is not the one to wait for: the typed text is asked again.
    if (failed) void query.refetch();
    setSearch(wanted);
    setWaiting(true);
  };

  const handleKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    box.onKeyDown?.(event);
    if (event.defaultPrevented) return;
    switch (event.key) {
      case "ArrowDown":
        event.preventDefault();
        if (!open) setOpenState(true);
        else setHighlight(Math.min(current + 1, Math.max(hits.length - 1, 0)));
        return;
      case "ArrowUp":
        event.preventDefault();
        if (!open) setOpenState(true);
        else setHighlight(Math.max(current - 1, 0));
        return;
      case "Enter":
        if (!open) return;
        if (answered && !waiting && !failed) {
          if (hits[current]) {
            event.preventDefault();
            event.stopPropagation();
            choose(hits[current]);
          }
          return;
        }
        event.preventDefault();
        event.stopPropagation();
        waitForAnswer();
        return;
      case "Tab":
        // Tab leaves the box at once; the typed text is still settled by its own answer.
        if (!open || wanted === "" || event.shiftKey) return;
        if (answered && !waiting && !failed) {
          if (hits[current]) choose(hits[current]);
        } else {
          waitForAnswer();
        }
        return;
      case "Escape":
        if (!open) return;
        event.preventDefault();
        event.stopPropagation();
        cancelClose();
        setOpenState(false);
        setTyped("");
        setWaiting(false);
        return;
      default:
        return;
    }
  };

  const shown = open ? typed : typed !== "" ? typed : (value?.name ?? "");
  const active = open && hits[current] ? `${listId}-${current}` : undefined;

  let status: string | null = null;
  if (failed) status = readFailureText(query.error, "the stock items");
  else if (hits.length === 0)
    status = !answered ? "Loading items…" : wanted !== "" || typed !== "" ? `No item matches ‘${typed}’` : "No stock items yet";

  return (
    <div className={cn("relative w-full", className)}>
      <Package aria-hidden className="pointer-events-none absolute left-2 top-1/2 h-3.5 w-3.5 -translate-y-1/2 text-muted-foreground" />
      <input
        {...box}
        ref={inputRef}
        type="text"
        role="combobox"
        aria-expanded={open}
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={active}
        autoComplete="off"
        autoFocus={autoFocus}
        placeholder={value?.name ?? placeholder}
        value={shown}
        onFocus={(event) => {
          cancelClose();
          setOpenState(true);
          box.onFocus?.(event);
        }}
        onBlur={(event) => {
          closer.later(() => setOpenState(false));
          box.onBlur?.(event);
        }}
        onChange={(event) => {
          setTyped(event.target.value);
          setHighlight(null);
          setWaiting(false);
          if (failed) setRetyped(true);
          if (!open) setOpen(true);
        }}
        onKeyDown={handleKeyDown}
        className={cn(
          "h-8 w-full rounded-md border border-input bg-card pl-7 pr-2 text-sm text-foreground placeholder:text-muted-foreground " +
            "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        )}
      />
      {open ? (
        <ul
          ref={listRef}
          id={listId}
          role="listbox"
          tabIndex={-1}
          className="absolute left-0 top-full z-40 mt-1 max-h-72 w-full min-w-96 overflow-y-auto rounded-md border bg-popover py-1 text-popover-foreground shadow-popover"
        >
          {status !== null ? (
            <li className="px-3 py-1.5 text-xs text-muted-foreground">{status}</li>
          ) : (
            hits.map((hit, index) => (
              <li
                key={hit.id}
                id={`${listId}-${index}`}
                data-index={index}
                role="option"
                aria-selected={index === current}
                onMouseDown={(event) => {
                  event.preventDefault();
                  choose(hit);
                }}
                onMouseEnter={() => setHighlight(index)}
                className={cn(
                  "flex min-h-8 cursor-pointer items-center justify-between gap-3 px-3 py-1 text-sm",
                  index === current && "bg-accent text-accent-foreground",
                )}
              >
                <span className="min-w-0 truncate">
                  <ItemMatchHighlight name={hit.name} query={typed} />
                  {hit.hsnSac ? <span className="ml-2 font-mono text-[11px] text-muted-foreground">HSN {hit.hsnSac}</span> : null}
                </span>
                <span className="tnum flex shrink-0 items-center gap-2 font-mono text-xs">
                  {hit.gstRate !== null ? <span>{hit.gstRate}%</span> : null}
                  {hit.closingQty !== undefined ? (
                    <span className={cn("flex items-center gap-1", hit.belowReorder && "text-warning")} data-below-reorder={hit.belowReorder ? "" : undefined}>
                      {hit.belowReorder ? <TriangleAlert aria-label="Below reorder level" className="h-3 w-3" /> : null}
                      {formatQuantity(hit.closingQty)}
                      {hit.unit ? ` ${hit.unit}` : ""}
                    </span>
                  ) : null}
                </span>
              </li>
            ))
          )}
        </ul>
      ) : null}
    </div>
  );
});
StockItemCombobox.displayName = "StockItemCombobox";
