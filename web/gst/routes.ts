import { lazyScreen } from "@/app/lazyScreen";
import type { ShellRoute } from "@/app/shellRoute";

export const routes: ShellRoute[] = [
  { path: "/app/invoices", screen: lazyScreen(() => import("./GstInvoiceEntry"), "GstInvoiceEntry") },
  { path: "/app/vouchers/:id/print", screen: lazyScreen(() => import("./print/InvoicePrintPage"), "InvoicePrintPage") },
  { path: "/app/invoices/register", screen: lazyScreen(() => import("./InvoiceRegister"), "InvoiceRegister") },
];
