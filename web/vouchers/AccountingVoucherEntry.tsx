import { memo, useCallback, useEffect, useMemo, useReducer, useRef, type KeyboardEvent as ReactKeyboardEvent } from "react";
import { flushSync } from "react-dom";
import { useSearchParams, type SetURLSearchParams } from "react-router-dom";
import { ArrowLeft } from "lucide-react";
import { changesUnconfirmedText, unknownOutcomeText, useAuth, useCan } from "@/api";
import { SAVED_LOCAL_RECORD_FAILED, newClientId, type EnqueueResult } from "@/offline";
import {
  Button,
  DATE_TEXTS,
  DateInput,
  FunctionKeyBar,
  Input,
  SCREEN_LAYER,
  activeKeyLayer,
  Kbd,
  SaveHold,
  Textarea,
  confirmDiscard,
  focusToGiveBack,
  formatDate,
  todayIso,
  useToast,
  useUnsavedWork,
  type FunctionKeyItem,
  type ShowToast,
} from "@/ui";
import { commitFocusedAmount } from "./AmountInput";
import { CostCentrePanel } from "./CostCentrePanel";
import { EntryGrid, type EntryGridHandle } from "./EntryGrid";
import { FormError, SaveBar } from "./FormFooter";
import { useCostCentres, useSaveVoucher, useVoucherTypes } from "./queries";
import {
  DISCARD_VOUCHER_QUESTION,
  SAVE_TEXTS,
  VOUCHER_TYPE_KEYS,
  buildVoucherBody,
  checkVoucher,
  hasEnteredData,
  initialVoucherForm,
  isManualNumbering,
  outboxLabel,
  screenLabel,
  voucherFormReducer,
  voucherTypeFor,
} from "./voucherForm";
import { useSaveAndLeaveKeys, useVoucherFormHandlers } from "./useVoucherForm";
import { WithholdingPanel } from "./WithholdingPanel";

/**
 * What the user is told about a save that went through the outbox, and whether the
 * form is reset. A conflict answers the form error to show instead.
 */
function reportSaved(result: EnqueueResult, showToast: ShowToast): { formError: string } | null {
  if (result.status === "conflict") return { formError: result.error || SAVE_TEXTS.rejected };
  if (result.status === "unknown") return { formError: unknownOutcomeText() };
  if (result.status === "synced") {
    const saved = result.serverNumber ? `Voucher ${result.serverNumber} saved` : "Voucher saved";
    // Saved on the server even when our own note of it failed: the form resets so it is not saved twice.
    if (result.localError) showToast("info", `${saved} on the server. Warning: ${SAVED_LOCAL_RECORD_FAILED}`);
    else if (result.changesUnconfirmed) showToast("info", changesUnconfirmedText(saved));
    else showToast("success", saved);
  } else {
    showToast("info", SAVE_TEXTS.queued);
  }
  return null;
}

/** Contra, payment, receipt, journal, sales and purchase vouchers and notes, entered as Dr/Cr postings. */
export function AccountingVoucherEntry() {
  const [params, setParams] = useSearchParams();
  const kind = params.get("type") || "payment";
  const { companyId } = useAuth();
  const canCreate = useCan("vouchers:create");
  const showToast = useToast();
  const { mutateAsync: saveVoucher } = useSaveVoucher();
  const types = useVoucherTypes(companyId);
  const centres = useCostCentres(companyId);
  const type = companyId ? voucherTypeFor(types.data?.data, kind) : null;
  return (
    <VoucherForm
      kind={kind}
      setParams={setParams}
      companyId={companyId}
      canCreate={canCreate}
      showToast={showToast}
      saveVoucher={saveVoucher}
      type={type}
      centres={centres}
    />
  );
}

interface VoucherFormProps {
  kind: string;
  setParams: SetURLSearchParams;
  companyId: string | null;
  canCreate: boolean;
  showToast: ShowToast;
  saveVoucher: ReturnType<typeof useSaveVoucher>["mutateAsync"];
  type: ReturnType<typeof voucherTypeFor>;
  centres: ReturnType<typeof useCostCentres>;
}

