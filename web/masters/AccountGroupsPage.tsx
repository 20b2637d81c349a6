import { useCallback, useMemo, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { ChevronDown, ChevronRight, FolderTree } from "lucide-react";
import { useAuth, useCan, type AccountGroup } from "@/api";
import { cn, useToast } from "@/ui";
import { Field, MasterBody, MasterCard, MasterEmpty, MasterFormDialog, MasterHeader, ParentSelect, TextField, useNewHotkey } from "./MasterKit";
import { masterErrorText } from "./masterText";
import { accountGroupTreeQuery, useCreateAccountGroup } from "./queries";
import { useToggledIds } from "./useMasterForm";
import { flattenTreeNodes, treeRowIndent } from "./trees";

/** The colours of a nature badge. */
export const NATURE_BADGE_CLASS: Readonly<Record<string, string>> = {
  asset: "bg-credit-soft text-credit",
  income: "bg-credit-soft text-credit",
  liability: "bg-debit-soft text-debit",
  expense: "bg-debit-soft text-debit",
};
const OTHER_NATURE = "bg-muted text-muted-foreground";

export interface AccountGroupRowProps {
  node: AccountGroup;
  depth: number;
  collapsed: ReadonlySet<string>;
  onToggle: (id: string) => void;
  /** Place of the row among the rows shown, for the alternate background. */
  stripe?: (id: string) => boolean;
}

/** One group row and, unless the group is collapsed, its sub-groups' rows one level deeper. */
export function AccountGroupRow({ node, depth, collapsed, onToggle, stripe }: AccountGroupRowProps) {
  const isCollapsed = collapsed.has(node.id);
  const hasChildren = node.children.length > 0;
  return (
    <>
      <div
        role="row"
        aria-level={depth + 1}
        aria-label={node.name}
        className={cn("flex h-9 items-center gap-2 border-b pr-3 text-sm", stripe?.(node.id) && "bg-muted/30")}
        style={{ paddingLeft: treeRowIndent(depth) }}
      >
        {hasChildren ? (
          <button
            type="button"
            className="flex h-5 w-5 items-center justify-center rounded text-muted-foreground hover:bg-accent"
            aria-label={isCollapsed ? "Expand" : "Collapse"}
            aria-expanded={!isCollapsed}
            onClick={() => onToggle(node.id)}
          >
            {isCollapsed ? <ChevronRight className="h-4 w-4" aria-hidden /> : <ChevronDown className="h-4 w-4" aria-hidden />}
          </button>
        ) : (
          <span className="w-5" aria-hidden />
        )}
        <span className={cn(depth === 0 && "font-medium")}>{node.name}</span>
        <span className={cn("rounded px-1.5 py-px text-[11px] font-medium", NATURE_BADGE_CLASS[node.nature] ?? OTHER_NATURE)}>
          {node.nature}
        </span>
        {node.isSystem ? null : <span className="text-xs text-muted-foreground">custom</span>}
      </div>
      {!isCollapsed &&
        node.children.map((child) => (
          <AccountGroupRow key={child.id} node={child} depth={depth + 1} collapsed={collapsed} onToggle={onToggle} stripe={stripe} />
        ))}
    </>
  );
}

/** Visible rows in order, for the alternate background. */
function visibleIds(nodes: readonly AccountGroup[], collapsed: ReadonlySet<string>, out: string[] = []): string[] {
  for (const node of nodes) {
    out.push(node.id);
    if (!collapsed.has(node.id)) visibleIds(node.children, collapsed, out);
  }
  return out;
}

export function AccountGroupsPage() {
  const { companyId } = useAuth();
  const canWrite = useCan("masters:write");
  const toast = useToast();
  const tree = useQuery(accountGroupTreeQuery(companyId));
  const create = useCreateAccountGroup(companyId);
  const groups = useMemo(() => tree.data?.data ?? [], [tree.data]);

  const [collapsed, toggle] = useToggledIds();
  const [open, setOpen] = useState(false);
  // Kept when the dialog is closed without saving: they show again at the next opening.
  const [name, setName] = useState("");
  const [parentId, setParentId] = useState("");
  const [error, setError] = useState("");

  const openCreate = useCallback(() => setOpen(true), []);
  useNewHotkey(canWrite, openCreate);

  const parents = useMemo(() => flattenTreeNodes(groups), [groups]);
  const stripe = useMemo(() => {
    const odd = new Set(visibleIds(groups, collapsed).filter((_, i) => i % 2 === 1));
    return (id: string) => odd.has(id);
  }, [groups, collapsed]);

  const submit = () => {
    setError("");
    if (name.trim() === "") return setError("Name is required.");
    if (parentId === "") return setError("Pick a parent group.");
    create.mutate(
      { name: name.trim(), parentId },
      {
        onSuccess: (group) => {
          toast("success", `Group '${group.name}' created`);
          setOpen(false);
          setName("");
          setParentId("");
        },
        onError: (failure) =>
          setError(masterErrorText(failure, { CONFLICT: "A group with this name already exists.", fallback: "Could not create the group." })),
      },
    );
  };

  return (
    <div className="flex flex-col gap-4 p-6">
      <MasterHeader
        icon={FolderTree}
        title="Account groups"
        newLabel={canWrite ? "New group" : undefined}
        onNew={openCreate}
        description="The company's 28 system groups come seeded by the server. Custom groups nest under any parent and inherit its nature."
      />
      <MasterBody
        query={tree}
        loadingText="Loading account groups…"
        isEmpty={groups.length === 0}
        empty={<MasterEmpty icon={FolderTree} text="No account groups found for this company." />}
      >
        <MasterCard className="overflow-hidden">
          <div role="treegrid" aria-label="Account groups" tabIndex={0} data-first-key="" className="focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
            <div role="row" className="border-b bg-muted/50 px-3 py-2 text-xs font-medium uppercase text-muted-foreground">
              <span role="columnheader">Group</span>
            </div>
            {groups.map((group) => (
              <AccountGroupRow key={group.id} node={group} depth={0} collapsed={collapsed} onToggle={toggle} stripe={stripe} />
            ))}
          </div>
        </MasterCard>
      </MasterBody>
      <MasterFormDialog
        open={open}
        onClose={() => setOpen(false)}
        title="Create group"
        description="Nature is inherited from the parent group."
        error={error}
        busy={create.isPending}
        submitLabel="Create group"
        busyLabel="Creating…"
        onSubmit={submit}
      >
        <TextField label="Name" id="group-name" required autoFocus value={name} onValue={setName} />
        <Field label="Under group" required htmlFor="group-parent">
          <ParentSelect id="group-parent" value={parentId} onValueChange={setParentId} parents={parents} none="Select parent" />
        </Field>
      </MasterFormDialog>
    </div>
  );
}
