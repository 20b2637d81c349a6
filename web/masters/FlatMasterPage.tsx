// The frame of a flat master screen (a list of records with a create/edit dialog and a delete
// per row): currencies, TDS sections, cost categories, units, batches, budgets. A screen keeps
// only what is its own: its columns and cells, its form fields, its texts and its requests.
import { useCallback, type ReactNode } from "react";
import type { LucideIcon } from "lucide-react";
import { useCan } from "@/api";
import { useToast } from "@/ui";
import { deleteAfterAsking, type DeleteAfterAsking } from "./deleteFlow";
import { MasterFormDialog, MasterHeader, useNewHotkey, type MasterQueryState } from "./MasterKit";
import { MasterListBody } from "./MasterList";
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

  return { canWrite, dialog, openCreate, submit, confirmDelete };
}

/** What the frame reads of `useFlatMaster`. */
export interface FlatMasterHandle {
  canWrite: boolean;
  openCreate: () => void;
  dialog: { open: boolean; editing: unknown; error: string; close: () => void };
}

export interface FlatMasterTexts {
  icon: LucideIcon;
  title: string;
  description: string;
  /** The header's create button ("New currency"), shown to a user who may write. */
  newLabel: string;
  loading: string;
  empty: string;
  /** The empty state's create button; the form's create label when absent. */
  emptyAction?: string;
  /** The form's line under its title. */
  formDescription: string;
  /** The form's submit button while creating; an edit saves with "Save changes". */
  createLabel: string;
}

export interface FlatMasterScreenProps {
  master: FlatMasterHandle;
  texts: FlatMasterTexts;
  /** Filters shown before the create button. */
  filters?: ReactNode;
  /** The create button shows but cannot be pressed. */
  newDisabled?: boolean;
  /** The list's query and whether it has nothing to show (after any filter). */
  query: MasterQueryState;
  isEmpty: boolean;
  /** Shown in place of the list (while nothing is chosen that the list belongs to). */
  instead?: ReactNode;
  formTitle: string;
  formClassName?: string;
  busy: boolean;
  onSubmit: () => void;
  /** The form's fields. */
  fields: ReactNode;
  /** The rows' table. */
  children: ReactNode;
}

/** The heading with its filters and "New …" button, the list in its states, and the create/edit dialog. */
export function FlatMasterScreen({ master, texts, filters, newDisabled, query, isEmpty, instead, formTitle, formClassName, busy, onSubmit, fields, children }: FlatMasterScreenProps) {
  const { dialog } = master;
  return (
    <div className="flex flex-col gap-4 p-6">
      <MasterHeader
        icon={texts.icon}
        title={texts.title}
        newLabel={master.canWrite ? texts.newLabel : undefined}
        newDisabled={newDisabled}
        onNew={master.openCreate}
        description={texts.description}
      >
        {filters}
      </MasterHeader>
      {instead ?? (
        <MasterListBody
          canWrite={master.canWrite}
          onCreate={master.openCreate}
          query={query}
          loadingText={texts.loading}
          isEmpty={isEmpty}
          icon={texts.icon}
          emptyText={texts.empty}
          emptyAction={texts.emptyAction ?? texts.createLabel}
        >
          {children}
        </MasterListBody>
      )}
      <MasterFormDialog
        open={dialog.open}
        onClose={dialog.close}
        title={formTitle}
        description={texts.formDescription}
        error={dialog.error}
        busy={busy}
        submitLabel={dialog.editing ? "Save changes" : texts.createLabel}
        onSubmit={onSubmit}
        className={formClassName}
      >
        {fields}
      </MasterFormDialog>
    </div>
  );
}
