import { lazyScreen } from "@/app/lazyScreen";
import type { ShellRoute } from "@/app/shellRoute";

export const routes: ShellRoute[] = [
  { path: "/app/vouchers", screen: lazyScreen(() => import("./AccountingVoucherEntry"), "AccountingVoucherEntry") },
  { path: "/app/vouchers/:id", screen: lazyScreen(() => import("./VoucherDetail"), "VoucherDetail") },
  { path: "/app/vouchers/:id/edit", screen: lazyScreen(() => import("./VoucherEditRoute"), "VoucherEditRoute") },
];
