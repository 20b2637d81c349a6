import { lazyScreen } from "@/app/lazyScreen";
import type { ShellRoute } from "@/app/shellRoute";

export const routes: ShellRoute[] = [
  { path: "/app/ledgers", screen: lazyScreen(() => import("./LedgersPage"), "LedgersPage") },
  { path: "/app/masters/groups", screen: lazyScreen(() => import("./AccountGroupsPage"), "AccountGroupsPage") },
  { path: "/app/masters/cost-centres", screen: lazyScreen(() => import("./CostCentresPage"), "CostCentresPage") },
];
