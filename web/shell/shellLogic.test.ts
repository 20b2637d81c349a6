import { describe, expect, it, vi } from "vitest";
import { shellKeyAction } from "./shellKeys";
import { buildPaletteActions, filterPaletteActions, ledgerTarget, type PaletteContext } from "./paletteActions";
import { findNodeByName, groupClosingBalance } from "./gatewayBalances";
import { addressOrigin, isFullAddress, normaliseAddress, serverAnswers } from "./serverAddress";
import { navSectionsFor } from "./navSections";
import { syncStatusText } from "./syncStatusText";
import { currentFinancialYear } from "./financialYear";

const key = (k: string, mods: { ctrl?: boolean; alt?: boolean } = {}) => ({ key: k, ctrlKey: !!mods.ctrl, altKey: !!mods.alt });

describe("shell keys", () => {
  it.each([
    [key("b", { ctrl: true }), { kind: "toggle-sidebar" }],
    [key("B", { ctrl: true }), { kind: "toggle-sidebar" }],
    [key("k", { ctrl: true }), { kind: "palette", mode: "command" }],
    [key("g", { alt: true }), { kind: "palette", mode: "goto" }],
    [key("p", { alt: true }), { kind: "print" }],
    [key("e", { alt: true }), { kind: "export" }],
    [key("F5", { alt: true }), { kind: "open", to: "/app/vouchers?type=debit_note" }],
    [key("F5", { alt: true, ctrl: true }), { kind: "open", to: "/app/vouchers?type=debit_note" }],
    [key("F6", { alt: true }), { kind: "open", to: "/app/vouchers?type=credit_note" }],
  ])("binds %o", (event, action) => {
    expect(shellKeyAction(event)).toEqual(action);
  });

  it.each([key("b", { ctrl: true, alt: true }), key("F5"), key("b"), key("g", { ctrl: true }), key("k", { alt: true }), key("K", { ctrl: true }), key("G", { alt: true })])(
    "leaves %o alone",
    (event) => expect(shellKeyAction(event)).toBeNull(),
  );
});

describe("palette actions", () => {
  const ctx = (granted: string[], theme: "light" | "dark" = "light"): PaletteContext => ({
    open: vi.fn(),
    theme,
    toggleTheme: vi.fn(),
    toggleSidebar: vi.fn(),
    print: vi.fn(),
    exportReport: vi.fn(),
    openFeatures: vi.fn(),
    openConfiguration: vi.fn(),
    can: (p) => granted.includes(p),
  });

  it("holds 48 actions with both settings entries, fewer by role, ids unique", () => {
    const owner = buildPaletteActions(ctx(["settings:manage", "users:manage", "export:run"]));
    expect(owner).toHaveLength(48);
    expect(new Set(owner.map((a) => a.id)).size).toBe(48);
    expect(buildPaletteActions(ctx(["export:run"])).map((a) => a.id).slice(-2)).toEqual(["settings", "company-settings"]);
    expect(buildPaletteActions(ctx([]))).toHaveLength(46);
  });

  it("names the theme to switch to", () => {
    expect(buildPaletteActions(ctx([], "dark")).find((a) => a.id === "theme")!.label).toBe("Switch to light theme");
    expect(buildPaletteActions(ctx([], "light")).find((a) => a.id === "theme")!.label).toBe("Switch to dark theme");
  });

  it("opens screens through the given navigation", () => {
    const c = ctx([]);
    buildPaletteActions(c).find((a) => a.id === "v-debit-note")!.run();
    expect(c.open).toHaveBeenCalledWith("/app/vouchers?type=debit_note");
  });

  it.each([
    ["", 46],
    ["  ledg ", ["Ledgers", "Ledger Statement"]],
    ["p&l", ["Profit & Loss"]],
    ["VOU", ["Payment voucher", "Receipt voucher", "Contra voucher", "Journal voucher", "Sales voucher", "Purchase voucher", "Debit note", "Credit note", "GST Invoice"]],
    ["zzz", []],
  ] as const)("filters by %j", (text, expected) => {
    const found = filterPaletteActions(buildPaletteActions(ctx([])), text);
    if (typeof expected === "number") expect(found).toHaveLength(expected);
    else expect(found.map((a) => a.label)).toEqual(expected);
  });

  it("leads a ledger to its trial-balance drill with the name encoded", () => {
    expect(ledgerTarget({ id: "L7", name: "Cash & Bank A/c" })).toBe(
      "/app/reports/trial-balance?ledger=L7&ledgerName=Cash%20%26%20Bank%20A%2Fc",
    );
  });
});

