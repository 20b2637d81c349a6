import type { ComponentType } from "react";
import { lazyScreen } from "./lazyScreen";

/** One screen drawn in the shell's main area. Paths are given in full. */
export interface ShellRoute {
  path: string;
  screen: ComponentType;
}

export const ServerSettingsPage = lazyScreen(() => import("@/shell/ServerSettingsPage"), "ServerSettingsPage");
export const LoginPage = lazyScreen(() => import("@/shell/LoginPage"), "LoginPage");
export const AppShell = lazyScreen(() => import("@/shell/AppShell"), "AppShell");
export const GatewayPage = lazyScreen(() => import("@/shell/GatewayPage"), "GatewayPage");

/**
 * The screens below "/app" (the Gateway is the index route). Every screen adds
 * its own line here, loaded on demand through `lazyScreen`, for example:
 *
 *   { path: "/app/vouchers", screen: lazyScreen(() => import("@/vouchers/AccountingVoucherEntry"), "AccountingVoucherEntry") },
 *
 * Unknown paths below "/app" redirect to "/app".
 */
export const SHELL_ROUTES: ShellRoute[] = [
  // — screens of the other areas go here —
  { path: "/app/vouchers", screen: lazyScreen(() => import("@/vouchers/AccountingVoucherEntry"), "AccountingVoucherEntry") },
  { path: "/app/settings", screen: ServerSettingsPage },
];
