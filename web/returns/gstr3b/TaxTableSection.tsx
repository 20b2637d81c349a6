import { cn, formatAmount } from "@/ui";
import { HEAD } from "@/reports";
import type { Gstr3bTaxRow } from "../types";

export interface TaxTableSectionProps {
  title: string;
  rows: Gstr3bTaxRow[];
  showTaxable?: boolean;
}

/** One section of the summary return: Nature, (Taxable,) IGST, CGST, SGST, Cess. */
export function TaxTableSection({ title, rows, showTaxable = true }: TaxTableSectionProps) {
  const cols = showTaxable ? "minmax(220px,1fr) repeat(5,120px)" : "minmax(220px,1fr) repeat(4,120px)";
  const heads = showTaxable ? ["Taxable", "IGST", "CGST", "SGST", "Cess"] : ["IGST", "CGST", "SGST", "Cess"];
  return (
    <section className="mb-3 overflow-hidden rounded-lg border bg-card text-sm" data-section={title}>
      <h2 className="whitespace-pre border-b bg-muted/50 px-3 py-2 text-sm font-semibold">{title}</h2>
      <div className="overflow-x-auto">
        <div className="min-w-[760px]">
          <div className="grid h-8 items-center gap-2 border-b px-3" style={{ gridTemplateColumns: cols }}>
            <span className={HEAD}>Nature</span>
            {heads.map((h) => (
              <span key={h} className={cn(HEAD, "text-right")}>
                {h}
              </span>
            ))}
          </div>
          {rows.map((row) => (
            <div
              key={row.label}
              data-row={row.label}
              className={cn(
                "grid h-9 items-center gap-2 px-3",
                row.strong ? "border-t-2 bg-muted/60 font-semibold" : "odd:bg-transparent even:bg-muted/30",
              )}
              style={{ gridTemplateColumns: cols }}
            >
              <span>{row.label}</span>
              {showTaxable ? <span className="tnum text-right font-mono">{row.taxable === undefined ? "—" : formatAmount(row.taxable)}</span> : null}
              {[row.igst, row.cgst, row.sgst, row.cess].map((amount, i) => (
                <span key={i} className="tnum text-right font-mono">
                  {formatAmount(amount)}
                </span>
              ))}
            </div>
          ))}
        </div>
      </div>
    </section>
  );
}
