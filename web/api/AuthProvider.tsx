import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { SESSION_EXPIRED_EVENT } from "./client";
import { authApi } from "./endpoints/auth";
import { effectivePermissions } from "./permissions";
import type { CompanySummary, SessionInfo } from "./session";
import { localSettings } from "./settings";

export type AuthStatus = "loading" | "signed-in" | "signed-out";

export interface AuthSession {
  status: AuthStatus;
  user: { id: string; name: string; email?: string } | null;
  tenant: { name: string } | null;
  role: string | null;
  /** The server's effective permissions; null when it sent none. */
  permissions: string[] | null;
  companies: CompanySummary[];
  companyId: string | null;
  /** Restore the session from the stored tokens; never fails. */
  hydrate: () => Promise<void>;
  setCompanyId: (id: string) => void;
  /** Sign out on the server and locally; never fails. */
  signOut: () => Promise<void>;
}

type AuthState = Omit<AuthSession, "hydrate" | "setCompanyId" | "signOut">;

const initialState: AuthState = {
  status: "loading",
  user: null,
  tenant: null,
  role: null,
  permissions: null,
  companies: [],
  companyId: null,
};

export const AuthContext = createContext<AuthSession | null>(null);

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

/** A session answer the shell can work with; anything else counts as a failed restore. */
function readableSession(answer: unknown): answer is SessionInfo {
  return isObject(answer) && isObject(answer.user) && Array.isArray(answer.companies);
}

/** The stored company when the session offers it, else the session's first company, else none. */
function chooseCompany(stored: string | null, companies: CompanySummary[]): string | null {
  if (stored !== null && companies.some((company) => company.id === stored)) return stored;
  return companies.length > 0 ? companies[0].id : null;
}

export function AuthProvider({ children }: { children?: ReactNode }) {
  const [state, setState] = useState<AuthState>(initialState);

  const hydrate = useCallback(async () => {
    try {
      if (localSettings.getAccessToken() === null) {
        setState((current) => ({ ...current, status: "signed-out" }));
        return;
      }
      const session: unknown = await authApi.me();
      if (!readableSession(session)) throw new Error("Unreadable session");
      const companyId = chooseCompany(localSettings.getCompanyId(), session.companies);
      localSettings.setCompanyId(companyId);
      setState({
        status: "signed-in",
        user: session.user,
        tenant: session.tenant ?? null,
        role: session.role ?? null,
        permissions: Array.isArray(session.effectivePermissions) ? session.effectivePermissions : null,
        companies: session.companies,
        companyId,
      });
    } catch {
      setState((current) => ({ ...current, status: "signed-out" }));
    }
  }, []);

  const setCompanyId = useCallback((id: string) => {
    localSettings.setCompanyId(id);
    setState((current) => ({ ...current, companyId: id }));
  }, []);

  const signOut = useCallback(async () => {
    try {
      await authApi.logout();
    } catch {
      // Signing out works locally even when the server cannot be told.
    }
    setState((current) => ({
      ...current,
      status: "signed-out",
      user: null,
      tenant: null,
      role: null,
      permissions: null,
      companies: [],
    }));
  }, []);

  useEffect(() => {
    const onExpired = () => {
      localSettings.clearTokens();
      setState((current) => ({ ...current, status: "signed-out" }));
    };
    window.addEventListener(SESSION_EXPIRED_EVENT, onExpired);
    return () => window.removeEventListener(SESSION_EXPIRED_EVENT, onExpired);
  }, []);

  useEffect(() => {
    void hydrate();
  }, [hydrate]);

  const value = useMemo<AuthSession>(
    () => ({ ...state, hydrate, setCompanyId, signOut }),
    [state, hydrate, setCompanyId, signOut],
  );

  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthSession {
  const session = useContext(AuthContext);
  if (session === null) throw new Error("useAuth must be used within AuthProvider");
  return session;
}

export interface PermissionCheck {
  role: string | null;
  /** The effective list: the server's, else the role's built-in row, else empty. */
  permissions: readonly string[];
  can: (permission: string) => boolean;
}

export function usePermissions(): PermissionCheck {
  const { role, permissions } = useAuth();
  return useMemo(() => {
    const effective = effectivePermissions(role, permissions);
    return { role, permissions: effective, can: (permission: string) => effective.includes(permission) };
  }, [role, permissions]);
}

export function useCan(permission: string): boolean {
  return usePermissions().can(permission);
}
