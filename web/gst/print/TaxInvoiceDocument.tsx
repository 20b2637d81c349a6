import type { ReactNode } from "react";
import { cn, formatAmount, formatDate, formatQuantity } from "@/ui";
import { QrCodeSvg } from "../qr/QrCodeSvg";
import { addressLines, isZeroTotal, termLines } from "./invoiceSheet";
import type { InvoicePrintData } from "./types";

export interface TaxInvoiceDocumentProps {
  data: InvoicePrintData;
  /** The header of the chosen copy, such as "ORIGINAL FOR RECIPIENT". */
  copyHeader: string;
}

export const INVOICE_DECLARATION =
  "Certified that the particulars given above are true and correct. Goods once sold will not be taken back. Subject to jurisdiction.";

const DASH = "—";
const has = (text: string | null | undefined): text is string => typeof text === "string" && text !== "";

const cellClass = "border border-black/30 px-1.5 py-1 align-top";
const figureClass = cn(cellClass, "tnum text-right");
const captionClass = "border border-black/30 bg-black/5 px-1.5 py-1 text-left font-semibold";

function Caption({ children, right }: { children: ReactNode; right?: boolean }) {
  return <th className={cn(captionClass, right && "text-right")}>{children}</th>;
}

/**
 * The A4 tax invoice laid out from the server's print data; the server
 * computes every figure and text, the sheet only places them. It uses no
 * header, nav or footer element: the print rules hide those of the shell.
 */
