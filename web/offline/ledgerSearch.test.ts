import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { MatchRank, matchRank } from "./ledgerSearch";
import { SqliteStore } from "./sqliteStore";
import { createSqliteBridge, type SqliteBridgeStandIn } from "./testing/sqliteBridge";
import { ledger } from "./testing/records";

describe("matchRank", () => {
  it.each([
    ["Rent", "rent", MatchRank.Exact],
    ["RENT", "Rent", MatchRank.Exact],
    ["Rental Income", "rent", MatchRank.StartsWith],
    ["Office Rent", "rent", MatchRank.WordStart],
    ["Parent Rent A/c", "rent", MatchRank.WordStart], // the first occurrence is inside a word, a later one is not
    ["Fixed Deposit - HDFC", "hdfc", MatchRank.WordStart],
    ["HDFC Bank A/c", "c", MatchRank.WordStart],
    ["Rent (Office)", "office", MatchRank.WordStart],
    ["HDFC Bank Current", "rent", MatchRank.Anywhere],
    ["Café", "fé", MatchRank.Anywhere], // a letter outside A to Z still belongs to its word
    ["Deposit–Rent", "rent", MatchRank.WordStart], // signs beyond ASCII separate words too
    ["₹Rent", "rent", MatchRank.WordStart],
    ["Cash", "bank", MatchRank.Anywhere],
  ])("%j for %j is %i", (name, text, rank) => {
    expect(matchRank(name, text)).toBe(rank);
  });
});

// The SQLite back end ranks in SQL; its order must be the one matchRank gives,
// name order (by character code) inside each rank, whatever the signs in names and text.
describe("the SQL rank of the SQLite back end", () => {
  const names = [
    "Rent", "rent", "RENTAL", "Rent*", "Rent Deposit", "A_rent", "a%rent", "x[rent", "x*rent", "x?rent",
    "Current", "Parent Rent", "Office Rent", "Prepaid/Rent", "re-nt", "Ren", "A/c Rent", "HDFC Bank A/c",
    "Sales A/c", "[Rent]", "Café Rent", "Rent\u00a0Free", "Tax: TDS", "1 Rent", "10% Rent", "É Rent", "x\\rent",
    "Deposit–Rent", "₹Rent", "“Rent”", "Ñandú Rent", "Rent·Hall", "x×rent", "Fee½Rent",
  ];
  let standIn: SqliteBridgeStandIn;
  let store: SqliteStore;
  beforeAll(async () => {
    standIn = createSqliteBridge();
    window.hostBridge = standIn.bridge;
    store = new SqliteStore();
    await store.upsertLedgers("co-1", names.map((name, i) => ledger(`n${i}`, name)));
  });
  afterAll(() => {
    delete window.hostBridge;
    standIn.close();
  });

  const byCode = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

  it.each(["rent", "RENT", "ren", "a/c", "[r", "*", "?", "nt", "t", "rent]", "10", "tax: t", " c", "10%", "_r", "a%r", "x[", "é", "\\r", "free", "hall", "ú"])(
    "orders the hits of %j as matchRank does",
    async (text) => {
      const { ledgers, total } = await store.searchLedgers("co-1", text, { limit: 100, offset: 0 });
      const found = ledgers.map((l) => l.name);
      const t = text.trim();
      const expected = [...found].sort((a, b) => matchRank(a, t) - matchRank(b, t) || byCode(a, b));
      expect(found.length).toBeGreaterThan(0);
      expect(found).toHaveLength(total);
      expect(found).toEqual(expected);
    },
  );
});
