import { afterEach, describe, expect, it, vi } from "vitest";
import { financialYearStart, formatDate, todayIso } from "./dates";

describe("formatDate", () => {
  it.each<[string | null | undefined, string]>([
    ["2024-04-01", "01-04-2024"],
    ["2024-04-01-x", "01-04-2024"],
    ["2024-4-1", "1-4-2024"],
    ["2024-04", "2024-04"],
    ["01/04/2024", "01/04/2024"],
    ["2024--01", "2024--01"],
    ["-04-01", "-04-01"],
    ["2024-04-", "2024-04-"],
    ["2024-04-01T10:00:00Z".slice(0, 10), "01-04-2024"],
    ["", "—"],
    [null, "—"],
    [undefined, "—"],
  ])("%j → %j", (value, shown) => {
    expect(formatDate(value)).toBe(shown);
  });
});

describe("today and the financial year", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each<[Date, string, string]>([
    [new Date(2025, 2, 31, 23, 59, 59), "2025-03-31", "2024-04-01"],
    [new Date(2025, 3, 1, 0, 0, 0), "2025-04-01", "2025-04-01"],
    [new Date(2025, 0, 5, 9, 0, 0), "2025-01-05", "2024-04-01"],
    [new Date(2024, 11, 31, 12, 0, 0), "2024-12-31", "2024-04-01"],
    [new Date(2026, 0, 1, 0, 0, 0), "2026-01-01", "2025-04-01"],
  ])("on %s today is %s and the year began %s", (now, today, yearStart) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(now);
    expect(todayIso()).toBe(today);
    expect(financialYearStart()).toBe(yearStart);
  });
});