export function TaxInvoiceDocument({ data, copyHeader }: TaxInvoiceDocumentProps) {
  const { company, party, invoice, lines, hsnSummary, totals, einvoice, eway } = data;
  const inter = invoice.supplyType === "inter";
  const bank = company.bankDetails;
  const terms = termLines(company.invoiceTerms);
  const taxCaptions = inter ? ["IGST"] : ["CGST", "SGST"];

  return (
    <article
      data-testid="tax-invoice"
      className="mx-auto w-full max-w-[820px] bg-white p-8 text-[12px] leading-snug text-black shadow-md print:max-w-none print:p-0 print:shadow-none"
    >
      {/* 1. Title line */}
      <div className="relative mb-3 border-b border-black pb-2 text-center">
        <div className="text-lg font-bold uppercase tracking-wide">{invoice.documentType}</div>
        <div data-testid="copy-header" className="absolute right-0 top-0 text-[10px] font-semibold uppercase">
          {copyHeader}
        </div>
      </div>

      {/* 2. e-Invoice */}
      {einvoice && (
        <section data-testid="einvoice-block" className="mb-3 flex items-start justify-between gap-4 border border-black p-2">
          <div className="min-w-0 space-y-0.5 break-all">
            <div className="font-semibold">
              e-Invoice
              {einvoice.status === "cancelled" && <span className="ml-2 font-bold text-red-600">CANCELLED</span>}
            </div>
            <div>IRN: {einvoice.irn}</div>
            {has(einvoice.ackNo) && <div>Ack No: {einvoice.ackNo}</div>}
            {has(einvoice.ackDate) && <div>Ack Date: {formatDate(einvoice.ackDate.slice(0, 10))}</div>}
            {eway && (
              <div>
                e-Way Bill: {eway.ewbNo}
                {has(eway.ewbValidUpto) && ` · valid upto ${formatDate(eway.ewbValidUpto.slice(0, 10))}`}
              </div>
            )}
          </div>
          {has(einvoice.signedQr) && <QrCodeSvg value={einvoice.signedQr} size={110} className="shrink-0" />}
        </section>
      )}

      {/* 3. Seller and invoice */}
      <section className="mb-3 flex justify-between gap-4 border border-black p-2">
        <div className="min-w-0">
          {has(company.name) && <div className="text-sm font-bold">{company.name}</div>}
          {addressLines(company.address).map((line) => (
            <div key={line}>{line}</div>
          ))}
          {has(company.gstin) && <div>GSTIN: {company.gstin}</div>}
          {has(company.stateCode) && <div>State Code: {company.stateCode}</div>}
        </div>
        <table className="shrink-0 self-start text-left">
          <tbody>
            <tr>
              <th className="pr-3 font-semibold">Invoice No</th>
              <td>{invoice.number}</td>
            </tr>
            <tr>
              <th className="pr-3 font-semibold">Date</th>
              <td>{formatDate(invoice.date)}</td>
            </tr>
            {has(invoice.reference) && (
              <tr>
                <th className="pr-3 font-semibold">Reference</th>
                <td>{invoice.reference}</td>
              </tr>
            )}
            <tr>
              <th className="pr-3 font-semibold">Reverse charge</th>
              <td>{invoice.reverseCharge ? "Yes" : "No"}</td>
            </tr>
          </tbody>
        </table>
      </section>

      {/* 4. Bill to, place of supply */}
      <section className="mb-3 grid grid-cols-2 border border-black">
        <div data-testid="bill-to" className="border-r border-black p-2">
          <div className="mb-0.5 text-[10px] font-semibold uppercase">Bill to</div>
          {party ? (
            <>
              <div className="font-semibold">{party.name}</div>
              {addressLines(party.address).map((line) => (
                <div key={line}>{line}</div>
              ))}
              <div>{has(party.gstin) ? `GSTIN: ${party.gstin}` : "Unregistered"}</div>
            </>
          ) : (
            <div>Cash / walk-in</div>
          )}
        </div>
        <div data-testid="place-of-supply" className="p-2">
          <div className="mb-0.5 text-[10px] font-semibold uppercase">Place of supply</div>
          <div>{invoice.placeOfSupply}</div>
          <div>{inter ? "Inter-state (IGST)" : "Intra-state (CGST + SGST)"}</div>
        </div>
      </section>

      {/* 5. Lines */}
      <table data-testid="invoice-lines" className="mb-3 w-full border-collapse">
        <thead>
          <tr>
            <Caption>#</Caption>
            <Caption>Description</Caption>
            <Caption>HSN/SAC</Caption>
            <Caption right>Qty</Caption>
            <Caption right>Rate</Caption>
            <Caption right>Taxable</Caption>
            {taxCaptions.map((c) => (
              <Caption key={c} right>
                {c}
              </Caption>
            ))}
            <Caption right>Amount</Caption>
          </tr>
        </thead>
        <tbody>
          {lines.map((line) => (
            <tr key={line.sl}>
              <td className={cn(cellClass, "tnum")}>{line.sl}</td>
              <td className={cellClass}>{has(line.description) ? line.description : DASH}</td>
              <td className={cn(cellClass, "tnum")}>{has(line.hsnSac) ? line.hsnSac : DASH}</td>
              <td className={figureClass}>
                {has(line.quantity) && has(line.unit) ? (
                  <>
                    {formatQuantity(line.quantity)} <span className="text-[10px]">{line.unit}</span>
                  </>
                ) : (
                  DASH
                )}
              </td>
              <td className={figureClass}>{has(line.rate) ? formatAmount(line.rate) : DASH}</td>
              <td className={figureClass}>{formatAmount(line.taxableValue)}</td>
              {inter ? (
                <td className={figureClass}>
                  {formatAmount(line.igst)}
                  {has(line.gstRatePct) && <span className="ml-1 text-[10px]">{`${line.gstRatePct}%`}</span>}
                </td>
              ) : (
                <>
                  <td className={figureClass}>{formatAmount(line.cgst)}</td>
                  <td className={figureClass}>{formatAmount(line.sgst)}</td>
                </>
              )}
              <td className={cn(figureClass, "font-semibold")}>{formatAmount(line.amount)}</td>
            </tr>
          ))}
          <tr className="font-semibold">
            <td className={cellClass} colSpan={5}>
              Total
            </td>
            <td className={figureClass}>{formatAmount(totals.taxableTotal)}</td>
            {inter ? (
              <td className={figureClass}>{formatAmount(totals.igstTotal)}</td>
            ) : (
              <>
                <td className={figureClass}>{formatAmount(totals.cgstTotal)}</td>
                <td className={figureClass}>{formatAmount(totals.sgstTotal)}</td>
              </>
            )}
            <td className={figureClass}>{formatAmount(totals.grandTotal)}</td>
          </tr>
        </tbody>
      </table>

      {/* 6. HSN summary and totals */}
      <section className="mb-3 grid grid-cols-2 gap-4" style={{ breakInside: "avoid" }}>
        <div>
          <div className="mb-1 font-semibold">HSN / SAC summary</div>
          <table data-testid="hsn-summary" className="w-full border-collapse">
            <thead>
              <tr>
                <Caption>HSN</Caption>
                <Caption right>Taxable</Caption>
                {taxCaptions.map((c) => (
                  <Caption key={c} right>
                    {c}
                  </Caption>
                ))}
              </tr>
            </thead>
            <tbody>
              {hsnSummary.map((row, index) => (
                <tr key={`${row.hsnSac ?? ""}-${index}`}>
                  <td className={cn(cellClass, "tnum")}>{has(row.hsnSac) ? row.hsnSac : DASH}</td>
                  <td className={figureClass}>{formatAmount(row.taxableValue)}</td>
                  {inter ? (
                    <td className={figureClass}>{formatAmount(row.igst)}</td>
                  ) : (
                    <>
                      <td className={figureClass}>{formatAmount(row.cgst)}</td>
                      <td className={figureClass}>{formatAmount(row.sgst)}</td>
                    </>
                  )}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
        <table data-testid="invoice-totals" className="self-start border-collapse">
          <tbody>
            <TotalRow label="Taxable value" value={totals.taxableTotal} />
            {inter ? (
              <TotalRow label="IGST" value={totals.igstTotal} />
            ) : (
              <>
                <TotalRow label="CGST" value={totals.cgstTotal} />
                <TotalRow label="SGST" value={totals.sgstTotal} />
              </>
            )}
            {!isZeroTotal(totals.cessTotal) && <TotalRow label="Cess" value={totals.cessTotal} />}
            {!isZeroTotal(totals.roundOff) && <TotalRow label="Round off" value={totals.roundOff} />}
            <tr className="border-t-2 border-black text-sm font-bold">
              <th className="py-1 pr-4 text-left">Grand total</th>
              <td className="tnum py-1 text-right">{formatAmount(totals.grandTotal)}</td>
            </tr>
          </tbody>
        </table>
      </section>

      {/* 7. Amount in words */}
      <p data-testid="amount-in-words" className="mb-3">
        <span className="font-semibold">Amount in words:</span> {data.amountInWords}
      </p>

      {/* 8. Pay to */}
      {bank && [bank.bankName, bank.accountNumber, bank.ifsc, bank.branch, bank.upiId].some(has) && (
        <section data-testid="pay-to" className="mb-3 border border-black p-2">
          <div className="mb-0.5 text-[10px] font-semibold uppercase">Pay to</div>
          {has(bank.bankName) && (
            <div>
              Bank: {bank.bankName}
              {has(bank.branch) && `, ${bank.branch}`}
            </div>
          )}
          {has(bank.accountNumber) && <div>A/c No: {bank.accountNumber}</div>}
          {has(bank.ifsc) && <div>IFSC: {bank.ifsc}</div>}
          {has(bank.upiId) && <div>UPI: {bank.upiId}</div>}
        </section>
      )}

      {/* 9. Terms */}
      {terms.length > 0 && (
        <section data-testid="terms" className="mb-3 border border-black p-2">
          <div className="mb-0.5 text-[10px] font-semibold uppercase">Terms &amp; conditions</div>
          <ol className="list-decimal pl-5">
            {terms.map((term, index) => (
              <li key={index}>{term}</li>
            ))}
          </ol>
        </section>
      )}

      {/* 10. Declaration and signature */}
      <div className="mt-6 flex items-end justify-between gap-8" style={{ breakInside: "avoid" }}>
        <p className="max-w-[55%] text-[11px]">{INVOICE_DECLARATION}</p>
        <div className="text-right">
          <div className="font-semibold">For {company.name ?? ""}</div>
          <div className="mt-10 border-t border-black pt-1">Authorised Signatory</div>
        </div>
      </div>
    </article>
  );
}

function TotalRow({ label, value }: { label: string; value: string }) {
  return (
    <tr>
      <th className="py-0.5 pr-4 text-left font-normal">{label}</th>
      <td className="tnum py-0.5 text-right">{formatAmount(value)}</td>
    </tr>
  );
}
