import { FitFigure, cn, formatAmount } from "@/ui";
import { HEAD } from "@/reports";

/** The five tax headers of the GSTR-1 tables: Taxable, CGST, SGST, IGST, Cess. */
export function TaxColumnHeaders() {
  return (
    <>
      {["Taxable", "CGST", "SGST", "IGST", "Cess"].map((label) => (
        <span key={label} className={cn(HEAD, "text-right")}>
          {label}
        </span>
      ))}
    </>
  );
}

export interface TaxColumnCellsProps {
  taxableValue: string;
  cgst: string;
  sgst: string;
  igst: string;
  cess: string;
}

/** The five amounts under `TaxColumnHeaders`, in the same order. */
export function TaxColumnCells({ taxableValue, cgst, sgst, igst, cess }: TaxColumnCellsProps) {
  return (
    <>
      {[taxableValue, cgst, sgst, igst, cess].map((amount, i) => (
        // A crore figure takes smaller type rather than running into the next column.
        <FitFigure key={i} minSize={10} className="tnum text-right font-mono text-[13px]">
          {formatAmount(amount)}
        </FitFigure>
      ))}
    </>
  );
}
