import { useCallback, useState } from "react";
import { useToast } from "@/ui";
import { masterErrorText, type MasterErrorTexts } from "./masterText";

export interface MasterFormState<R, F> {
  open: boolean;
  /** The record under edit; null while creating. */
  editing: R | null;
  form: F;
  error: string;
}

export interface MasterSave {
  /** The form's own refusal (checked before anything is sent), or null. */
  refusal: string | null;
  send: () => Promise<unknown>;
  /** The toast's text; a function receives the server's answer (to name what was saved). */
  successText: string | ((answer: unknown) => string);
  errors: MasterErrorTexts;
}

/**
 * The create/edit dialog of a flat master: which record is under edit, the form and its error
 * line. A save clears the error, stops at the form's own refusal, and otherwise sends: on success
 * a toast and the dialog closes; on failure the dialog stays open with the screen's error text.
 */
export function useMasterForm<R, F>(empty: F) {
  const toast = useToast();
  const [state, setState] = useState<MasterFormState<R, F>>({ open: false, editing: null, form: empty, error: "" });

  const openCreate = useCallback((form: F = empty) => setState({ open: true, editing: null, form, error: "" }), [empty]);
  const openEdit = useCallback((record: R, form: F) => setState({ open: true, editing: record, form, error: "" }), []);
  const close = useCallback(() => setState({ open: false, editing: null, form: empty, error: "" }), [empty]);
  const setForm = useCallback((patch: Partial<F>) => setState((s) => ({ ...s, form: { ...s.form, ...patch } })), []);
  const setError = useCallback((error: string) => setState((s) => ({ ...s, error })), []);

  const save = async ({ refusal, send, successText, errors }: MasterSave) => {
    setError("");
    if (refusal) return setError(refusal);
    let answer: unknown;
    try {
      answer = await send();
    } catch (failure) {
      return setError(masterErrorText(failure, errors));
    }
    toast("success", typeof successText === "function" ? successText(answer) : successText);
    close();
  };

  return { ...state, state, openCreate, openEdit, close, setForm, setError, save };
}

/** A set of ids toggled one at a time (collapsed tree nodes, open rate panels). */
export function useToggledIds(): [ReadonlySet<string>, (id: string) => void] {
  const [ids, setIds] = useState<ReadonlySet<string>>(() => new Set());
  const toggle = useCallback((id: string) => {
    setIds((before) => {
      const next = new Set(before);
      if (!next.delete(id)) next.add(id);
      return next;
    });
  }, []);
  return [ids, toggle];
}
