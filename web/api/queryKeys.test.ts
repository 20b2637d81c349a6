import { describe, expect, it } from "vitest";
import * as keys from "./queryKeys";

const startsWith = (key: readonly unknown[], prefix: readonly unknown[]) =>
  prefix.every((part, index) => JSON.stringify(key[index]) === JSON.stringify(part));

describe("query keys", () => {
  it("begin with their resource and the company id", () => {
    const factories = Object.entries(keys).filter(([, f]) => typeof f === "object" && f !== null && "all" in f);
    for (const [name, factory] of factories) {
      const { all, ...makers } = factory as unknown as { all: readonly string[] } & Record<string, (...a: never[]) => readonly unknown[]>;
      for (const [maker, make] of Object.entries(makers)) {
        const key = (make as (...a: unknown[]) => readonly unknown[])("cid", "x", "y", "z", "w");
        expect(typeof key[0], `${name}.${maker}`).toBe("string");
        expect(key[1], `${name}.${maker}`).toBe("cid");
        if (key[0] === all[0]) expect(startsWith(key, all)).toBe(true);
      }
    }
  });

  it.each<[string, readonly unknown[], readonly unknown[], boolean]>([
    ["ledger pages under ledgers", keys.ledgerKeys.list("c", "", 1), keys.ledgerKeys.all, true],
    ["the ledger picker under ledgers", keys.ledgerKeys.combobox("c", "ca"), keys.ledgerKeys.all, true],
    ["one ledger outside ledgers", keys.ledgerKeys.detail("c", "l"), keys.ledgerKeys.all, false],
    ["the home trial balance under trial-balance", keys.trialBalanceKeys.gateway("c"), keys.trialBalanceKeys.all, true],
    ["batch-tracked items under the company's items", keys.stockItemKeys.batchTracked("c"), keys.stockItemKeys.company("c"), true],
    ["another company's items outside", keys.stockItemKeys.batchTracked("d"), keys.stockItemKeys.company("c"), false],
    ["one stock item outside the item lists", keys.stockItemKeys.detail("c", "i"), keys.stockItemKeys.all, false],
    ["the flat cost-centre list apart from the tree", keys.costCentreKeys.flat("c"), keys.costCentreKeys.tree("c"), false],
    ["a voucher's print data apart from its record", keys.voucherKeys.print("c", "v"), keys.voucherKeys.detail("c", "v"), false],
    ["the report's category options refreshed with the master's list", keys.costCategoryKeys.options("c"), keys.costCategoryKeys.list("c"), true],
  ])("%s", (_name, key, prefix, inside) => {
    expect(startsWith(key, prefix)).toBe(inside);
  });
});
