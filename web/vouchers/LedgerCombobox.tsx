import {
  forwardRef,
  memo,
  useCallback,
  useId,
  useImperativeHandle,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
  type ReactNode,
  type RefObject,
} from "react";
import { Search } from "lucide-react";
import { useAuth, type Ledger } from "@/api";
import { ledgerPickerQueryOptions } from "@/offline";
import { cn, formatAmount, useCloseDelay, usePickerSearch, type PickerSearch } from "@/ui";
import type { LedgerRef } from "./entries";

/** How long the list stays after the box loses focus, so that a click on a hit still lands. */
export const CLOSE_DELAY_MS = 120;

/**
 * The name with the first case-insensitive occurrence of `q` underlined: the plain name when `q`
 * does not occur, so that an element holding only it draws a single text node.
 */
function highlighted(name: string, q: string): ReactNode {
  const at = q === "" ? -1 : name.toLowerCase().indexOf(q.toLowerCase());
  if (at < 0) return name;
  return [
    name.slice(0, at),
    <u key="match" className="underline-offset-2">
      {name.slice(at, at + q.length)}
    </u>,
    name.slice(at + q.length),
  ];
}

/** The name with the first case-insensitive occurrence of `q` underlined. */
export function MatchHighlight({ name, q }: { name: string; q: string }) {
  return <>{highlighted(name, q)}</>;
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

const ledgerName = (ledger: Ledger) => ledger.name;

// One element for every picker: React skips it on each redraw instead of building the icon again.
const SEARCH_ICON = (
  <Search aria-hidden className="pointer-events-none absolute left-2 top-1/2 h-3.5 w-3.5 -translate-y-1/2 text-muted-foreground" />
);

/** The ledger picker: searches the company's ledgers as the user types, driven from the keyboard. */
export const LedgerCombobox = forwardRef<LedgerComboboxHandle, LedgerComboboxProps>(function LedgerCombobox(
  { value, onSelect, autoFocus, placeholder = "Select ledger", onEscapeClosed, invalid, id, className, ...rest },
  ref,
) {
  const { companyId } = useAuth();
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const inputRef = useRef<HTMLInputElement>(null);
  const closer = useCloseDelay(CLOSE_DELAY_MS);
  const cancelClose = closer.cancel;
  const listId = useId();

  useImperativeHandle(ref, () => ({ focus: () => inputRef.current?.focus() }), []);

  // The search lives in the open list: a closed picker neither asks nor listens, and holds no
  // query of its own, so a grid of many rows keeps no idle search per row and the rows are not
  // redrawn when the open picker's answer arrives. The keys of the box act through `list`.
  const list = useRef<PickerSearch<Ledger> | null>(null);
  const [active, setActive] = useState<string | undefined>(undefined);

  const choose = (hit: Ledger) => {
    cancelClose();
    setOpen(false);
    setSearch("");
    onSelect(hit);
  };
  // A click on a hit: one handler for the life of the picker, so that the hits are redrawn only when they change.
  const chooseRef = useRef(choose);
  chooseRef.current = choose;
  const chooseHit = useCallback((hit: Ledger) => chooseRef.current(hit), []);

  // Enter or Tab: the highlighted hit, or (typed ahead of the answer) the answer's best hit once it
  // comes. With nothing typed, the ledger already chosen stays and the focus moves on.
  const take = (event: KeyboardEvent<HTMLInputElement>) => {
    if (!open) return;
    if (search === "") {
      if (event.key === "Tab") return;
      if (value) {
        event.preventDefault();
        choose({ ...(value as Ledger), id: value.id, name: value.name });
        return;
      }
    }
    event.preventDefault();
    list.current?.commit((hit) => {
      if (hit) choose(hit);
    });
  };

  const handleKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    switch (event.key) {
      case "ArrowDown":
        event.preventDefault();
        if (open) list.current?.setHighlight((i) => i + 1);
        else setOpen(true);
        return;
      case "ArrowUp":
        event.preventDefault();
        list.current?.setHighlight((i) => i - 1);
        return;
      case "Enter":
        if (!event.shiftKey) take(event);
        return;
      case "Tab":
        if (!event.shiftKey) take(event);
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

  return (
    <div className={cn("relative w-full", className)}>
      {SEARCH_ICON}
      <input
        ref={inputRef}
        id={id}
        type="text"
        role="combobox"
        aria-label={rest["aria-label"]}
        aria-expanded={open}
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={open ? active : undefined}
        aria-invalid={invalid ? true : undefined}
        autoComplete="off"
        autoFocus={autoFocus}
        placeholder={placeholder}
        value={open ? search : (value?.name ?? "")}
        onFocus={() => {
          cancelClose();
          setOpen(true);
        }}
        onBlur={() => closer.later(() => setOpen(false))}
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
        <LedgerHitList companyId={companyId} search={search} listId={listId} control={list} onActive={setActive} onChoose={chooseHit} />
      ) : null}
    </div>
  );
});
LedgerCombobox.displayName = "LedgerCombobox";

