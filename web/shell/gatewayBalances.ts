import { formatRupees } from "@/ui";

export interface BalanceNode {
  name: string;
  closingBalance: string;
  children?: BalanceNode[];
}

/** First node named exactly `name`, depth first, each node before its children. */
export function findNodeByName<N extends { name: string; children?: N[] }>(nodes: N[], name: string): N | undefined {
  for (const node of nodes) {
    if (node.name === name) return node;
    const found = node.children ? findNodeByName(node.children, name) : undefined;
    if (found) return found;
  }
  return undefined;
}

/** The closing balance of a group as shown on a Gateway card: "—" without rows, ₹ 0.00 when the group is missing. */
export function groupClosingBalance(rows: BalanceNode[] | null | undefined, groupName: string): string {
  if (!rows) return "—";
  return formatRupees(findNodeByName(rows, groupName)?.closingBalance ?? "0.00");
}
