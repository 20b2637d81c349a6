import { cleanup, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "@/api";
import { samplePrintData } from "./fixtures";
import { addressLines, pdfDownloadErrorText, pdfFileName, readPrintData, termLines } from "./invoiceSheet";
import { INVOICE_DECLARATION, TaxInvoiceDocument } from "./TaxInvoiceDocument";
import type { InvoicePrintData } from "./types";

afterEach(cleanup);

function sheet(change: (d: InvoicePrintData) => void = () => {}, copyHeader = "ORIGINAL FOR RECIPIENT") {
  const data = samplePrintData();
  change(data);
  const view = render(<TaxInvoiceDocument data={data} copyHeader={copyHeader} />);
  return { data, text: () => view.container.textContent ?? "", view };
}

const captions = (testId: string) =>
  within(screen.getByTestId(testId))
    .getAllByRole("columnheader")
    .map((th) => th.textContent);

describe("the sheet's helpers", () => {
  it.each([
    [null, []],
    [{}, []],
    [{ line1: "12 Marine Lines", line2: "", city: "Mumbai", state: "", pincode: "400002" }, ["12 Marine Lines", "Mumbai, 400002"]],
    [{ line1: "", line2: "Wing B", city: null, state: null, pincode: null }, ["Wing B"]],
    [{ city: "Pune", state: "Maharashtra" }, ["Pune, Maharashtra"]],
  ])("addressLines(%j) = %j", (address, lines) => {
    expect(addressLines(address)).toEqual(lines);
  });

  it("numbers the terms from trimmed, non-blank lines", () => {
    expect(termLines(" a \r\n\n  \nb\rc ")).toEqual(["a", "b", "c"]);
    expect(termLines("  \n ")).toEqual([]);
    expect(termLines(null)).toEqual([]);
  });

  it.each([
    ["INV-26-27-0001-duplicate.pdf", "INV/26-27/0001", "INV-26-27-0001-duplicate.pdf"],
    [null, "INV/26-27/0001", "INV-26-27-0001.pdf"],
    ["", "A\\B/C", "A-B-C.pdf"],
    [null, "", "invoice.pdf"],
  ])("names the file %j for number %j: %s", (server, number, name) => {
    expect(pdfFileName(server, number)).toBe(name);
  });

  it.each([
    [new ApiError(0, "NETWORK_ERROR", "x"), "The Quorvantix API is not reachable. The PDF was not downloaded."],
    [new ApiError(0, "NO_SERVER", "x"), "The Quorvantix API is not reachable. The PDF was not downloaded."],
    [new ApiError(503, "SERVICE_UNAVAILABLE", "The server is busy"), "The server is busy"],
    [new Error("write failed: permission denied"), "Could not download the PDF."],
    ["permission denied", "Could not download the PDF."],
  ])("tells the user about %s", (error, text) => {
    expect(pdfDownloadErrorText(error)).toBe(text);
  });

  it("refuses print data without its invoice, lines or totals", () => {
    expect(() => readPrintData(null)).toThrow();
    expect(() => readPrintData({ ...samplePrintData(), lines: null })).toThrow();
    expect(() => readPrintData({ ...samplePrintData(), totals: undefined })).toThrow();
    expect(readPrintData(samplePrintData()).invoice.number).toBe("INV/26-27/0001");
  });
});

describe("TaxInvoiceDocument", () => {
  it("lays out an intra-state invoice block by block", () => {
    const { text } = sheet();
    expect(screen.getByTestId("copy-header")).toHaveTextContent("ORIGINAL FOR RECIPIENT");
    expect(text()).toContain("Tax Invoice");
    expect(screen.queryByTestId("einvoice-block")).toBeNull();
    for (const part of [
      "12 Marine Lines",
      "Mumbai, Maharashtra, 400002",
      "GSTIN: 27AABCK1234F1Z5",
      "State Code: 27",
      "Invoice No",
      "20-11-2026",
      "PO-77",
      "Reverse chargeNo",
      "Intra-state (CGST + SGST)",
      "GSTIN: 27AAFFG0000A1Z9",
      "4 MG Road, Pune Camp",
      "Amount in words: Rupees Thirty Thousand Six Hundred Eighty Only",
      "Bank: State Bank, Fort",
      "A/c No: 00112233",
      "IFSC: SBIN0000300",
      "UPI: kaveri@sbi",
      INVOICE_DECLARATION,
      "For Kaveri Traders Pvt Ltd",
      "Authorised Signatory",
    ]) {
      expect(text()).toContain(part);
    }
    expect(captions("invoice-lines")).toEqual(["#", "Description", "HSN/SAC", "Qty", "Rate", "Taxable", "CGST", "SGST", "Amount"]);
    expect(captions("hsn-summary")).toEqual(["HSN", "Taxable", "CGST", "SGST"]);
    const rows = within(screen.getByTestId("invoice-lines")).getAllByRole("row").map((r) => [...r.querySelectorAll("td")].map((c) => c.textContent));
    expect(rows[1]).toEqual(["1", "Steel almirah", "9403", "2.00 Nos", "12,500.00", "25,000.00", "2,250.00", "2,250.00", "29,500.00"]);
    expect(rows[2]).toEqual(["2", "—", "—", "—", "—", "1,000.00", "90.00", "90.00", "1,180.00"]);
    expect(rows[3]).toEqual(["Total", "26,000.00", "2,340.00", "2,340.00", "30,680.00"]);
    const totals = screen.getByTestId("invoice-totals").textContent;
    expect(totals).not.toMatch(/Cess|Round off/);
    expect(totals).toContain("Grand total30,680.00");
    expect([...screen.getByTestId("terms").querySelectorAll("li")].map((li) => li.textContent)).toEqual([
      "Payment within 30 days.",
      "Interest at 18% after the due date.",
      "Disputes in Mumbai only.",
    ]);
    // The print rules hide every header, nav and footer: the sheet must use none.
    expect(document.querySelector("article header, article nav, article footer")).toBeNull();
  });

  it("shows IGST with its rate for an inter-state supply, and cess and round-off when not zero", () => {
    sheet((d) => {
      d.invoice.supplyType = "inter";
      d.lines[0] = { ...d.lines[0], cgst: "0.00", sgst: "0.00", igst: "4500.00" };
      d.totals = { ...d.totals, cessTotal: "12.50", roundOff: "-0.30" };
    });
    expect(screen.getByTestId("place-of-supply")).toHaveTextContent("Inter-state (IGST)");
    expect(captions("invoice-lines")).toEqual(["#", "Description", "HSN/SAC", "Qty", "Rate", "Taxable", "IGST", "Amount"]);
    expect(captions("hsn-summary")).toEqual(["HSN", "Taxable", "IGST"]);
    const igst = within(screen.getByTestId("invoice-lines")).getAllByRole("row")[1].querySelectorAll("td")[6];
    expect(igst.textContent).toBe("4,500.0018%");
    expect(igst.querySelector("span")?.textContent).toBe("18%");
    const totals = screen.getByTestId("invoice-totals").textContent;
    expect(totals).toContain("Cess12.50");
    expect(totals).toContain("Round off-0.30");
    expect(totals).not.toContain("CGST");
  });

  it.each([
    ["an unregistered party", (d: InvoicePrintData) => (d.party!.gstin = null), "Unregistered"],
    ["a cash sale", (d: InvoicePrintData) => (d.party = null), "Cash / walk-in"],
  ])("bills %s", (_name, change, expected) => {
    sheet(change);
    expect(screen.getByTestId("bill-to")).toHaveTextContent(expected);
    expect(screen.getByTestId("bill-to")).not.toHaveTextContent("GSTIN");
  });

  it("leaves out the bank line without a bank name, the whole box without bank data, and blank terms", () => {
    sheet((d) => {
      d.company.bankDetails = { bankName: null, accountNumber: "", ifsc: null, branch: "Fort", upiId: null };
      d.company.invoiceTerms = "  \n\n ";
    });
    expect(screen.getByTestId("pay-to").textContent).toBe("Pay to");
    expect(screen.queryByTestId("terms")).toBeNull();
  });

  it("prints the e-invoice block, cancelled in red, with the e-way bill and the QR code", () => {
    sheet((d) => {
      d.einvoice = { status: "cancelled", irn: "ab12", ackNo: "112600000001", ackDate: "2026-11-20T10:00:00Z", signedQr: "eyJ.x.y" };
      d.eway = { ewbNo: "331000000123", ewbValidUpto: "2026-11-22T23:59:00+05:30" };
    });
    const block = screen.getByTestId("einvoice-block");
    expect(block.textContent).toContain("e-InvoiceCANCELLED");
    expect(within(block).getByText("CANCELLED")).toHaveClass("text-red-600");
    for (const part of ["IRN: ab12", "Ack No: 112600000001", "Ack Date: 20-11-2026", "e-Way Bill: 331000000123 · valid upto 22-11-2026"]) {
      expect(block.textContent).toContain(part);
    }
    const qr = within(block).getByRole("img", { name: "e-Invoice QR code" });
    expect(qr.getAttribute("width")).toBe("110");
  });

  it("prints no e-way bill line without an e-invoice, and no QR code without a signed payload", () => {
    const { text, view } = sheet((d) => (d.eway = { ewbNo: "331000000123", ewbValidUpto: null }));
    expect(text()).not.toContain("e-Way Bill");
    view.unmount();
    sheet((d) => (d.einvoice = { status: "generated", irn: "ab12", ackNo: null, ackDate: null, signedQr: null }));
    expect(screen.getByTestId("einvoice-block").textContent).toBe("e-InvoiceIRN: ab12");
    expect(screen.queryByRole("img")).toBeNull();
  });
});
