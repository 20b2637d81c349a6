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
];
