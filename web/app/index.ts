export { App, AppRoutes } from "./App";
export { RequireAuth } from "./RequireAuth";
export { queryClient, createQueryClient } from "./queryClient";
export { SHELL_ROUTES } from "./routes";
export type { ShellRoute } from "./shellRoute";
export { lazyScreen } from "./lazyScreen";
