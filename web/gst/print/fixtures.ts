import type { InvoicePrintData } from "./types";

/** An intra-state invoice with every block of the sheet filled; tests change what they look at. */
export function samplePrintData(): InvoicePrintData {
  return {
    company: {
      name: "Kaveri Traders Pvt Ltd",
      address: { line1: "12 Marine Lines", line2: "", city: "Mumbai", state: "Maharashtra", pincode: "400002" },
      gstin: "27AABCK1234F1Z5",
      stateCode: "27",
      bankDetails: { bankName: "State Bank", accountNumber: "00112233", ifsc: "SBIN0000300", branch: "Fort", upiId: "kaveri@sbi" },
      invoiceTerms: "Payment within 30 days.\n\n  Interest at 18% after the due date.  \nDisputes in Mumbai only.",
    },
    party: {
      name: "Godavari Retail LLP",
      address: { line1: "4 MG Road", line2: "Pune Camp", city: "Pune", state: "Maharashtra", pincode: "411001" },
      gstin: "27AAFFG0000A1Z9",
    },
    invoice: {
      documentType: "Tax Invoice",
      number: "INV/26-27/0001",
      date: "2026-11-20",
      reference: "PO-77",
      reverseCharge: false,
      placeOfSupply: "Maharashtra (27)",
      supplyType: "intra",
    },
    lines: [
      {
        sl: 1, description: "Steel almirah", hsnSac: "9403", quantity: "2.0000", unit: "Nos", rate: "12500.0000",
        taxableValue: "25000.00", gstRatePct: "18", cgst: "2250.00", sgst: "2250.00", igst: "0.00", amount: "29500.00",
      },
      {
        sl: 2, description: null, hsnSac: null, quantity: null, unit: null, rate: null,
        taxableValue: "1000.00", gstRatePct: "18", cgst: "90.00", sgst: "90.00", igst: "0.00", amount: "1180.00",
      },
    ],
    hsnSummary: [
      { hsnSac: "9403", taxableValue: "25000.00", cgst: "2250.00", sgst: "2250.00", igst: "0.00" },
      { hsnSac: null, taxableValue: "1000.00", cgst: "90.00", sgst: "90.00", igst: "0.00" },
    ],
    totals: {
      taxableTotal: "26000.00", cgstTotal: "2340.00", sgstTotal: "2340.00", igstTotal: "0.00",
      cessTotal: "0.00", roundOff: "0.00", grandTotal: "30680.00",
    },
    amountInWords: "Rupees Thirty Thousand Six Hundred Eighty Only",
    einvoice: null,
    eway: null,
  };
}
