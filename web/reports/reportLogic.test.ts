import { describe, expect, it } from "vitest";
import { ageingBucketTone } from "./outstanding/ageing";
import { varianceStatusBadge, varianceTone } from "./budget/variance";
import { expandableIds, visibleRows } from "./trial-balance/visibleRows";
import { pageBounds } from "./cost-centre/pager";
import { activateStep } from "./statements/ReportTree";
import { clampFocus, stepFocus } from "./kit/useRowFocus";
import { voucherCount } from "./day-book/dayBook";

describe("ageingBucketTone", () => {
  it.each([
    [0, "125.00", "text-foreground"],
    [1, "125.00", "text-warning"],
    [2, "125.00", "text-overdue font-medium"],
    [3, 125, "text-overdue font-medium"],
    [0, "0.00", "text-muted-foreground"],
    [1, "", "text-muted-foreground"],
    [3, 0, "text-muted-foreground"],
    [2, null, "text-muted-foreground"],
  ])("bucket %i with %j", (index, amount, tone) => {
    expect(ageingBucketTone(index, amount)).toBe(tone);
  });
});

describe("budget variance", () => {
  it.each([
    ["over", "Favourable"],
    ["under", "Adverse"],
    ["on_track", "On track"],
    ["", "On track"],
    [undefined, "On track"],
    [null, "On track"],
  ])("status %j reads %s", (status, text) => {
    expect(varianceStatusBadge(status as string | undefined).text).toBe(text);
  });

  it.each([
    ["", "text-muted-foreground"],
    ["0", "text-muted-foreground"],
    ["-0.01", "text-debit"],
    ["12.5", "text-credit"],
    [undefined, "text-muted-foreground"],
    [null, "text-muted-foreground"],
    [-3, "text-debit"],
  ])("variance %j is %s", (value, tone) => {
    expect(varianceTone(value as string | undefined)).toBe(tone);
  });
});

interface Node {
  id: string;
  children: Node[];
}
const node = (id: string, children: Node[] = []): Node => ({ id, children });

describe("tree rows", () => {
  const tree = [node("a", [node("a1", [node("a1x")]), node("a2")]), node("b"), node("c", [node("c1")])];

  it("expandableIds finds every parent at any depth", () => {
    expect([...expandableIds(tree)].sort()).toEqual(["a", "a1", "c"]);
    expect(expandableIds([node("x"), node("y")]).size).toBe(0);
  });

  it("visible rows enter only expanded parents, with depths", () => {
    expect(visibleRows(tree, new Set(["a"])).map((r) => `${r.node.id}:${r.depth}`)).toEqual(["a:0", "a1:1", "a2:1", "b:0", "c:0"]);
    expect(visibleRows(tree, new Set(["a1"])).map((r) => r.node.id)).toEqual(["a", "b", "c"]);
  });
});

describe("drill pager", () => {
  it.each([
    [1, 100, 250, 1, 100],
    [2, 100, 250, 101, 200],
    [3, 100, 250, 201, 250],
    [1, 100, 7, 1, 7],
  ])("page %i of limit %i over %i shows %i–%i", (page, limit, total, first, last) => {
    expect(pageBounds({ page, limit, total })).toEqual({ first, last });
  });
});

describe("report tree activation", () => {
  it.each([
    // kind, children, open, drill offered → step
    ["group", true, false, true, "open"],
    ["group", true, true, true, "close"],
    ["group", false, false, true, "drill"],
    ["ledger", false, false, true, "drill"],
    ["ledger", true, false, true, "open"],
    ["ledger", true, true, true, "drill"],
    ["computed", false, false, true, "drill"],
    ["computed", true, true, true, "close"],
    ["ledger", false, false, false, "none"],
    ["group", true, true, false, "close"],
  ] as const)("%s with children %s, open %s, drill %s: %s", (type, hasChildren, expanded, canDrill, step) => {
    expect(activateStep({ type, hasChildren, expanded }, canDrill)).toBe(step);
  });
});

describe("row focus", () => {
  it.each([
    [0, 5, "ArrowDown", 1],
    [4, 5, "ArrowDown", 4],
    [0, 5, "ArrowUp", 0],
    [3, 5, "ArrowUp", 2],
    [9, 3, "ArrowDown", 2],
    [9, 3, "ArrowUp", 2],
    [0, 0, "ArrowDown", 0],
  ] as const)("from %i of %i rows %s goes to %i", (index, count, key, next) => {
    expect(stepFocus(index, count, key)).toBe(next);
  });

  it.each([
    [7, 3, 2],
    [1, 3, 1],
    [4, 0, 0],
  ])("clamps %i to a list of %i as %i", (index, count, clamped) => {
    expect(clampFocus(index, count)).toBe(clamped);
  });
});

describe("day book count", () => {
  it.each([
    [0, "0 vouchers"],
    [1, "1 voucher"],
    [2, "2 vouchers"],
  ])("%i reads %s", (count, text) => {
    expect(voucherCount(count)).toBe(text);
  });
});
