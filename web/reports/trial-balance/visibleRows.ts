/** A node of a tree report: an id and its children (always present). */
export interface TreeLike<N> {
  id: string;
  children: N[];
}

export interface VisibleRow<N> {
  node: N;
  depth: number;
  hasChildren: boolean;
  expanded: boolean;
}

/** Depth-first rows in the given order, entering a node's children only while it is expanded. */
export function visibleRows<N extends TreeLike<N>>(nodes: ReadonlyArray<N>, expanded: ReadonlySet<string>): VisibleRow<N>[] {
  const out: VisibleRow<N>[] = [];
  const walk = (list: ReadonlyArray<N>, depth: number) => {
    for (const node of list) {
      const hasChildren = node.children.length > 0;
      const open = hasChildren && expanded.has(node.id);
      out.push({ node, depth, hasChildren, expanded: open });
      if (open) walk(node.children, depth + 1);
    }
  };
  walk(nodes, 0);
  return out;
}

/** The set after toggling `id`: `open` true adds, false removes, undefined flips. */
export function toggled(set: ReadonlySet<string>, id: string, open?: boolean): Set<string> {
  const next = new Set(set);
  const want = open ?? !next.has(id);
  if (want) next.add(id);
  else next.delete(id);
  return next;
}

/** Ids of every node, at any depth, that has children. */
export function expandableIds<N extends TreeLike<N>>(nodes: ReadonlyArray<N>): Set<string> {
  const out = new Set<string>();
  const walk = (list: ReadonlyArray<N>) => {
    for (const n of list) {
      if (n.children.length > 0) {
        out.add(n.id);
        walk(n.children);
      }
    }
  };
  walk(nodes);
  return out;
}
