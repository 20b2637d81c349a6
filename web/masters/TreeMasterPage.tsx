// One screen for every master kept as a tree of named nodes (cost centres, stock groups,
// stock categories, godowns): each screen only supplies its `TreeMasterConfig`.
import { memo, useCallback, useMemo, useState, type ReactNode } from "react";
import { useQuery, useQueryClient, type QueryKey } from "@tanstack/react-query";
import { ChevronDown, ChevronRight, Lock, type LucideIcon } from "lucide-react";
import { isUnknownOutcome, useCan, type MasterTreeNode, type TreeList } from "@/api";
import { cn, useToast } from "@/ui";
import { deleteAfterAsking } from "./deleteFlow";
import { Field, MasterCard, MasterFormDialog, MasterHeader, ParentSelect, RowActions, TextField, useNewHotkey } from "./MasterKit";
import { MasterListBody } from "./MasterList";
import { capitalise, masterErrorText } from "./masterText";
import { useToggledIds } from "./useMasterForm";
import { flattenTreeNodes, treeRowIndent } from "./trees";

export type { MasterTreeNode };

export interface TreeMasterConfig {
  icon: LucideIcon;
  /** Heading, plural in title case ("Cost Centres"). */
  title: string;
  description: string;
  /** Singular noun in lower case used in every label and message ("cost centre"). */
  entity: string;
  queryKey: QueryKey;
  fetchTree: () => Promise<TreeList<MasterTreeNode>>;
  create: (name: string, parentId: string | null) => Promise<unknown>;
  rename: (id: string, name: string) => Promise<unknown>;
  remove: (id: string) => Promise<unknown>;
  /** True for a node that may be neither renamed nor deleted; absent: none is locked. */
  locked?: (node: MasterTreeNode) => boolean;
}

const LOCK_LABEL = "System — cannot be changed";

interface RowCallbacks {
  /** Whether the row is drawn on the alternate background (by its place in the whole tree). */
  isStriped: (id: string) => boolean;
  toggle: (id: string) => void;
  isLocked: (node: MasterTreeNode) => boolean;
  onRename: (node: MasterTreeNode) => void;
  onDelete: (node: MasterTreeNode) => void;
}

export interface MasterTreeRowsProps extends RowCallbacks {
  nodes: readonly MasterTreeNode[];
  depth: number;
  collapsed: ReadonlySet<string>;
  canWrite: boolean;
}

/**
 * The rows of a node list and, under each node, its children's rows one level deeper. A
 * collapsed node's children stay mounted but hidden, so collapsing and expanding a large
 * branch is one attribute change and the inner nodes keep their own state.
 */
export function MasterTreeRows({ nodes, depth, collapsed, ...rest }: MasterTreeRowsProps) {
  return (
    <>
      {nodes.map((node) => (
        <TreeBranch key={node.id} node={node} depth={depth} isCollapsed={collapsed.has(node.id)} collapsed={collapsed} {...rest} />
      ))}
    </>
  );
}

interface TreeBranchProps extends RowCallbacks {
  node: MasterTreeNode;
  depth: number;
  isCollapsed: boolean;
  collapsed: ReadonlySet<string>;
  canWrite: boolean;
}

