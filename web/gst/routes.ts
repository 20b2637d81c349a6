import { lazyScreen } from "@/app/lazyScreen";
import type { ShellRoute } from "@/app/shellRoute";

export const routes: ShellRoute[] = [
  { path: "/app/invoices", screen: lazyScreen(() => import("./GstInvoiceEntry"), "GstInvoiceEntry") },
];
