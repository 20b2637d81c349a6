import { useCallback, useEffect, useReducer, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from "react";
import { flushSync } from "react-dom";
import { useNavigate } from "react-router-dom";
import { AlertTriangle } from "lucide-react";
import { useAuth, useCan } from "@/api";
import {
  DATE_TEXTS,
  DateInput,
  Input,
  SaveHold,
  Textarea,
  focusToGiveBack,
  useToast,
  useUnsavedWork,
} from "@/ui";
import { commitFocusedAmount } from "./AmountInput";
import { CostCentrePanel } from "./CostCentrePanel";
import { EntryGrid } from "./EntryGrid";
import { FormError, SaveBar } from "./FormFooter";
import { EDIT_TEXTS, buildUpdateBody, embeddedWithholdingWarning, seedEditForm, updateFailureText } from "./accountingEdit";
import { useCostCentres, useUpdateVoucher } from "./queries";
import { DISCARD_VOUCHER_QUESTION, checkVoucher, voucherFormReducer } from "./voucherForm";
import type { Voucher } from "./voucherRecord";
import { BackToDayBook, DAY_BOOK_PATH } from "./VoucherDetail";
import { useSaveAndLeaveKeys, useVoucherFormHandlers } from "./useVoucherForm";
import { WithholdingPanel } from "./WithholdingPanel";

/** A saved non-GST voucher changed as Dr/Cr postings and sent to the server at once. */
export function AccountingVoucherEdit({ voucher }: { voucher: Voucher }) {
  const navigate = useNavigate();
  const { companyId } = useAuth();
  const canEdit = useCan("vouchers:edit");
  const showToast = useToast();
  const update = useUpdateVoucher();
  const centres = useCostCentres(companyId);

  // Seeded once: a later refetch of the voucher must not overwrite what is being typed.
  const [seed] = useState(() => seedEditForm(voucher));
  const [state, dispatch] = useReducer(voucherFormReducer, seed.form);
  const current = useRef(state);
  current.current = state;
  const dateRef = useRef<HTMLInputElement>(null);
  const saving = state.saving !== null;
  // Whatever is changed from the stored voucher counts as unsaved work until the update goes through.
  const [done, setDone] = useState(false);
  const f = seed.form;
  const changed =
    state.rows !== f.rows ||
    state.allocations !== f.allocations ||
    state.date !== f.date ||
    state.reference !== f.reference ||
    state.narration !== f.narration ||
    state.withholding !== null;
  useUnsavedWork(!done && changed, DISCARD_VOUCHER_QUESTION);

  // The editor opens in its first field, the date; the grid's Enter past its last row comes back here.
  useEffect(() => {
    dateRef.current?.focus();
  }, []);

  const voucherId = voucher.id;
  const save = useCallback(async () => {
    if (current.current.saving !== null) return;
    flushSync(() => {
      commitFocusedAmount();
    });
    const s = current.current;
    const refuse = (formError: string | null, rowErrors?: Record<string, string>) =>
      dispatch({ type: "refused", formError, rowErrors });
    refuse(null);
    if (!canEdit) return refuse(EDIT_TEXTS.noPermission);
    if (!s.date) return refuse(DATE_TEXTS.invalid);
    const check = checkVoucher({ rows: s.rows, allocations: s.allocations }, EDIT_TEXTS);
    if (!check.ok) return refuse(check.formError, check.rowErrors);
    refuse(null, {});
    const body = buildUpdateBody({
      date: s.date,
      narration: s.narration,
      reference: s.reference,
      used: check.used,
      allocations: s.allocations,
      narrations: seed.narrations,
      withholding: s.withholding,
    });
    const generation = s.generation;
    const giveFocusBack = focusToGiveBack();
    dispatch({ type: "saving", generation });
    try {
      const result = await update.mutateAsync({ companyId, voucherId, body });
      showToast("success", `Voucher ${result?.number ?? voucher.number} updated`);
      // The screen is left at once: the draft is not reset, so nothing empty is drawn on the way out.
      flushSync(() => setDone(true));
      navigate(DAY_BOOK_PATH);
    } catch (error) {
      flushSync(() => dispatch({ type: "save-failed", generation, formError: updateFailureText(error) }));
      giveFocusBack();
    }
  }, [canEdit, companyId, navigate, seed.narrations, showToast, update, voucher.number, voucherId]);

  const leave = useSaveAndLeaveKeys(save, DAY_BOOK_PATH);

  const focusDate = useCallback(() => dateRef.current?.focus(), []);
  const { setRows, setWithholding, allocate } = useVoucherFormHandlers(dispatch);

  const { rows, allocations } = state;
  const embedded = voucher.tds?.applied ? voucher.tds : null;

  // Enter in the narration starts a new line; only Ctrl+A saves here.
  const onNarrationKeyDown = (event: ReactKeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Enter") event.stopPropagation();
  };

  return (
    <div className="flex flex-col gap-4 pb-12">
      <div className="flex items-center gap-3">
        <BackToDayBook />
        <h1 className="text-lg font-semibold">
          Edit {voucher.voucherTypeName} {voucher.number}
        </h1>
        <SaveHold saving={saving} className="ml-auto flex items-center gap-2 text-sm">
          <label className="flex items-center gap-2">
            <span className="text-muted-foreground">Date:</span>
            <DateInput
              ref={dateRef}
              id="vdate"
              aria-label="Voucher date"
              className="w-36"
              value={state.date}
              onChange={(value) => dispatch({ type: "field", field: "date", value })}
            />
          </label>
        </SaveHold>
      </div>

      <SaveHold saving={saving} className="flex flex-col gap-4">
        <label className="flex items-center gap-2 text-sm">
          <span className="text-muted-foreground">Reference:</span>
          <Input
            id="vref"
            className="h-8 w-56"
            placeholder="PO-118"
            value={state.reference}
            onChange={(event) => dispatch({ type: "field", field: "reference", value: event.target.value })}
          />
        </label>

        <EntryGrid entries={rows} onChange={setRows} onExit={focusDate} errors={state.rowErrors} />

        <CostCentrePanel rows={rows} allocations={allocations} centres={centres} onApply={allocate} />

        {embedded ? (
          <div role="note" className="flex items-start gap-2 rounded-lg border border-warning/40 bg-warning-soft p-3 text-sm text-warning">
            <AlertTriangle className="mt-0.5 h-4 w-4 shrink-0" />
            <p>{embeddedWithholdingWarning(embedded.taxType, embedded.taxAmount)}</p>
          </div>
        ) : null}

        <WithholdingPanel baseType={voucher.baseType} entries={rows} onChange={setWithholding} />

        <div>
          <label htmlFor="vnarr" className="mb-1 block text-sm text-muted-foreground">
            Narration:
          </label>
          <Textarea
            id="vnarr"
            rows={2}
            className="min-h-0"
            placeholder="Being…"
            value={state.narration}
            onChange={(event) => dispatch({ type: "field", field: "narration", value: event.target.value })}
            onKeyDown={onNarrationKeyDown}
          />
        </div>
      </SaveHold>

      <FormError error={state.formError} />
      <SaveBar
        label="Update voucher"
        saving={saving}
        allowed={canEdit}
        refusal={EDIT_TEXTS.noPermission}
        onSave={() => void save()}
        onCancel={() => void leave()}
      />
    </div>
  );
}
