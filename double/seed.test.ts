// @vitest-environment node
import { describe, expect, it } from "vitest";
import { closingBalances } from "./books";
import { buildSeed, SEED_USERS } from "./seed";
import { BASE_TYPES } from "./state";

describe("seed", () => {
  it("is the same on every build", () => {
    const a = buildSeed();
    const b = buildSeed();
    const digest = (s: ReturnType<typeof buildSeed>) =>
      [...s.books.values()].map((book) => ({
        company: book.company,
        ledgers: [...book.ledgers.keys()],
        vouchers: [...book.vouchers.values()].map((v) => [v.id, v.number, v.date, v.entries.map((e) => [e.id, e.ledgerId, e.drCr, e.paise])]),
      }));
    expect(digest(a)).toEqual(digest(b));
    expect([...a.users.keys()]).toEqual([...b.users.keys()]);
  });

  it("gives each company balanced books with what the screens need", () => {
    const state = buildSeed();
    for (const book of state.books.values()) {
      // Every voucher balances and the ledger balances sum to zero.
      for (const v of book.vouchers.values()) {
        const net = v.entries.reduce((s, e) => s + (e.drCr === "dr" ? e.paise : -e.paise), 0);
        expect({ number: v.number, net }).toEqual({ number: v.number, net: 0 });
      }
      expect([...closingBalances(book).values()].reduce((s, x) => s + x, 0)).toBe(0);
      expect(new Set([...book.voucherTypes.values()].map((t) => t.baseType))).toEqual(new Set(BASE_TYPES));
      expect(book.ledgers.size).toBeGreaterThanOrEqual(50);
      const groupNames = [...book.groups.values()].map((g) => g.name);
      expect(groupNames).toEqual(expect.arrayContaining(["Cash-in-Hand", "Bank Accounts", "Sundry Debtors", "Sundry Creditors"]));
      expect(book.years[0].startDate.slice(5)).toBe("04-01");
    }
    const roles = new Set(SEED_USERS.flatMap((u) => u.memberships.map((m) => m.role)));
    expect(roles).toEqual(new Set(["owner", "admin", "accountant", "data_entry", "auditor"]));
  });
});
