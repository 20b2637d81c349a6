import { beforeEach, describe, expect, it } from "vitest";
import { DEFAULT_API_URL, localSettings, StorageKeys } from "./settings";

beforeEach(() => localStorage.clear());

describe("localSettings", () => {
  it("reads defaults when nothing is stored", () => {
    expect(DEFAULT_API_URL).toMatch(/^https?:\/\/./);
    expect(localSettings.getApiUrl()).toBe(DEFAULT_API_URL);
    expect(localSettings.getAccessToken()).toBeNull();
    expect(localSettings.getRefreshToken()).toBeNull();
    expect(localSettings.getCompanyId()).toBeNull();
    expect(localSettings.getTheme()).toBe("light");
  });

  it("treats an empty stored server address as none", () => {
    localStorage.setItem(StorageKeys.apiUrl, "");
    expect(localSettings.getApiUrl()).toBe(DEFAULT_API_URL);
  });

  it.each([
    ["http://10.0.0.5:8080//", "http://10.0.0.5:8080"],
    ["https://books.example.in/", "https://books.example.in"],
    ["https://books.example.in", "https://books.example.in"],
    [" https://x.in/api/ ", " https://x.in/api/ "],
  ])("setApiUrl(%j) stores %j", (given, stored) => {
    localSettings.setApiUrl(given);
    expect(localStorage.getItem("qv.apiUrl")).toBe(stored);
    expect(localSettings.getApiUrl()).toBe(stored);
  });

  it.each([
    ["dark", "dark"],
    ["light", "light"],
    ["Dark", "light"],
    ["blue", "light"],
  ])("reads the stored theme %j as %j", (stored, read) => {
    localSettings.setTheme(stored);
    expect(localStorage.getItem("qv.theme")).toBe(stored);
    expect(localSettings.getTheme()).toBe(read);
  });

  it("stores tokens and clears only them", () => {
    localSettings.setApiUrl("http://127.0.0.1:9");
    localSettings.setTheme("dark");
    localSettings.setCompanyId("c-1");
    localSettings.setTokens("a-1", "r-1");
    expect(localStorage.getItem("qv.accessToken")).toBe("a-1");
    expect(localStorage.getItem("qv.refreshToken")).toBe("r-1");

    localSettings.clearTokens();
    expect(localSettings.getAccessToken()).toBeNull();
    expect(localSettings.getRefreshToken()).toBeNull();
    expect(localSettings.getCompanyId()).toBe("c-1");
    expect(localSettings.getApiUrl()).toBe("http://127.0.0.1:9");
    expect(localSettings.getTheme()).toBe("dark");
  });

  it("removes the company with null", () => {
    localSettings.setCompanyId("c-1");
    localSettings.setCompanyId(null);
    expect(localStorage.getItem("qv.companyId")).toBeNull();
    expect(localSettings.getCompanyId()).toBeNull();
  });
});
