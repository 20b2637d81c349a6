import { Receipt } from "lucide-react";
import { AmountCard, ReturnLayout, useReturnScreen } from "../ReturnScreen";
import { gstr3bQuery } from "../queries";
import { gstr3bSections } from "./gstr3b";
import { TaxTableSection } from "./TaxTableSection";

/** "/app/reports/gstr-3b": the summary return of a period, saved as JSON. */
export function Gstr3bPage() {
  const screen = useReturnScreen(gstr3bQuery, "gstr3b");
  const { report } = screen;
  const net = report.data?.netTaxPayable;
  const head = (
    <div className="mb-3 grid grid-cols-2 gap-3 xl:grid-cols-4" data-cards="">
      <AmountCard label="Net IGST payable" amount={net?.igst} report={report} />
      <AmountCard label="Net CGST payable" amount={net?.cgst} report={report} />
      <AmountCard label="Net SGST payable" amount={net?.sgst} report={report} />
      <AmountCard label="Net Cess payable" amount={net?.cess} report={report} />
    </div>
  );
  return (
    <ReturnLayout screen={screen} icon={Receipt} name="GSTR-3B" subtitle="Monthly summary" fromId="gstr3b-from" keys={screen.keys} head={head}>
      {(data) => gstr3bSections(data).map((s) => <TaxTableSection key={s.title} title={s.title} rows={s.rows} showTaxable={s.showTaxable} />)}
    </ReturnLayout>
  );
}