describe("Gateway balances", () => {
  const rows = [
    { name: "Assets", closingBalance: "0", children: [
      { name: "Current Assets", closingBalance: "0", children: [
        { name: "Cash-in-Hand", closingBalance: "1500.5", children: [] },
        { name: "Bank Accounts", closingBalance: "100000", children: [] },
      ] },
    ] },
    { name: "Bank Accounts", closingBalance: "1", children: [] },
  ];

  it("finds depth first, the first of equal names, exact case only", () => {
    expect(findNodeByName(rows, "Bank Accounts")!.closingBalance).toBe("100000");
    expect(findNodeByName(rows, "bank accounts")).toBeUndefined();
  });

  it.each([
    [undefined, "Cash-in-Hand", "—"],
    [null, "Cash-in-Hand", "—"],
    [rows, "Cash-in-Hand", "₹ 1,500.50"],
    [rows, "Bank Accounts", "₹ 1,00,000.00"],
    [rows, "Sundry Debtors", "₹ 0.00"],
  ])("shows %#", (given, group, shown) => {
    expect(groupClosingBalance(given, group)).toBe(shown);
  });
});

describe("server address", () => {
  it.each([
    ["  https://books.example.in///  ", "https://books.example.in", true],
    ["http://127.0.0.1:8787/", "http://127.0.0.1:8787", true],
    ["https://", "https:", false],
    ["HTTPS://books.example.in", "HTTPS://books.example.in", false],
    ["ftp://books.example.in", "ftp://books.example.in", false],
    ["books.example.in", "books.example.in", false],
  ])("%j becomes %j (valid: %s)", (typed, normalised, valid) => {
    expect(normaliseAddress(typed)).toBe(normalised);
    expect(isFullAddress(normaliseAddress(typed))).toBe(valid);
  });

  it("tells origins apart by scheme, host and port, not path", () => {
    expect(addressOrigin("http://127.0.0.1:8787/api")).toBe(addressOrigin("http://127.0.0.1:8787"));
    expect(addressOrigin("http://127.0.0.1:8787")).not.toBe(addressOrigin("http://127.0.0.1:8788"));
    expect(addressOrigin("https://a.example")).not.toBe(addressOrigin("http://a.example"));
  });

  it("accepts any answer and refuses only a failed request", async () => {
    const answering = vi.fn(async () => new Response("", { status: 404 }));
    expect(await serverAnswers("http://x.test", answering as unknown as typeof fetch)).toBe(true);
    expect(answering).toHaveBeenCalledWith("http://x.test/v1/openapi.json");
    const failing = vi.fn(async () => {
      throw new TypeError("Failed to fetch");
    });
    expect(await serverAnswers("http://x.test", failing as unknown as typeof fetch)).toBe(false);
  });
});

describe("sidebar by permission", () => {
  const settings = (granted: string[]) =>
    navSectionsFor((p) => granted.includes(p)).find((s) => s.label === "Settings")?.items.map((i) => i.label);

  it.each([
    [["settings:manage", "users:manage"], ["Company", "Team"]],
    [["export:run"], ["Company"]],
    [["users:manage"], ["Team"]],
    [["vouchers:create"], undefined],
  ])("%j gives %j", (granted, entries) => expect(settings(granted)).toEqual(entries));
});

describe("status texts and years", () => {
  it.each([
    ["syncing", 1, "Syncing 1…"],
    ["syncing", 0, "Syncing…"],
    ["offline", 2, "Offline"],
    ["online", 0, "Online"],
  ] as const)("%s with %d pending reads %j", (status, pending, text) => expect(syncStatusText(status, pending)).toBe(text));

  it("takes the first open year, else the first", () => {
    const y = (id: string, isClosed: boolean) => ({ id, label: id, isClosed });
    expect(currentFinancialYear([y("a", true), y("b", false), y("c", false)])!.id).toBe("b");
    expect(currentFinancialYear([y("a", true), y("b", true)])!.id).toBe("a");
    expect(currentFinancialYear([])).toBeUndefined();
  });
});
