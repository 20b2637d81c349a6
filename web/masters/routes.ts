import { lazyScreen } from "@/app/lazyScreen";
import type { ShellRoute } from "@/app/shellRoute";

export const routes: ShellRoute[] = [
  { path: "/app/ledgers", screen: lazyScreen(() => import("./LedgersPage"), "LedgersPage") },
  { path: "/app/masters/groups", screen: lazyScreen(() => import("./AccountGroupsPage"), "AccountGroupsPage") },
  { path: "/app/masters/cost-centres", screen: lazyScreen(() => import("./CostCentresPage"), "CostCentresPage") },
  { path: "/app/masters/cost-categories", screen: lazyScreen(() => import("./CostCategoriesPage"), "CostCategoriesPage") },
  { path: "/app/masters/currencies", screen: lazyScreen(() => import("./CurrenciesPage"), "CurrenciesPage") },
  { path: "/app/masters/budgets", screen: lazyScreen(() => import("./BudgetsPage"), "BudgetsPage") },
  { path: "/app/masters/tds-sections", screen: lazyScreen(() => import("./TdsSectionsPage"), "TdsSectionsPage") },
  { path: "/app/masters/stock-items", screen: lazyScreen(() => import("./StockItemsPage"), "StockItemsPage") },
  { path: "/app/masters/stock-groups", screen: lazyScreen(() => import("./InventoryTreePages"), "StockGroupsPage") },
  { path: "/app/masters/stock-categories", screen: lazyScreen(() => import("./InventoryTreePages"), "StockCategoriesPage") },
  { path: "/app/masters/godowns", screen: lazyScreen(() => import("./InventoryTreePages"), "GodownsPage") },
  { path: "/app/masters/units", screen: lazyScreen(() => import("./UnitsPage"), "UnitsPage") },
  { path: "/app/masters/batches", screen: lazyScreen(() => import("./BatchesPage"), "BatchesPage") },
];
