import { lazyScreen } from "@/app/lazyScreen";
import type { ShellRoute } from "@/app/shellRoute";

export const routes: ShellRoute[] = [
  { path: "/app/reports/gstr-1", screen: lazyScreen(() => import("./gstr1/Gstr1Page"), "Gstr1Page") },
  { path: "/app/reports/gstr-3b", screen: lazyScreen(() => import("./gstr3b/Gstr3bPage"), "Gstr3bPage") },
];
