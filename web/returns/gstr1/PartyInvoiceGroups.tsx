import { Fragment, useMemo, useState, type KeyboardEvent } from "react";
import { ChevronDown, ChevronRight } from "lucide-react";
import { cn, formatAmount, formatDate } from "@/ui";
import { formatPlaceOfSupply } from "@/gst";
import { FOCUS_LOOK, HEAD, useRowFocus } from "@/reports";
import type { Gstr1PartyGroup } from "../types";
import { noteTag, partyGroupKey, partyGroupValue } from "./gstr1";

export interface PartyInvoiceGroupsProps {
  groups: Gstr1PartyGroup[];
  onDrill: (voucherId: string) => void;
  emptyLabel: string;
}

const COLS = "grid grid-cols-[minmax(0,1fr)_140px_180px] items-center gap-2 px-3";

/** A row as the keys walk it: a party row, or an invoice row of an open party. */
type KeyRow = { kind: "party"; key: string } | { kind: "invoice"; voucherId: string };

/**
 * Invoices grouped by party: a party row toggles its invoices; an invoice row drills to its voucher.
 * With the focus on the table, Arrow Down and Up walk the rows shown and Enter acts as a click.
 */
export function PartyInvoiceGroups({ groups, onDrill, emptyLabel }: PartyInvoiceGroupsProps) {
  const [open, setOpen] = useState<Set<string>>(() => new Set());
  // Summed once per answer, not again on every toggle (a large return has thousands of invoices).
  const sums = useMemo(() => groups.map(partyGroupValue), [groups]);
  const keyRows = useMemo(
    () =>
      groups.flatMap((group, position): KeyRow[] => {
        const key = partyGroupKey(group, position);
        const party: KeyRow = { kind: "party", key };
        return open.has(key) ? [party, ...group.invoices.map((i): KeyRow => ({ kind: "invoice", voucherId: i.voucherId }))] : [party];
      }),
    [groups, open],
  );
  const focus = useRowFocus(keyRows.length, { clamp: true });
  if (groups.length === 0) return <div className="rounded-lg border bg-card p-8 text-center text-sm text-muted-foreground">{emptyLabel}</div>;
  const toggle = (key: string) =>
    setOpen((set) => {
      const next = new Set(set);
      if (next.has(key)) next.delete(key);
      else next.add(key);
      return next;
    });
  const act = (index: number) => {
    const row = keyRows[index];
    if (row.kind === "party") toggle(row.key);
    else onDrill(row.voucherId);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target === event.currentTarget) focus.onKey(event, act);
  };
  let rowIndex = -1;
  return (
    <div
      role="treegrid"
      aria-label="Party groups"
      tabIndex={0}
      data-first-key=""
      onKeyDown={onKeyDown}
      className="rounded-lg border bg-card text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
      data-party-groups=""
    >
      <div className={cn(COLS, "h-8 border-b bg-muted/40")}>
        <span className={HEAD}>Party / Invoice</span>
        <span className={cn(HEAD, "text-right")}>Invoice value</span>
        <span className={HEAD}>POS</span>
      </div>
      {groups.map((group, position) => {
        const key = partyGroupKey(group, position);
        const isOpen = open.has(key);
        const partyIndex = ++rowIndex;
        return (
          <Fragment key={key}>
            <div
              role="row"
              data-party={group.partyName}
              aria-expanded={isOpen}
              aria-selected={partyIndex === focus.index}
              onClick={() => {
                focus.setIndex(partyIndex);
                toggle(key);
              }}
              className={cn(COLS, "h-9 cursor-default border-b hover:bg-accent/60", partyIndex === focus.index && FOCUS_LOOK)}
            >
              <span className="flex min-w-0 items-center gap-1.5">
                {isOpen ? <ChevronDown className="h-3.5 w-3.5 shrink-0 text-muted-foreground" /> : <ChevronRight className="h-3.5 w-3.5 shrink-0 text-muted-foreground" />}
                <span className="truncate font-medium">{group.partyName}</span>
                {group.gstin ? <span className="font-mono text-xs text-muted-foreground">{group.gstin}</span> : null}
              </span>
              <span data-group-value="" className="tnum text-right font-mono">{formatAmount(sums[position])}</span>
              <span className="text-xs text-muted-foreground">{group.invoices.length} inv</span>
            </div>
            {isOpen
              ? group.invoices.map((invoice) => {
                  const tag = noteTag(invoice.noteType);
                  const invoiceIndex = ++rowIndex;
                  return (
                    <div
                      key={invoice.voucherId}
                      role="row"
                      data-invoice={invoice.number}
                      aria-selected={invoiceIndex === focus.index}
                      onClick={() => onDrill(invoice.voucherId)}
                      className={cn(COLS, "h-8 cursor-pointer border-b bg-muted/20 pl-10 text-[13px] hover:bg-accent/60", invoiceIndex === focus.index && FOCUS_LOOK)}
                    >
                      <span className="flex min-w-0 items-center gap-2">
                        <span className="font-mono text-xs">{invoice.number}</span>
                        <span className="font-mono text-xs text-muted-foreground">{formatDate(invoice.date)}</span>
                        {tag ? <span className="rounded bg-muted px-1.5 text-[10px] uppercase text-muted-foreground">{tag}</span> : null}
                      </span>
                      <span className="tnum text-right font-mono">{formatAmount(invoice.invoiceValue)}</span>
                      <span className="truncate text-xs">{formatPlaceOfSupply(invoice.placeOfSupply)}</span>
                    </div>
                  );
                })
              : null}
          </Fragment>
        );
      })}
    </div>
  );
}
