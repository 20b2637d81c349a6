import { lazyScreen } from "./lazyScreen";
import type { ShellRoute } from "./shellRoute";

export type { ShellRoute } from "./shellRoute";

export const ServerSettingsPage = lazyScreen(() => import("@/shell/ServerSettingsPage"), "ServerSettingsPage");
export const LoginPage = lazyScreen(() => import("@/shell/LoginPage"), "LoginPage");
export const AppShell = lazyScreen(() => import("@/shell/AppShell"), "AppShell");
export const GatewayPage = lazyScreen(() => import("@/shell/GatewayPage"), "GatewayPage");

/**
 * Each screen area (vouchers/, gst/, masters/, reports/, returns/, admin/) lists
 * its screens in its own `routes.ts`, exporting `routes: ShellRoute[]`, each
 * screen loaded on demand through `lazyScreen`:
 *
 *   export const routes: ShellRoute[] = [
 *     { path: "/app/vouchers", screen: lazyScreen(() => import("./AccountingVoucherEntry"), "AccountingVoucherEntry") },
 *   ];
 *
 * The lists are gathered here at build time, so a new screen edits no file
 * outside its own folder. Unknown paths below "/app" redirect to "/app".
 */
const areaRoutes = import.meta.glob<ShellRoute[]>("../*/routes.ts", { eager: true, import: "routes" });

export const SHELL_ROUTES: ShellRoute[] = [
  ...Object.keys(areaRoutes)
    .sort()
    .flatMap((file) => areaRoutes[file]),
  { path: "/app/settings", screen: ServerSettingsPage },
];
