import { apiRequest } from "../client";
import { sessionAnswer } from "../sessionAnswer";
import { localSettings } from "../settings";
import type { LoginResult, SessionInfo } from "../session";

export const authApi = {
  async login(email: string, password: string, tenantId?: string | null): Promise<LoginResult> {
    return apiRequest<LoginResult>("/auth/login", {
      method: "POST",
      anonymous: true,
      body: { email, password, tenantId: tenantId ?? null },
    });
  },

  async register<T = unknown>(body: object): Promise<T> {
    return apiRequest<T>("/auth/register", { method: "POST", anonymous: true, body });
  },

  async me(): Promise<SessionInfo> {
    return apiRequest<SessionInfo>("/auth/me", { answer: sessionAnswer });
  },

  /** Ends the sign-in on the server; the local tokens and company go whatever the answer. */
  async logout(): Promise<void> {
    const refreshToken = localSettings.getRefreshToken();
    try {
      await apiRequest("/auth/logout", {
        method: "POST",
        body: refreshToken !== null ? { refreshToken } : {},
        noAnswer: true,
      });
    } finally {
      localSettings.clearTokens();
      localSettings.setCompanyId(null);
    }
  },
};
