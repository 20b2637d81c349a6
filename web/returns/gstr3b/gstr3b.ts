import type { Gstr3bReport, Gstr3bTaxRow } from "../types";

export interface Gstr3bSection {
  title: string;
  showTaxable: boolean;
  rows: Gstr3bTaxRow[];
}

const ZERO = "0.00";

/**
 * The three sections of the return from the answer. Zero-rated supplies carry no
 * CGST, SGST or cess and nil-rated or exempt ones no tax at all, so those cells
 * are fixed zeros whatever the answer holds.
 */
export function gstr3bSections(data: Gstr3bReport): Gstr3bSection[] {
  const { taxable, zeroRated, nilExempt } = data.outwardSupplies;
  const { available, reversed, net } = data.itc;
  const heads = (h: { igst: string; cgst: string; sgst: string; cess: string }) => ({ igst: h.igst, cgst: h.cgst, sgst: h.sgst, cess: h.cess });
  return [
    {
      title: "3.1  Details of outward supplies",
      showTaxable: true,
      rows: [
        { label: "(a) Outward taxable supplies", taxable: taxable.taxableValue, ...heads(taxable) },
        { label: "(b) Outward zero-rated supplies", taxable: zeroRated.taxableValue, igst: zeroRated.igst, cgst: ZERO, sgst: ZERO, cess: ZERO },
        { label: "(c) Nil-rated / exempt", taxable: nilExempt.taxableValue, igst: ZERO, cgst: ZERO, sgst: ZERO, cess: ZERO },
      ],
    },
    {
      title: "4  Eligible ITC",
      showTaxable: false,
      rows: [
        { label: "(A) ITC available", ...heads(available) },
        { label: "(B) ITC reversed", ...heads(reversed) },
        { label: "(C) Net ITC available", ...heads(net), strong: true },
      ],
    },
    {
      title: "5  Net tax payable",
      showTaxable: false,
      rows: [{ label: "Tax payable (net of ITC)", ...heads(data.netTaxPayable), strong: true }],
    },
  ];
}