// The form under the screen's queries: a row change redraws the form, not the screen, so the
// queries (voucher types, cost centres, the save) are neither read nor set up again on every step.
const VoucherForm = memo(function VoucherForm({
  kind,
  setParams,
  companyId,
  canCreate,
  showToast,
  saveVoucher,
  type,
  centres,
}: VoucherFormProps) {
  const [state, dispatch] = useReducer(voucherFormReducer, kind, (k) => initialVoucherForm(k, todayIso()));
  // What a save and the keys read: the state of the last render, which a save brings up to date first.
  const current = useRef(state);
  current.current = state;
  const dateRef = useRef<HTMLInputElement>(null);
  const gridRef = useRef<EntryGridHandle>(null);

  const label = screenLabel(kind, type);
  const manual = isManualNumbering(type);
  const saving = state.saving !== null;
  const entered = hasEnteredData(state);
  useUnsavedWork(entered, DISCARD_VOUCHER_QUESTION);

  // A fresh draft when the kind or the company changes.
  const shownFor = useRef({ kind, companyId });
  useEffect(() => {
    const before = shownFor.current;
    shownFor.current = { kind, companyId };
    if (before.kind !== kind || before.companyId !== companyId) dispatch({ type: "reset", kind });
  }, [kind, companyId]);

  // Every draft (the first, and each after a reset) starts in the first ledger picker, once it is drawn;
  // but never by taking the focus from a palette or dialog open over the screen, whose keys would then
  // land here: the grid looks again when its timer fires.
  useEffect(() => {
    if (activeKeyLayer() === SCREEN_LAYER) gridRef.current?.focusFirstRow();
  }, [state.generation]);

  const save = useCallback(async () => {
    if (current.current.saving !== null) return;
    // The amount still being typed counts: commit it and let the screen follow before reading.
    flushSync(() => {
      commitFocusedAmount();
    });
    const s = current.current;
    const refuse = (formError: string | null, rowErrors?: Record<string, string>) =>
      dispatch({ type: "refused", formError, rowErrors });
    if (!canCreate) return refuse(SAVE_TEXTS.noPermission);
    if (!type || !companyId) return refuse(SAVE_TEXTS.noVoucherType);
    if (!s.date) return refuse(DATE_TEXTS.invalid);
    const check = checkVoucher({ rows: s.rows, allocations: s.allocations });
    if (!check.ok) return refuse(check.formError, check.rowErrors);
    refuse(null, {});
    const body = buildVoucherBody({
      type,
      date: s.date,
      number: s.number,
      narration: s.narration,
      reference: s.reference,
      used: check.used,
      allocations: s.allocations,
      withholding: s.withholding,
    });
    const generation = s.generation;
    const clientId = s.clientId ?? newClientId();
    const giveFocusBack = focusToGiveBack();
    dispatch({ type: "saving", generation, clientId });
    try {
      const result = await saveVoucher({ companyId, body, label: outboxLabel(label, check.drTotal), clientId });
      const refused = reportSaved(result, showToast);
      if (refused) {
        flushSync(() => dispatch({ type: "save-failed", generation, formError: refused.formError }));
        giveFocusBack();
        return;
      }
      dispatch({ type: "saved", generation });
    } catch (error) {
      const formError = error instanceof Error ? error.message : String(error);
      // Drawn at once, so the field that had the focus can take it back.
      flushSync(() => dispatch({ type: "save-failed", generation, formError }));
      giveFocusBack();
    }
  }, [canCreate, companyId, label, saveVoucher, showToast, type]);

  const focusDate = useCallback(() => dateRef.current?.focus(), []);
  const focusFirstRow = useCallback(() => gridRef.current?.focusFirstRow(), []);
  const leave = useSaveAndLeaveKeys(save, "/app");

  const switchKind = useCallback(
    async (baseType: string) => {
      if (baseType === kind) return;
      if (!(await confirmDiscard(hasEnteredData(current.current), DISCARD_VOUCHER_QUESTION))) return;
      setParams({ type: baseType }, { replace: true });
    },
    [kind, setParams],
  );

  const barKeys: FunctionKeyItem[] = useMemo(
    () => [
      { key: "F2", label: "Date", onTrigger: focusDate },
      ...VOUCHER_TYPE_KEYS.map((entry) => ({
        key: entry.key,
        label: entry.label,
        active: entry.baseType === kind,
        onTrigger: () => void switchKind(entry.baseType),
      })),
    ],
    [focusDate, kind, switchKind],
  );
  // GST invoice entry is not there yet: its key stays shown and disabled.
  const rightKeys: FunctionKeyItem[] = useMemo(
    () => [
      { key: "F11", label: "GST Invoice", disabled: true },
      { key: "F12", label: "Configure", disabled: true },
    ],
    [],
  );

  const { setRows, setWithholding, allocate } = useVoucherFormHandlers(dispatch);

  const { rows, allocations } = state;

  const onNarrationKeyDown = useCallback(
    (event: ReactKeyboardEvent<HTMLTextAreaElement>) => {
      if (event.key === "Enter" && !event.shiftKey) {
        event.preventDefault();
        void save();
      }
    },
    [save],
  );

  // A row commit changes only the rows. The parts of the screen that do not read them are kept as
  // the same elements, which React skips, so that a commit redraws the row, the totals and the
  // panels built from the rows, not the whole screen.
  const { number, date, narration, reference, formError } = state;
  const header = useMemo(
    () => (
      <div className="flex items-center gap-3">
        <Button variant="ghost" size="icon" aria-label="Back to Gateway" title="Back to Gateway" onClick={() => void leave()}>
          <ArrowLeft className="h-4 w-4" />
        </Button>
        <h1 className="text-lg font-semibold">{label} Voucher</h1>
        <SaveHold saving={saving} className="ml-auto flex items-center gap-4 text-sm">
          <label className="flex items-center gap-2">
            <span className="text-muted-foreground">No:</span>
            {manual ? (
              <Input
                className="h-8 w-36"
                placeholder="Voucher number"
                aria-label="Voucher number"
                value={number}
                onChange={(event) => dispatch({ type: "field", field: "number", value: event.target.value })}
              />
            ) : (
              <span className="text-muted-foreground">Auto</span>
            )}
          </label>
          <label className="flex items-center gap-2">
            <span className="text-muted-foreground">Date:</span>
            <DateInput
              ref={dateRef}
              id="voucher-date"
              aria-label="Voucher date"
              className="w-36"
              value={date}
              onChange={(value) => dispatch({ type: "field", field: "date", value })}
              onEnter={focusFirstRow}
            />
            <Kbd>F2</Kbd>
          </label>
        </SaveHold>
      </div>
    ),
    [date, focusFirstRow, label, leave, manual, number, saving],
  );

  const referenceBox = useMemo(
    () =>
      kind === "sales" || kind === "purchase" ? (
        <label className="flex items-center gap-2 text-sm">
          <span className="text-muted-foreground">Reference:</span>
          <Input
            id="voucher-ref"
            className="h-8 w-56"
            placeholder="PO-118"
            value={reference}
            onChange={(event) => dispatch({ type: "field", field: "reference", value: event.target.value })}
          />
        </label>
      ) : null,
    [kind, reference],
  );

  const narrationBox = useMemo(
    () => (
      <div>
        <label htmlFor="narration" className="mb-1 block text-sm text-muted-foreground">
          Narration:
        </label>
        <Textarea
          id="narration"
          rows={2}
          className="min-h-0"
          placeholder="Being…"
          value={narration}
          onChange={(event) => dispatch({ type: "field", field: "narration", value: event.target.value })}
          onKeyDown={onNarrationKeyDown}
        />
      </div>
    ),
    [narration, onNarrationKeyDown],
  );

  const footer = useMemo(
    () => (
      <>
        {/* Kept clear of the function-key bar when brought into view. */}
        <FormError error={formError} className="scroll-mb-14" />
        <SaveBar
          label="Save voucher"
          saving={saving}
          allowed={canCreate}
          refusal={SAVE_TEXTS.noPermission}
          ready={Boolean(type)}
          onSave={() => void save()}
          onCancel={() => void leave()}
        />
        <p className="text-xs text-muted-foreground">
          Dated {date ? formatDate(date) : "—"} · Enter moves to the next field · + Dr, − Cr
        </p>
      </>
    ),
    [canCreate, date, formError, leave, save, saving, type],
  );

  const keyBar = useMemo(() => <FunctionKeyBar keys={barKeys} rightKeys={rightKeys} />, [barKeys, rightKeys]);

  return (
    <div className="flex flex-col gap-4 pb-12">
      {header}

      <SaveHold saving={saving} className="flex flex-col gap-4">
        {referenceBox}

        <EntryGrid ref={gridRef} entries={rows} onChange={setRows} onExit={focusDate} errors={state.rowErrors} />

        <CostCentrePanel rows={rows} allocations={allocations} centres={centres} onApply={allocate} />

        <WithholdingPanel key={state.generation} baseType={kind} entries={rows} onChange={setWithholding} />

        {narrationBox}
      </SaveHold>

      {footer}

      {keyBar}
    </div>
  );
});
