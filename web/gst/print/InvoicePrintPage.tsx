import { useCallback, useMemo, useRef, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { useNavigate, useParams } from "react-router-dom";
import { ArrowLeft, Download, Printer } from "lucide-react";
import { useAuth, type InvoiceCopy } from "@/api";
import { Button, Kbd, LoadError, Select, useHotkeys, useToast, type HotkeyBinding, useScreenFocus } from "@/ui";
import { INVOICE_COPIES, pdfDownloadErrorText } from "./invoiceSheet";
import { INVOICE_PRINT_CSS } from "./printStyles";
import { downloadInvoicePdf, invoicePrintQueryOptions } from "./queries";
import { TaxInvoiceDocument } from "./TaxInvoiceDocument";

/** "/app/vouchers/:id/print": one copy of a GST voucher's tax invoice, printed or downloaded as PDF. */
export function InvoicePrintPage() {
  const { id } = useParams<{ id: string }>();
  const { companyId } = useAuth();
  const navigate = useNavigate();
  const toast = useToast();
  const [copy, setCopy] = useState<InvoiceCopy>("original");
  const [downloading, setDownloading] = useState(false);
  const running = useRef(false);

  const query = useQuery(invoicePrintQueryOptions(companyId, id));
  const data = query.data;
  useScreenFocus({ ready: !query.isPending });
  const copyHeader = INVOICE_COPIES.find((c) => c.value === copy)!.header;

  const back = useCallback(() => navigate(-1), [navigate]);
  const print = useCallback(() => window.print(), []);

  const download = async () => {
    if (!data || !id || running.current) return;
    running.current = true;
    setDownloading(true);
    try {
      if (await downloadInvoicePdf(id, copy, data)) toast("success", "PDF saved.");
    } catch (error) {
      toast("error", pdfDownloadErrorText(error));
    } finally {
      running.current = false;
      setDownloading(false);
    }
  };

  const keys = useMemo<HotkeyBinding[]>(
    () => [
      { combo: "escape", handler: back },
      { combo: "ctrl+p", handler: print, allowInInputs: true },
    ],
    [back, print],
  );
  useHotkeys(keys);

  return (
    <div className="flex flex-col gap-4">
      <style>{INVOICE_PRINT_CSS}</style>
      <div className="flex items-center gap-2 print:hidden">
        <Button variant="ghost" size="icon" aria-label="Back" title="Back" onClick={back}>
          <ArrowLeft className="h-4 w-4" />
        </Button>
        <h1 className="text-lg font-semibold">Invoice</h1>
        <div className="flex-1" />
        <div className="w-40">
          <Select aria-label="Copy type" value={copy} onChange={(event) => setCopy(event.target.value as InvoiceCopy)}>
            {INVOICE_COPIES.map((c) => (
              <option key={c.value} value={c.value}>
                {c.label}
              </option>
            ))}
          </Select>
        </div>
        <Button variant="secondary" disabled={!data || downloading} onClick={() => void download()}>
          <Download className="h-4 w-4" />
          {downloading ? "Preparing…" : "Download PDF"}
        </Button>
        <Button onClick={print}>
          <Printer className="h-4 w-4" />
          Print
          <Kbd className="ml-1 border-white/20 bg-white/10 text-primary-foreground">Ctrl+P</Kbd>
        </Button>
      </div>

      {data ? (
        <TaxInvoiceDocument data={data} copyHeader={copyHeader} />
      ) : query.isError ? (
        <LoadError error={query.error} what="this invoice" onRetry={() => void query.refetch()} className="print:hidden" />
      ) : (
        <p className="text-sm text-muted-foreground">Loading invoice…</p>
      )}
    </div>
  );
}
