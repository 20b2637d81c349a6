import { queryOptions } from "@tanstack/react-query";
import { voucherKeys, vouchersApi, type InvoiceCopy } from "@/api";
import { saveBlob } from "@/ui";
import { pdfFileName, readPrintData } from "./invoiceSheet";
import type { InvoicePrintData } from "./types";

/** The print data of one voucher; stale at once, so every visit asks the server again. */
export function invoicePrintQueryOptions(companyId: string | null, voucherId: string | undefined) {
  return queryOptions({
    queryKey: voucherKeys.print(companyId, voucherId ?? null),
    queryFn: async () => readPrintData(await vouchersApi.print<unknown>(voucherId!)),
    enabled: Boolean(companyId && voucherId),
    staleTime: 0,
  });
}

const PDF_MAGIC = "%PDF-";

/**
 * Fetches the server's PDF of a copy and hands it to the user. Answers false
 * when the user cancelled the save dialog. An answer that is not a PDF is a
 * failure, never a saved file.
 */
export async function downloadInvoicePdf(voucherId: string, copy: InvoiceCopy, data: InvoicePrintData): Promise<boolean> {
  const file = await vouchersApi.pdf(voucherId, copy);
  const head = new TextDecoder().decode(await file.blob.slice(0, PDF_MAGIC.length).arrayBuffer());
  if (head !== PDF_MAGIC) throw new Error("The server's answer is not a PDF");
  return saveBlob(file.blob, pdfFileName(file.filename, data.invoice.number));
}
