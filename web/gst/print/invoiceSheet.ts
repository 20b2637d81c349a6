import { ApiError, ErrorCodes, type InvoiceCopy } from "@/api";
import type { InvoicePrintData, PrintAddress } from "./types";

export const INVOICE_COPIES: ReadonlyArray<{ value: InvoiceCopy; label: string; header: string }> = [
  { value: "original", label: "Original", header: "ORIGINAL FOR RECIPIENT" },
  { value: "duplicate", label: "Duplicate", header: "DUPLICATE FOR TRANSPORTER" },
  { value: "triplicate", label: "Triplicate", header: "TRIPLICATE FOR SUPPLIER" },
];

const present = (part: string | null | undefined): part is string => typeof part === "string" && part !== "";

/** Zero to two lines: street lines joined, then city, state and PIN code; empty parts and lines left out. */
export function addressLines(address: PrintAddress | null | undefined): string[] {
  if (!address) return [];
  const first = [address.line1, address.line2].filter(present).join(", ");
  const second = [address.city, address.state, address.pincode].filter(present).join(", ");
  return [first, second].filter((line) => line !== "");
}

/** The terms, one a line: each trimmed, blank lines dropped. */
export function termLines(terms: string | null | undefined): string[] {
  if (!terms) return [];
  return terms
    .split(/\r\n|\r|\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "");
}

/** Whether a total is left off the sheet: its text is exactly 0.00. */
export function isZeroTotal(text: string | null | undefined): boolean {
  return text === "0.00";
}

/**
 * The name the PDF is offered under: the server's, else the invoice number
 * (its "/" and "\" turned into "-", so a number like INV/26-27/0001 is kept
 * whole) with ".pdf", else "invoice.pdf".
 */
export function pdfFileName(serverName: string | null | undefined, number: string | null | undefined): string {
  if (serverName && serverName.trim() !== "") return serverName;
  if (number && number.trim() !== "") return `${number.trim().replace(/[/\\]/g, "-")}.pdf`;
  return "invoice.pdf";
}

export const PDF_NOT_REACHABLE = "The Quorvantix API is not reachable. The PDF was not downloaded.";
export const PDF_FAILED = "Could not download the PDF.";

/** The error toast of a failed download. */
export function pdfDownloadErrorText(error: unknown): string {
  if (error instanceof ApiError) {
    if (error.code === ErrorCodes.network || error.code === ErrorCodes.noServer) return PDF_NOT_REACHABLE;
    if (error.message.trim() !== "") return error.message;
  }
  return PDF_FAILED;
}

/** A content-less or malformed answer is refused before anything reaches the sheet. */
export function readPrintData(value: unknown): InvoicePrintData {
  const data = value as InvoicePrintData | null;
  const ok =
    !!data &&
    typeof data === "object" &&
    !!data.company &&
    !!data.invoice &&
    typeof data.invoice.number === "string" &&
    Array.isArray(data.lines) &&
    Array.isArray(data.hsnSummary) &&
    !!data.totals;
  if (!ok) throw new Error("The server's print data is incomplete");
  return data;
}
