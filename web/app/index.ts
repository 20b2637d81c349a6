export { App, AppRoutes } from "./App";
export { RequireAuth } from "./RequireAuth";
export { queryClient, createQueryClient } from "./queryClient";
export { SHELL_ROUTES, type ShellRoute } from "./routes";
export { lazyScreen } from "./lazyScreen";
