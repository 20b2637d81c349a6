import { lazyScreen } from "@/app/lazyScreen";
import type { ShellRoute } from "@/app/shellRoute";

const stockItem = lazyScreen(() => import("./stock/StockItemRoute"), "StockItemRoute");

export const routes: ShellRoute[] = [
  { path: "/app/reports/gstr-1", screen: lazyScreen(() => import("./gstr1/Gstr1Page"), "Gstr1Page") },
  { path: "/app/reports/gstr-3b", screen: lazyScreen(() => import("./gstr3b/Gstr3bPage"), "Gstr3bPage") },
  { path: "/app/reports/stock-summary", screen: lazyScreen(() => import("./stock/StockSummaryPage"), "StockSummaryPage") },
  { path: "/app/reports/stock-item", screen: stockItem },
  { path: "/app/reports/stock-item/:id", screen: stockItem },
  { path: "/app/reports/tds-summary", screen: lazyScreen(() => import("./tds/TdsSummaryPage"), "TdsSummaryPage") },
];