const TreeBranch = memo(
  function TreeBranch({ node, depth, isCollapsed, collapsed, canWrite, ...callbacks }: TreeBranchProps) {
    // A branch off screen is neither styled, laid out nor painted inside, so a tree of thousands
    // of nodes draws and folds at the cost of what is visible.
    const hasChildren = node.children.length > 0;
    const locked = callbacks.isLocked(node);
    return (
      <div role="presentation" className="[contain-intrinsic-size:auto_36px] [content-visibility:auto]">
        <div
          role="row"
          aria-level={depth + 1}
          aria-label={node.name}
          className={cn(
            "group flex h-9 items-center gap-2 border-b pr-2 text-sm",
            callbacks.isStriped(node.id) && "bg-muted/30",
          )}
          style={{ paddingLeft: treeRowIndent(depth) }}
        >
          {hasChildren ? (
            <button
              type="button"
              className="flex h-5 w-5 items-center justify-center rounded text-muted-foreground hover:bg-accent"
              aria-label={isCollapsed ? "Expand" : "Collapse"}
              aria-expanded={!isCollapsed}
              onClick={() => callbacks.toggle(node.id)}
            >
              {isCollapsed ? <ChevronRight className="h-4 w-4" aria-hidden /> : <ChevronDown className="h-4 w-4" aria-hidden />}
            </button>
          ) : (
            <span className="w-5" aria-hidden />
          )}
          <span className={cn("flex-1 truncate", depth === 0 && "font-medium")}>{node.name}</span>
          {locked ? (
            <span role="img" aria-label={LOCK_LABEL} title={LOCK_LABEL} className="px-2 text-muted-foreground">
              <Lock className="h-3.5 w-3.5" aria-hidden />
            </span>
          ) : (
            <RowActions
              canWrite={canWrite}
              editLabel={`Rename ${node.name}`}
              onEdit={() => callbacks.onRename(node)}
              deleteLabel={`Delete ${node.name}`}
              onDelete={() => callbacks.onDelete(node)}
            />
          )}
        </div>
        {hasChildren ? (
          <div role="rowgroup" hidden={isCollapsed}>
            <MasterTreeRows nodes={node.children} depth={depth + 1} collapsed={collapsed} canWrite={canWrite} {...callbacks} />
          </div>
        ) : null}
      </div>
    );
  },
  // A branch draws again only when its node, its own state or a collapsed state inside it changed.
  (a, b) =>
    a.node === b.node &&
    a.depth === b.depth &&
    a.isCollapsed === b.isCollapsed &&
    a.canWrite === b.canWrite &&
    a.toggle === b.toggle &&
    a.isStriped === b.isStriped &&
    a.isLocked === b.isLocked &&
    a.onRename === b.onRename &&
    a.onDelete === b.onDelete &&
    (a.collapsed === b.collapsed || !collapsedInsideChanged(a.node, a.collapsed, b.collapsed)),
);

function collapsedInsideChanged(node: MasterTreeNode, before: ReadonlySet<string>, after: ReadonlySet<string>): boolean {
  const stack = [...node.children];
  while (stack.length > 0) {
    const n = stack.pop()!;
    if (before.has(n.id) !== after.has(n.id)) return true;
    if (n.children.length > 0) stack.push(...n.children);
  }
  return false;
}

interface FormState {
  open: boolean;
  renaming: MasterTreeNode | null;
  name: string;
  parentId: string;
  error: string;
}

const CLOSED: FormState = { open: false, renaming: null, name: "", parentId: "", error: "" };

