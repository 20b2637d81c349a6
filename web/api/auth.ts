// The signed-in session for screens: the provider and its hooks (React).
export { AuthProvider, AuthContext, useAuth, usePermissions, useCan } from "./AuthProvider";
export type { AuthSession, AuthStatus, PermissionCheck } from "./AuthProvider";
