/**
 * The five values the application keeps between runs, read from and written to browser storage
 * at the moment of each call. Nothing is cached in memory, so a value written by one screen is
 * seen by the very next request of any other.
 */

export const StorageKeys = {
  apiUrl: "qv.apiUrl",
  accessToken: "qv.accessToken",
  refreshToken: "qv.refreshToken",
  companyId: "qv.companyId",
  theme: "qv.theme",
} as const;

export type StorageKey = (typeof StorageKeys)[keyof typeof StorageKeys];

/** The server address used while none is stored; chosen at build time. */
export const DEFAULT_API_URL: string = __QV_DEFAULT_API_URL__;

/** The two tokens of a sign-in, as issued at login and at refresh; opaque to the client. */
export interface TokenPair {
  accessToken: string;
  refreshToken: string;
}

export type Theme = "dark" | "light";

function store(): Storage {
  return globalThis.localStorage;
}

export const localSettings = {
  getApiUrl(): string {
    const stored = store().getItem(StorageKeys.apiUrl);
    return stored !== null && stored !== "" ? stored : DEFAULT_API_URL;
  },
  setApiUrl(url: string): void {
    store().setItem(StorageKeys.apiUrl, url.replace(/\/+$/, ""));
  },
  getAccessToken(): string | null {
    return store().getItem(StorageKeys.accessToken);
  },
  getRefreshToken(): string | null {
    return store().getItem(StorageKeys.refreshToken);
  },
  setTokens(access: string, refresh: string): void {
    store().setItem(StorageKeys.accessToken, access);
    store().setItem(StorageKeys.refreshToken, refresh);
  },
  clearTokens(): void {
    store().removeItem(StorageKeys.accessToken);
    store().removeItem(StorageKeys.refreshToken);
  },
  getCompanyId(): string | null {
    return store().getItem(StorageKeys.companyId);
  },
  setCompanyId(id: string | null): void {
    if (id === null) store().removeItem(StorageKeys.companyId);
    else store().setItem(StorageKeys.companyId, id);
  },
  getTheme(): Theme {
    return store().getItem(StorageKeys.theme) === "dark" ? "dark" : "light";
  },
  setTheme(theme: string): void {
    store().setItem(StorageKeys.theme, theme);
  },
};
