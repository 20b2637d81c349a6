import { useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useQuery } from "@tanstack/react-query";
import { BookOpen, Command, Search } from "lucide-react";
import { ledgersApi, paletteLedgerKeys, useAuth } from "@/api";
import { KeyLayer, Kbd, cn, formatAmount, isZeroAmount, useModal } from "@/ui";
import { filterPaletteActions, type PaletteAction } from "./paletteActions";
import { useVeilClose } from "./veilClose";

export type PaletteMode = "command" | "goto";

export interface PaletteLedger {
  id: string;
  name: string;
  balance?: string | number | null;
  drCr?: "dr" | "cr" | null;
}

export type PaletteEntry = { kind: "action"; action: PaletteAction } | { kind: "ledger"; ledger: PaletteLedger };

interface Props {
  open: boolean;
  mode: PaletteMode;
  actions: PaletteAction[];
  onClose: () => void;
  onOpenLedger: (ledger: PaletteLedger) => void;
}

export function CommandPalette(props: Props) {
  if (!props.open) return null;
  return <OpenPalette {...props} />;
}

function OpenPalette({ mode, actions, onClose, onOpenLedger }: Props) {
  const { companyId } = useAuth();
  const [text, setText] = useState("");
  const [highlight, setHighlight] = useState(0);
  const inputRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const veil = useVeilClose(onClose);
  const q = text.trim();

  const ledgers = useQuery({
    queryKey: paletteLedgerKeys.search(companyId, q),
    queryFn: () => ledgersApi.list({ q, limit: 6, withBalances: true, sort: "name" }),
    enabled: Boolean(companyId) && q !== "",
    staleTime: 15000,
  });

  const entries = useMemo<PaletteEntry[]>(() => {
    const found: PaletteEntry[] = filterPaletteActions(actions, q).map((action) => ({ kind: "action", action }));
    if (q && ledgers.data) {
      for (const l of ledgers.data.data.slice(0, 6)) {
        found.push({ kind: "ledger", ledger: { id: l.id, name: l.name, balance: l.closingBalance, drCr: l.closingDrCr } });
      }
    }
    return found;
  }, [actions, q, ledgers.data]);

  useEffect(() => setHighlight(0), [q]);
  // The field takes the focus as the palette is drawn, before the next key is read: letters typed
  // right after Ctrl+K belong to the search, and would be lost on the screen below if the focus
  // came a frame later.
  useLayoutEffect(() => inputRef.current?.focus(), []);

  const run = (entry: PaletteEntry) => {
    onClose();
    if (entry.kind === "action") entry.action.run();
    else onOpenLedger(entry.ledger);
  };

  const panel = useRef<HTMLDivElement>(null);
  const { layer, trapTab } = useModal({ open: true, onClose, panel });

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    trapTab(event);
    if (event.key === "ArrowDown") {
      event.preventDefault();
      setHighlight(Math.max(0, Math.min(highlight + 1, entries.length - 1)));
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setHighlight(Math.max(highlight - 1, 0));
    } else if (event.key === "Enter") {
      event.preventDefault();
      const entry = entries[highlight];
      if (entry) run(entry);
    }
  };

  useEffect(() => {
    listRef.current?.querySelector<HTMLElement>(`[data-index="${highlight}"]`)?.scrollIntoView({ block: "nearest" });
  }, [highlight]);

  const goto = mode === "goto";
  const firstLedger = entries.findIndex((e) => e.kind === "ledger");

  return (
    <div className="fixed inset-0 z-40 bg-foreground/30 px-6 pt-[12vh]" {...veil}>
      <KeyLayer layer={layer}>
      <div
        ref={panel}
        onKeyDown={onKeyDown}
        role="dialog"
        aria-modal="true"
        aria-label={goto ? "Go to" : "Command palette"}
        className="mx-auto w-full max-w-[560px] overflow-hidden rounded-lg border bg-popover text-popover-foreground shadow-dialog"
      >
        <div className="flex items-center gap-2 border-b px-3">
          {goto ? <Search className="h-4 w-4 text-muted-foreground" /> : <Command className="h-4 w-4 text-muted-foreground" />}
          <input
            ref={inputRef}
            aria-label="Search"
            value={text}
            onChange={(event) => setText(event.target.value)}
            placeholder={goto ? "Go to… report, screen or ledger" : "Search actions, reports and ledgers…"}
            className="h-10 flex-1 bg-transparent text-sm outline-none placeholder:text-muted-foreground"
          />
          <Kbd>Esc</Kbd>
        </div>
        <div ref={listRef} role="listbox" aria-label="Results" className="max-h-[288px] overflow-y-auto py-1">
          {entries.length === 0 ? (
            <p className="px-3 py-6 text-center text-sm text-muted-foreground">No action or ledger matches '{q}'.</p>
          ) : (
            entries.map((entry, index) => (
              <div key={entry.kind === "action" ? `a:${entry.action.id}` : `l:${entry.ledger.id}`}>
                {index === firstLedger && (
                  <div className="px-3 pb-1 pt-2 text-[11px] font-medium uppercase tracking-wide text-muted-foreground">Ledgers</div>
                )}
                <div
                  role="option"
                  aria-selected={index === highlight}
                  data-index={index}
                  onMouseMove={() => setHighlight(index)}
                  onClick={() => run(entry)}
                  className={cn(
                    "relative flex h-9 cursor-pointer items-center gap-3 px-3 text-sm",
                    index === highlight && "bg-focus-row before:absolute before:inset-y-0 before:left-0 before:w-0.5 before:bg-primary",
                  )}
                >
                  {entry.kind === "action" ? <ActionRow action={entry.action} /> : <LedgerRow ledger={entry.ledger} />}
                </div>
              </div>
            ))
          )}
        </div>
      </div>
      </KeyLayer>
    </div>
  );
}

function ActionRow({ action }: { action: PaletteAction }) {
  const Icon = action.icon;
  return (
    <>
      {Icon ? <Icon className="h-4 w-4 shrink-0 text-muted-foreground" /> : <span className="w-4 shrink-0" />}
      <span className="min-w-0 flex-1 truncate">{action.label}</span>
      {action.shortcut && <Kbd>{action.shortcut}</Kbd>}
    </>
  );
}

function LedgerRow({ ledger }: { ledger: PaletteLedger }) {
  const showBalance = ledger.balance != null && ledger.balance !== "" && !isZeroAmount(ledger.balance);
  return (
    <>
      <BookOpen className="h-4 w-4 shrink-0 text-muted-foreground" />
      <span className="min-w-0 flex-1 truncate">{ledger.name}</span>
      {showBalance && (
        <span className="tnum font-mono text-xs">
          {formatAmount(ledger.balance!)}{" "}
          <span className={cn("text-[11px]", ledger.drCr === "dr" ? "text-debit" : "text-credit")}>
            {ledger.drCr === "dr" ? "Dr" : "Cr"}
          </span>
        </span>
      )}
    </>
  );
}
