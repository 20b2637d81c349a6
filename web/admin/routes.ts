import { lazyScreen } from "@/app/lazyScreen";
import type { ShellRoute } from "@/app/shellRoute";

export const routes: ShellRoute[] = [
  { path: "/app/settings/company", screen: lazyScreen(() => import("./CompanySettingsPage"), "CompanySettingsPage") },
  { path: "/app/settings/team", screen: lazyScreen(() => import("./TeamPage"), "TeamPage") },
  { path: "/app/import", screen: lazyScreen(() => import("./ImportPage"), "ImportPage") },
];
