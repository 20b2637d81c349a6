import { Receipt } from "lucide-react";
import { AmountCards, ReturnLayout, useReturnScreen } from "../ReturnScreen";
import { gstr3bQuery } from "../queries";
import { gstr3bSections } from "./gstr3b";
import { TaxTableSection } from "./TaxTableSection";

/** The net payable cards, in the order of the return's tax columns. */
const NET_LABELS = { igst: "Net IGST payable", cgst: "Net CGST payable", sgst: "Net SGST payable", cess: "Net Cess payable" } as const;
const NET_HEADS = ["igst", "cgst", "sgst", "cess"] as const;

/** "/app/reports/gstr-3b": the summary return of a period, saved as JSON. */
export function Gstr3bPage() {
  const screen = useReturnScreen(gstr3bQuery, "gstr3b");
  const { report } = screen;
  const net = report.data?.netTaxPayable;
  const head = (
    <AmountCards
      report={report}
      className="grid-cols-2 xl:grid-cols-4"
      cards={NET_HEADS.map((head) => [NET_LABELS[head], net?.[head]] as const)}
    />
  );
  return (
    <ReturnLayout screen={screen} icon={Receipt} name="GSTR-3B" subtitle="Monthly summary" fromId="gstr3b-from" keys={screen.keys} head={head}>
      {(data) => gstr3bSections(data).map((s) => <TaxTableSection key={s.title} title={s.title} rows={s.rows} showTaxable={s.showTaxable} />)}
    </ReturnLayout>
  );
}
