import { forwardRef, useEffect, useId, useImperativeHandle, useRef, useState, type KeyboardEvent } from "react";
import { useQuery } from "@tanstack/react-query";
import { Search } from "lucide-react";
import { useAuth, type Ledger } from "@/api";
import { ledgerPickerQueryOptions } from "@/offline";
import { cn, formatAmount } from "@/ui";
import type { LedgerRef } from "./entries";

/** How long the list stays after the box loses focus, so that a click on a hit still lands. */
export const CLOSE_DELAY_MS = 120;

/** The name with the first case-insensitive occurrence of `q` underlined. */
export function MatchHighlight({ name, q }: { name: string; q: string }) {
  const at = q === "" ? -1 : name.toLowerCase().indexOf(q.toLowerCase());
  if (at < 0) return <>{name}</>;
  return (
    <>
      {name.slice(0, at)}
      <u className="underline-offset-2">{name.slice(at, at + q.length)}</u>
      {name.slice(at + q.length)}
    </>
  );
}

export interface LedgerComboboxHandle {
  focus: () => void;
}

export interface LedgerComboboxProps {
  value: LedgerRef | null;
  onSelect: (ledger: Ledger) => void;
  autoFocus?: boolean;
  placeholder?: string;
  onEscapeClosed?: () => void;
  invalid?: boolean;
  id?: string;
  "aria-label"?: string;
  className?: string;
}

/** The ledger picker: searches the company's ledgers as the user types, driven from the keyboard. */
export const LedgerCombobox = forwardRef<LedgerComboboxHandle, LedgerComboboxProps>(function LedgerCombobox(
  { value, onSelect, autoFocus, placeholder = "Select ledger", onEscapeClosed, invalid, id, className, ...rest },
  ref,
) {
  const { companyId } = useAuth();
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const [highlight, setHighlight] = useState(0);
  const inputRef = useRef<HTMLInputElement>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const listId = useId();

  useImperativeHandle(ref, () => ({ focus: () => inputRef.current?.focus() }), []);

  // Closed pickers neither ask nor listen: a grid of many rows shares the empty search's key,
  // and every row would otherwise be redrawn whenever the open picker's answer arrives.
  const query = useQuery({
    ...ledgerPickerQueryOptions(companyId, search),
    enabled: open && Boolean(companyId),
    subscribed: open,
  });
  const hits = open && query.data ? query.data.data : [];

  const [seen, setSeen] = useState({ search, count: hits.length });
  if (seen.search !== search || seen.count !== hits.length) {
    setSeen({ search, count: hits.length });
    setHighlight(0);
  }

  useEffect(
    () => () => {
      if (closeTimer.current) clearTimeout(closeTimer.current);
    },
    [],
  );

  const cancelClose = () => {
    if (closeTimer.current) clearTimeout(closeTimer.current);
    closeTimer.current = null;
  };

  const choose = (hit: Ledger) => {
    cancelClose();
    setOpen(false);
    setSearch("");
    onSelect(hit);
  };

  const handleKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    switch (event.key) {
      case "ArrowDown":
        event.preventDefault();
        if (open) setHighlight((i) => Math.min(i + 1, Math.max(hits.length - 1, 0)));
        else setOpen(true);
        return;
      case "ArrowUp":
        event.preventDefault();
        setHighlight((i) => Math.max(i - 1, 0));
        return;
      case "Enter":
        if (open && hits[highlight]) {
          event.preventDefault();
          choose(hits[highlight]);
        }
        return;
      case "Escape":
        if (open) {
          event.preventDefault();
          event.stopPropagation();
          cancelClose();
          setOpen(false);
          setSearch("");
        } else {
          onEscapeClosed?.();
        }
        return;
      default:
        return;
    }
  };

  const active = open && hits[highlight] ? `${listId}-${highlight}` : undefined;

  return (
    <div className={cn("relative w-full", className)}>
      <Search aria-hidden className="pointer-events-none absolute left-2 top-1/2 h-3.5 w-3.5 -translate-y-1/2 text-muted-foreground" />
      <input
        ref={inputRef}
        id={id}
        type="text"
        role="combobox"
        aria-label={rest["aria-label"]}
        aria-expanded={open}
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={active}
        aria-invalid={invalid ? true : undefined}
        autoComplete="off"
        autoFocus={autoFocus}
        placeholder={placeholder}
        value={open ? search : (value?.name ?? "")}
        onFocus={() => {
          cancelClose();
          setOpen(true);
        }}
        onBlur={() => {
          cancelClose();
          closeTimer.current = setTimeout(() => {
            closeTimer.current = null;
            setOpen(false);
          }, CLOSE_DELAY_MS);
        }}
        onChange={(event) => {
          setSearch(event.target.value);
          setOpen(true);
        }}
        onKeyDown={handleKeyDown}
        className={cn(
          "h-8 w-full rounded-md border border-input bg-card pl-7 pr-2 text-sm text-foreground placeholder:text-muted-foreground " +
            "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
          invalid && "border-destructive",
        )}
      />
      {open ? (
        <ul
          id={listId}
          role="listbox"
          // A scrolling list would otherwise take a Tab stop of its own between the box and the next field.
          tabIndex={-1}
          className="absolute left-0 top-full z-40 mt-1 max-h-72 w-full min-w-[320px] overflow-y-auto rounded-md border bg-popover py-1 text-popover-foreground shadow-popover"
        >
          {hits.length === 0 ? (
            <li className="px-3 py-1.5 text-xs text-muted-foreground">
              {search !== "" ? `No ledger matches '${search}'` : "No ledgers yet"}
            </li>
          ) : (
            hits.map((hit, index) => (
              <li
                key={hit.id}
                id={`${listId}-${index}`}
                role="option"
                aria-selected={index === highlight}
                onMouseDown={(event) => {
                  event.preventDefault();
                  choose(hit);
                }}
                onMouseEnter={() => setHighlight(index)}
                className={cn(
                  "flex h-8 cursor-pointer items-center justify-between gap-3 px-3 text-sm",
                  index === highlight && "bg-accent text-accent-foreground",
                )}
              >
                <span className="truncate">
                  <MatchHighlight name={hit.name} q={search} />
                </span>
                {hit.closingBalance !== undefined && hit.closingBalance !== null ? (
                  <span className="tnum shrink-0 font-mono text-xs">
                    {formatAmount(hit.closingBalance)}{" "}
                    <span className={hit.closingDrCr === "dr" ? "text-debit" : "text-credit"}>
                      {hit.closingDrCr === "dr" ? "Dr" : "Cr"}
                    </span>
                  </span>
                ) : null}
              </li>
            ))
          )}
        </ul>
      ) : null}
    </div>
  );
});
LedgerCombobox.displayName = "LedgerCombobox";