export function TreeMasterPage(config: TreeMasterConfig) {
  const { icon, title, description, entity, queryKey, fetchTree, create, rename, remove, locked } = config;
  const canWrite = useCan("masters:write");
  const queryClient = useQueryClient();
  const toast = useToast();
  const Entity = capitalise(entity);

  const tree = useQuery({ queryKey, queryFn: fetchTree });
  const nodes = useMemo(() => tree.data?.data ?? [], [tree.data]);

  const [collapsed, toggle] = useToggledIds();
  const [form, setForm] = useState<FormState>(CLOSED);
  const [saving, setSaving] = useState(false);


  const parents = useMemo(() => flattenTreeNodes(nodes), [nodes]);
  const isStriped = useMemo(() => {
    const striped = new Set(parents.filter((_, i) => i % 2 === 1).map((p) => p.node.id));
    return (id: string) => striped.has(id);
  }, [parents]);

  const isLocked = useCallback((node: MasterTreeNode) => !canWrite || Boolean(locked?.(node)), [canWrite, locked]);

  const openCreate = useCallback(() => setForm({ ...CLOSED, open: true }), []);
  const onRename = useCallback((node: MasterTreeNode) => setForm({ ...CLOSED, open: true, renaming: node, name: node.name }), []);
  const onDelete = useCallback(
    (node: MasterTreeNode) => {
      void deleteAfterAsking({
        question: `Delete '${node.name}'?`,
        remove: () =>
          remove(node.id).catch((error: unknown) => {
            // It may be gone all the same: the tree is read again so that it shows.
            if (isUnknownOutcome(error)) void queryClient.invalidateQueries({ queryKey });
            throw error;
          }),
        successText: `${Entity} deleted`,
        errors: {
          IN_USE: `This ${entity} has items or sub-entries and cannot be deleted.`,
          fallback: `Could not delete the ${entity}.`,
        },
        toast,
      }).then((deleted) => (deleted ? queryClient.invalidateQueries({ queryKey }) : undefined));
    },
    [remove, Entity, entity, toast, queryClient, queryKey],
  );

  useNewHotkey(canWrite, openCreate);

  const save = async () => {
    setForm((f) => ({ ...f, error: "" }));
    const name = form.name.trim();
    if (name === "") {
      setForm((f) => ({ ...f, error: "Name is required." }));
      return;
    }
    setSaving(true);
    try {
      if (form.renaming) await rename(form.renaming.id, name);
      else await create(name, form.parentId === "" ? null : form.parentId);
    } catch (error) {
      setSaving(false);
      if (isUnknownOutcome(error)) void queryClient.invalidateQueries({ queryKey });
      setForm((f) => ({
        ...f,
        error: masterErrorText(error, { CONFLICT: `A ${entity} with this name already exists.`, fallback: `Could not save the ${entity}.` }),
      }));
      return;
    }
    setSaving(false);
    toast("success", form.renaming ? `${Entity} renamed` : `${Entity} created`);
    void queryClient.invalidateQueries({ queryKey });
    setForm(CLOSED);
  };

  const Icon = icon;

  let body: ReactNode = (
    <MasterCard className="overflow-hidden">
      <div role="rowgroup">
        <div role="row" className="border-b bg-muted/50 px-3 py-2 text-xs font-medium uppercase text-muted-foreground">
          <span role="columnheader">Name</span>
        </div>
      </div>
      <div role="rowgroup">
        <MasterTreeRows
          nodes={nodes}
          depth={0}
          collapsed={collapsed}
          canWrite={canWrite}
          toggle={toggle}
          isStriped={isStriped}
          isLocked={isLocked}
          onRename={onRename}
          onDelete={onDelete}
        />
      </div>
    </MasterCard>
  );
  body = (
    <MasterListBody
      canWrite={canWrite}
      onCreate={openCreate}
      query={tree}
      loadingText={`Loading ${entity}s…`}
      isEmpty={nodes.length === 0}
      icon={Icon}
      emptyText={`No ${entity}s yet.`}
      emptyAction={`Create ${entity}`}
    >
      <div role="treegrid" aria-label={title} tabIndex={0} data-first-key="" className="focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
        {body}
      </div>
    </MasterListBody>
  );

  return (
    <div className="flex flex-col gap-4 p-6">
      <MasterHeader
        icon={Icon}
        title={title}
        description={description}
        newLabel={canWrite ? `New ${entity}` : undefined}
        onNew={openCreate}
      />
      {body}
      <MasterFormDialog
        open={form.open}
        onClose={() => setForm(CLOSED)}
        title={form.renaming ? `Rename ${entity}` : `Create ${entity}`}
        description={form.renaming ? `Rename this ${entity}.` : `Create a ${entity}, optionally nested under a parent.`}
        error={form.error}
        busy={saving}
        submitLabel={form.renaming ? "Rename" : `Create ${entity}`}
        onSubmit={() => void save()}
      >
        <TextField label="Name" id="tree-master-name" required autoFocus value={form.name} onValue={(name) => setForm((f) => ({ ...f, name }))} />
        {form.renaming ? null : (
          <Field label="Under (optional)" htmlFor="tree-master-parent">
            <ParentSelect
              id="tree-master-parent"
              value={form.parentId}
              onValueChange={(parentId) => setForm((f) => ({ ...f, parentId }))}
              parents={parents}
              none="Top level"
            />
          </Field>
        )}
      </MasterFormDialog>
    </div>
  );
}
