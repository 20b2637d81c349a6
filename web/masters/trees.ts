// Flatteners of the server's trees (every node carries `children`), for pickers and tree rows.

export interface TreeNodeLike {
  id: string;
  name: string;
  children: TreeNodeLike[];
}

export interface FlatTreeItem {
  id: string;
  name: string;
  depth: number;
}

/** Pre-order `id`, `name` and `depth` of every node: each node, then its children one level deeper. */
export function flattenTree(nodes: readonly TreeNodeLike[], depth = 0): FlatTreeItem[] {
  const out: FlatTreeItem[] = [];
  const walk = (list: readonly TreeNodeLike[], level: number) => {
    for (const node of list) {
      out.push({ id: node.id, name: node.name, depth: level });
      walk(node.children ?? [], level + 1);
    }
  };
  walk(nodes, depth);
  return out;
}

export interface FlatTreeNode<T> {
  node: T;
  depth: number;
}

/** Pre-order nodes themselves with their depth. */
export function flattenTreeNodes<T extends { children: readonly T[] }>(nodes: readonly T[], depth = 0): FlatTreeNode<T>[] {
  const out: FlatTreeNode<T>[] = [];
  const walk = (list: readonly T[], level: number) => {
    for (const node of list) {
      out.push({ node, depth: level });
      walk(node.children ?? [], level + 1);
    }
  };
  walk(nodes, depth);
  return out;
}

/** An option text of a select over a tree: `perLevel` no-break spaces a level, then the name. */
export function indentedOption(name: string, depth: number, perLevel: number): string {
  return "\u00a0".repeat(perLevel * depth) + name;
}

/** Left padding of a tree row: 12 px, and 16 px more a level. */
export function treeRowIndent(depth: number): number {
  return 12 + 16 * depth;
}
