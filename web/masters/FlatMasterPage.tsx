// The frame of a flat master screen (a list of records with a create/edit dialog and a delete
// per row): currencies, TDS sections, cost categories, units, batches, budgets. A screen keeps
// only what is its own: its columns and cells, its form fields, its texts and its requests.
import { useCallback, type ReactNode } from "react";
import type { LucideIcon } from "lucide-react";
import { useCan } from "@/api";
import { Button, cn, useToast } from "@/ui";
import { deleteAfterAsking, type DeleteAfterAsking } from "./deleteFlow";
import { MasterBody, MasterCard, MasterEmpty, MasterFormDialog, MasterHeader, RowActions, useNewHotkey, type MasterQueryState, type RowActionsProps } from "./MasterKit";
import { useMasterForm, type MasterSave } from "./useMasterForm";

export interface FlatMasterOptions<F> {
  /** False while the screen waits for a choice that new records belong to: the form stays shut. */
  canCreate?: boolean;
  /** The form a create starts from, when not the empty one. */
  newForm?: F;
}

/** A flat master's create/edit dialog state, its Alt+N binding and its delete flow. */
export function useFlatMaster<R, F>(empty: F, { canCreate = true, newForm }: FlatMasterOptions<F> = {}) {
  const canWrite = useCan("masters:write");
  const toast = useToast();
  const dialog = useMasterForm<R, F>(empty);
  const { openCreate: openForm } = dialog;
  const openCreate = useCallback(() => {
    if (canCreate) openForm(newForm);
  }, [canCreate, newForm, openForm]);
  useNewHotkey(canWrite && canCreate, openCreate);

  const submit = (save: MasterSave) => void dialog.save(save);
  const confirmDelete = (flow: Omit<DeleteAfterAsking, "toast">) => void deleteAfterAsking({ ...flow, toast });

  return { canWrite, toast, dialog, openCreate, submit, confirmDelete };
}

/** What the frame reads of `useFlatMaster`. */
export interface FlatMasterHandle {
  canWrite: boolean;
  openCreate: () => void;
  dialog: { open: boolean; editing: unknown; error: string; close: () => void };
}

export interface FlatMasterForm {
  title: string;
  description: string;
  /** The submit button while creating; an edit saves with "Save changes". */
  createLabel: string;
  busy: boolean;
  onSubmit: () => void;
  className?: string;
}

export interface FlatMasterScreenProps {
  master: FlatMasterHandle;
  icon: LucideIcon;
  title: string;
  description: ReactNode;
  /** The header's create button, shown to a user who may write. */
  newLabel: string;
  newDisabled?: boolean;
  /** Filters shown before the create button. */
  filters?: ReactNode;
  form: FlatMasterForm;
  /** The form's fields. */
  fields: ReactNode;
  /** The screen's body: the list in its states. */
  children: ReactNode;
}

/** The heading with its filters and "New …" button, the body, and the create/edit dialog. */
export function FlatMasterScreen({ master, icon, title, description, newLabel, newDisabled, filters, form, fields, children }: FlatMasterScreenProps) {
  const { dialog } = master;
  return (
    <div className="flex flex-col gap-4 p-6">
      <MasterHeader
        icon={icon}
        title={title}
        newLabel={master.canWrite ? newLabel : undefined}
        newDisabled={newDisabled}
        onNew={master.openCreate}
        description={description}
      >
        {filters}
      </MasterHeader>
      {children}
      <MasterFormDialog
        open={dialog.open}
        onClose={dialog.close}
        title={form.title}
        description={form.description}
        error={dialog.error}
        busy={form.busy}
        submitLabel={dialog.editing ? "Save changes" : form.createLabel}
        onSubmit={form.onSubmit}
        className={form.className}
      >
        {fields}
      </MasterFormDialog>
    </div>
  );
}

export interface FlatMasterBodyProps {
  master: Pick<FlatMasterHandle, "canWrite" | "openCreate">;
  query: MasterQueryState;
  loadingText: string;
  isEmpty: boolean;
  icon: LucideIcon;
  emptyText: string;
  /** The empty state's create button, for a user who may write. */
  emptyAction: string;
  children: ReactNode;
}

/** The list's four states; the empty one offers the create form to a user who may write. */
export function FlatMasterBody({ master, query, loadingText, isEmpty, icon, emptyText, emptyAction, children }: FlatMasterBodyProps) {
  return (
    <MasterBody
      query={query}
      loadingText={loadingText}
      isEmpty={isEmpty}
      empty={
        <MasterEmpty
          icon={icon}
          text={emptyText}
          action={master.canWrite ? <Button size="sm" onClick={master.openCreate}>{emptyAction}</Button> : undefined}
        />
      }
    >
      {children}
    </MasterBody>
  );
}

const ALIGN = { left: "text-left", center: "text-center", right: "text-right" } as const;

export interface MasterColumn {
  label: string;
  align?: keyof typeof ALIGN;
  className?: string;
}

export interface MasterTableProps {
  columns: readonly MasterColumn[];
  /** The width of the row actions' column; none when the table has no such column. */
  actionsWidth?: string;
  cardClassName: string;
  className: string;
  "aria-label"?: string;
  /** The rows. */
  children: ReactNode;
}

/** A master list in its card: the column heads and the rows. */
export function MasterTable({ columns, actionsWidth, cardClassName, className, children, ...rest }: MasterTableProps) {
  return (
    <MasterCard className={cardClassName}>
      <table className={className} aria-label={rest["aria-label"]}>
        <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
          <tr>
            {columns.map(({ label, align = "left", className: columnClass }) => (
              <th key={label} className={cn(columnClass, "px-3 py-2", ALIGN[align], "font-medium")}>
                {label}
              </th>
            ))}
            {actionsWidth ? <th className={actionsWidth} /> : null}
          </tr>
        </thead>
        <tbody>{children}</tbody>
      </table>
    </MasterCard>
  );
}

/** A list row: every other one on the alternate background; the row actions show on hover. */
export function MasterRow({ index, className, children }: { index: number; className?: string; children: ReactNode }) {
  return <tr className={cn("group border-b", index % 2 === 1 && "bg-muted/30", className)}>{children}</tr>;
}

export interface RowActionsCellProps extends RowActionsProps {
  /** Leave the cell empty for a user who may not write (instead of invisible buttons). */
  omitWhenReadOnly?: boolean;
}

/** The last cell of a row: its edit and delete buttons. */
export function RowActionsCell({ omitWhenReadOnly, ...actions }: RowActionsCellProps) {
  return <td className="px-2">{omitWhenReadOnly && !actions.canWrite ? null : <RowActions {...actions} />}</td>;
}
