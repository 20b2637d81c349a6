import { Fragment, useMemo, useState } from "react";
import { ChevronDown, ChevronRight } from "lucide-react";
import { cn, formatAmount, formatDate } from "@/ui";
import { formatPlaceOfSupply } from "@/gst";
import { HEAD } from "@/reports";
import type { Gstr1PartyGroup } from "../types";
import { noteTag, partyGroupKey, partyGroupValue } from "./gstr1";

export interface PartyInvoiceGroupsProps {
  groups: Gstr1PartyGroup[];
  onDrill: (voucherId: string) => void;
  emptyLabel: string;
}

const COLS = "grid grid-cols-[minmax(0,1fr)_140px_180px] items-center gap-2 px-3";

/** Invoices grouped by party: a party row toggles its invoices; an invoice row drills to its voucher. */
export function PartyInvoiceGroups({ groups, onDrill, emptyLabel }: PartyInvoiceGroupsProps) {
  const [open, setOpen] = useState<Set<string>>(() => new Set());
  // Summed once per answer, not again on every toggle (a large return has thousands of invoices).
  const sums = useMemo(() => groups.map(partyGroupValue), [groups]);
  if (groups.length === 0) return <div className="rounded-lg border bg-card p-8 text-center text-sm text-muted-foreground">{emptyLabel}</div>;
  const toggle = (key: string) =>
    setOpen((set) => {
      const next = new Set(set);
      if (next.has(key)) next.delete(key);
      else next.add(key);
      return next;
    });
  return (
    <div className="rounded-lg border bg-card text-sm" data-party-groups="">
      <div className={cn(COLS, "h-8 border-b bg-muted/40")}>
        <span className={HEAD}>Party / Invoice</span>
        <span className={cn(HEAD, "text-right")}>Invoice value</span>
        <span className={HEAD}>POS</span>
      </div>
      {groups.map((group, position) => {
        const key = partyGroupKey(group, position);
        const isOpen = open.has(key);
        return (
          <Fragment key={key}>
            <div data-party={group.partyName} aria-expanded={isOpen} onClick={() => toggle(key)} className={cn(COLS, "h-9 cursor-default border-b hover:bg-accent/60")}>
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
                  return (
                    <div
                      key={invoice.voucherId}
                      data-invoice={invoice.number}
                      onClick={() => onDrill(invoice.voucherId)}
                      className={cn(COLS, "h-8 cursor-pointer border-b bg-muted/20 pl-10 text-[13px] hover:bg-accent/60")}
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
