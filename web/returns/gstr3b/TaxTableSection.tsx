import { FitFigure, cn, formatAmount } from "@/ui";
import { HEAD } from "@/reports";
import type { Gstr3bTaxRow } from "../types";

export interface TaxTableSectionProps {
  title: string;
  rows: Gstr3bTaxRow[];
  showTaxable?: boolean;
}

/** One section of the summary return: Nature, (Taxable,) IGST, CGST, SGST, Cess. */
export function TaxTableSection({ title, rows, showTaxable = true }: TaxTableSectionProps) {
  // A figure column holds 99,99,99,999.99 at full size when the window leaves it 132 px; in a
  // narrower one the figure takes smaller type (FitFigure) rather than the table scrolling.
  const cols = showTaxable ? "minmax(11rem,1fr) repeat(5,minmax(6rem,132px))" : "minmax(11rem,1fr) repeat(4,minmax(6rem,132px))";
  const heads = showTaxable ? ["Taxable", "IGST", "CGST", "SGST", "Cess"] : ["IGST", "CGST", "SGST", "Cess"];
  return (
    <section className="mb-3 overflow-hidden rounded-lg border bg-card text-sm" data-section={title}>
      <h2 className="whitespace-pre border-b bg-muted/50 px-3 py-2 text-sm font-semibold">{title}</h2>
      <div className="overflow-x-auto">
        <div className="min-w-[40rem]">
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
                "grid min-h-9 items-center gap-2 px-3 py-1",
                row.strong ? "border-t-2 bg-muted/60 font-semibold" : "odd:bg-transparent even:bg-muted/30",
              )}
              style={{ gridTemplateColumns: cols }}
            >
              <span>{row.label}</span>
              {showTaxable ? (
                <FitFigure className="tnum text-right font-mono" minSize={11}>
                  {row.taxable === undefined ? "—" : formatAmount(row.taxable)}
                </FitFigure>
              ) : null}
              {[row.igst, row.cgst, row.sgst, row.cess].map((amount, i) => (
                <FitFigure key={i} className="tnum text-right font-mono" minSize={11}>
                  {formatAmount(amount)}
                </FitFigure>
              ))}
            </div>
          ))}
        </div>
      </div>
    </section>
  );
}
