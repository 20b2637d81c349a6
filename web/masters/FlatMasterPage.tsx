// The frame of a flat master screen (a list of records with a create/edit dialog and a delete
// per row): currencies, TDS sections, cost categories, units, batches, budgets. A screen keeps
// only what is its own: its columns and cells, its form fields, its texts and its requests.
import { useCallback, type ReactNode } from "react";
import type { LucideIcon } from "lucide-react";
import { useCan } from "@/api";
import { useToast } from "@/ui";
import { deleteAfterAsking } from "./deleteFlow";
import { MasterFormDialog, MasterHeader, useNewHotkey, type MasterQueryState } from "./MasterKit";
import { MasterListBody } from "./MasterList";
import { capitalise } from "./masterText";
import { useMasterForm, type MasterSave } from "./useMasterForm";

export interface FlatMasterOptions<F> {
  /** False while the screen waits for a choice that new records belong to: the form stays shut. */
  canCreate?: boolean;
  /** The form a create starts from, when not the empty one. */
  newForm?: F;
}

export interface FlatMasterSave {
  /** The form's own refusal (checked before anything is sent), or null. */
  refusal: string | null;
  send: () => Promise<unknown>;
  /** The text for a record that clashes with one already there. */
  conflict: string;
  /** The toast's text, when not "<Entity> created" or "<Entity> updated". */
  successText?: MasterSave["successText"];
}

/**
 * A flat master's create/edit dialog state, its Alt+N binding, its save and its delete flow; the
 * messages of both name the screen's entity ("Could not save the unit.", "Delete unit 'Box'?").
 */
export function useFlatMaster<R, F>(texts: FlatMasterTexts, empty: F, { canCreate = true, newForm }: FlatMasterOptions<F> = {}) {
  const { entity } = texts;
  const Entity = capitalise(entity);
  const canWrite = useCan("masters:write");
  const toast = useToast();
  const dialog = useMasterForm<R, F>(empty);
  const { openCreate: openForm } = dialog;
  const openCreate = useCallback(() => {
    if (canCreate) openForm(newForm);
  }, [canCreate, newForm, openForm]);
  useNewHotkey(canWrite && canCreate, openCreate);

  const submit = ({ refusal, send, conflict, successText }: FlatMasterSave) =>
    void dialog.save({
      refusal,
      send,
      successText: successText ?? `${Entity} ${dialog.editing ? "updated" : "created"}`,
      errors: { CONFLICT: conflict, fallback: `Could not save the ${entity}.` },
    });

  /** Asks before deleting the record called `name`; `inUse` is the text for a record still in use. */
  const confirmDelete = (name: string, remove: () => Promise<unknown>, inUse?: string) =>
    void deleteAfterAsking({
      question: `Delete ${entity} '${name}'?`,
      remove,
      successText: `${Entity} deleted`,
      errors: { IN_USE: inUse, fallback: `Could not delete the ${entity}.` },
      toast,
    });

  return { texts, canWrite, dialog, openCreate, submit, confirmDelete };
}

/** What the frame reads of `useFlatMaster`. */
export interface FlatMasterHandle {
  texts: FlatMasterTexts;
  canWrite: boolean;
  openCreate: () => void;
  dialog: { open: boolean; editing: unknown; error: string; close: () => void };
}

export interface FlatMasterTexts {
  /** What one record is called, in lower case ("currency", "unit"). */
  entity: string;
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
export function FlatMasterScreen({ master, filters, newDisabled, query, isEmpty, instead, formTitle, formClassName, busy, onSubmit, fields, children }: FlatMasterScreenProps) {
  const { dialog, texts } = master;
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
