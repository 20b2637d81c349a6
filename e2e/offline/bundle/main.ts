// Loads the offline subsystem and the server client as the application bundles
// them, and hands them to tests that drive a real browser or the desktop host.
import { QueryClient } from "@tanstack/react-query";
import * as api from "@/api";
import * as offline from "@/offline";

declare global {
  interface Window {
    qv: { api: typeof api; offline: typeof offline; QueryClient: typeof QueryClient };
  }
}

window.qv = { api, offline, QueryClient };