interface LedgerHitListProps {
  companyId: string | null;
  search: string;
  listId: string;
  /** Holds the search while the list is drawn. */
  control: RefObject<PickerSearch<Ledger> | null>;
  /** The id of the highlighted hit, for the box's active descendant. */
  onActive: (id: string | undefined) => void;
  onChoose: (hit: Ledger) => void;
}

/** The open picker's list and its search; drawn only while the picker is open. */
const LedgerHitList = memo(function LedgerHitList({ companyId, search, listId, control, onActive, onChoose }: LedgerHitListProps) {
  const picker = usePickerSearch({
    text: search,
    query: { ...ledgerPickerQueryOptions(companyId, search), enabled: Boolean(companyId) },
    hitsOf: (data) => data.data,
    nameOf: ledgerName,
    open: true,
  });
  useImperativeHandle(control, () => picker, [picker]);
  const { hits, answered, highlight, setHighlight } = picker;
  const active = hits[highlight] ? `${listId}-${highlight}` : undefined;
  useLayoutEffect(() => onActive(active), [active, onActive]);

  return (
    <ul
      id={listId}
      role="listbox"
      // Marks the hits as the answer to the text as typed (tests and the benchmark read it).
      data-answered={answered ? "" : undefined}
      // A scrolling list would otherwise take a Tab stop of its own between the box and the next field.
      tabIndex={-1}
      className="absolute left-0 top-full z-40 mt-1 max-h-72 w-full min-w-[320px] overflow-y-auto rounded-md border bg-popover py-1 text-popover-foreground shadow-popover"
    >
      {hits.length === 0 ? (
        answered ? (
          <li className="px-3 py-1.5 text-xs text-muted-foreground">
            {search !== "" ? `No ledger matches '${search}'` : "No ledgers yet"}
          </li>
        ) : null
      ) : (
        hits.map((hit, index) => (
          <HitOption
            key={hit.id}
            hit={hit}
            id={`${listId}-${index}`}
            index={index}
            selected={index === highlight}
            search={search}
            onChoose={onChoose}
            onHover={setHighlight}
          />
        ))
      )}
    </ul>
  );
});

interface HitOptionProps {
  hit: Ledger;
  id: string;
  index: number;
  selected: boolean;
  /** The text typed: its first occurrence in the name is underlined. */
  search: string;
  onChoose: (hit: Ledger) => void;
  onHover: (index: number) => void;
}

/** One hit of the list; redrawn only when it, its place, its selection or the typed text changes. */
const HitOption = memo(function HitOption({ hit, id, index, selected, search, onChoose, onHover }: HitOptionProps) {
  // A press on a hit takes it, without taking the focus from the box.
  const press = (event: MouseEvent<HTMLLIElement>) => {
    event.preventDefault();
    onChoose(hit);
  };
  const balance = balanceOf(hit);
  // The list is drawn afresh each time a picker opens: each hit is kept to a few plain elements.
  return (
    <li
      id={id}
      role="option"
      aria-selected={selected}
      onMouseDown={press}
      onMouseEnter={() => onHover(index)}
      className={cn(
        "flex h-8 cursor-pointer items-center justify-between gap-3 px-3 text-sm",
        selected && "bg-accent text-accent-foreground",
      )}
    >
      <span className="truncate">{highlighted(hit.name, search)}</span>
      {balance ? (
        <span className="tnum shrink-0 font-mono text-xs">
          {balance}
          <span className={hit.closingDrCr === "dr" ? "text-debit" : "text-credit"}>{hit.closingDrCr === "dr" ? "Dr" : "Cr"}</span>
        </span>
      ) : null}
    </li>
  );
});

// A hit's closing balance as shown ("1,23,456.00 "), formatted once for each answer's hit rather
// than again on every key typed while the hit stays in the list.
const balances = new WeakMap<Ledger, string>();

function balanceOf(hit: Ledger): string | null {
  if (hit.closingBalance === undefined || hit.closingBalance === null) return null;
  let text = balances.get(hit);
  if (text === undefined) {
    text = `${formatAmount(hit.closingBalance)} `;
    balances.set(hit, text);
  }
  return text;
}
