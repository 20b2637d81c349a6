import { memo, useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from "react";
import { flushSync } from "react-dom";
import { useNavigate, useSearchParams } from "react-router-dom";
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { ArrowLeft } from "lucide-react";
import {
  costCentreKeys,
  costCentresApi,
  dayBookKeys,
  ledgerKeys,
  tdsSummaryKeys,
  trialBalanceKeys,
  useAuth,
  useCan,
} from "@/api";
import { SAVED_LOCAL_RECORD_FAILED, syncEngine, voucherTypesQueryOptions } from "@/offline";
import {
  Button,
  FunctionKeyBar,
  Input,
  Kbd,
  Textarea,
  formatAmount,
  formatDate,
  isEditableTarget,
  isZeroAmount,
  todayIso,
  useToast,
  type FunctionKeyItem,
  type IsoDate,
} from "@/ui";
import { commitFocusedAmount } from "./AmountInput";
import { allocationSummary, type CostCentre, type CostCentreAssignment } from "./allocation";
import { CostCentreAllocationDialog } from "./CostCentreAllocationDialog";
import { EntryGrid, type EntryGridHandle } from "./EntryGrid";
import type { EntryRow } from "./entries";
import {
  SAVE_TEXTS,
  VOUCHER_TYPE_KEYS,
  buildVoucherBody,
  checkVoucher,
  initialEntries,
  isManualNumbering,
  outboxLabel,
  screenLabel,
  voucherTypeFor,
} from "./voucherForm";
import { WithholdingPanel } from "./WithholdingPanel";
import type { WithholdingBlock } from "./withholding";

const EMPTY_ASSIGNMENT: CostCentreAssignment = {};
const NO_CENTRES: CostCentre[] = [];

/** Contra, payment, receipt, journal, sales and purchase vouchers and notes, entered as Dr/Cr postings. */
export function AccountingVoucherEntry() {
  const navigate = useNavigate();
  const [params, setParams] = useSearchParams();
  const kind = params.get("type") || "payment";
  const { companyId } = useAuth();
  const canCreate = useCan("vouchers:create");
  const showToast = useToast();
  const queryClient = useQueryClient();

  const [date, setDate] = useState<IsoDate>(todayIso);
  const [number, setNumber] = useState("");
  const [reference, setReference] = useState("");
  const [narration, setNarration] = useState("");
  const [rows, setRows] = useState<EntryRow[]>(() => initialEntries(kind));
  const [allocations, setAllocations] = useState<ReadonlyMap<string, CostCentreAssignment>>(() => new Map());
  const [withholding, setWithholding] = useState<WithholdingBlock | null>(null);
  const [panelGeneration, setPanelGeneration] = useState(0);
  const [rowErrors, setRowErrors] = useState<Record<string, string>>({});
  const [formError, setFormError] = useState<string | null>(null);
  const [allocationRow, setAllocationRow] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const savingRef = useRef(false);
  const dateRef = useRef<HTMLInputElement>(null);
  const gridRef = useRef<EntryGridHandle>(null);
  // Set by a successful save: once the fresh rows are drawn, the next voucher is typed from the first picker.
  const focusAfterReset = useRef(false);

  const types = useQuery({ ...voucherTypesQueryOptions(companyId), enabled: Boolean(companyId) });
  const centresQuery = useQuery({
    queryKey: costCentreKeys.flat(companyId),
    queryFn: () => costCentresApi.listFlat({ limit: 200 }),
    enabled: Boolean(companyId),
    staleTime: 60_000,
  });
  const centres = companyId ? (centresQuery.data?.data ?? NO_CENTRES) : NO_CENTRES;
  const type = companyId ? voucherTypeFor(types.data?.data, kind) : null;
  const label = screenLabel(kind, type);
  const manual = isManualNumbering(type);

  // What a save reads: the state of the last render, which a save brings up to date first.
  const latest = useRef({ rows, allocations, withholding, date, number, narration, reference, type, companyId, canCreate, label });
  latest.current = { rows, allocations, withholding, date, number, narration, reference, type, companyId, canCreate, label };

  const reset = useCallback(() => {
    setRows(initialEntries(kind));
    setNarration("");
    setNumber("");
    setReference("");
    setAllocations(new Map());
    setRowErrors({});
    setFormError(null);
    setWithholding(null);
    setPanelGeneration((g) => g + 1);
  }, [kind]);

  useEffect(() => {
    reset();
  }, [reset, companyId]);

  useEffect(() => {
    if (!focusAfterReset.current) return;
    focusAfterReset.current = false;
    gridRef.current?.focusFirstRow();
  }, [rows]);

  const save = useCallback(async () => {
    if (savingRef.current) return;
    // The amount still being typed counts: commit it and let the screen follow before reading.
    flushSync(() => {
      commitFocusedAmount();
    });
    const s = latest.current;
    setFormError(null);
    if (!s.canCreate) {
      setFormError(SAVE_TEXTS.noPermission);
      return;
    }
    if (!s.type || !s.companyId) {
      setFormError(SAVE_TEXTS.noVoucherType);
      return;
    }
    const check = checkVoucher({ rows: s.rows, allocations: s.allocations });
    setRowErrors(check.ok ? {} : check.rowErrors);
    if (!check.ok) {
      if (check.formError) setFormError(check.formError);
      return;
    }
    const body = buildVoucherBody({
      type: s.type,
      date: s.date,
      number: s.number,
      narration: s.narration,
      reference: s.reference,
      used: check.used,
      allocations: s.allocations,
      withholding: s.withholding,
    });
    savingRef.current = true;
    setSaving(true);
    try {
      const result = await syncEngine.enqueueVoucher(s.companyId, body, outboxLabel(s.label, check.drTotal));
      if (result.status === "conflict") {
        setFormError(result.error || SAVE_TEXTS.rejected);
        return;
      }
      if (result.status === "synced") {
        const saved = result.serverNumber ? `Voucher ${result.serverNumber} saved` : "Voucher saved";
        // Saved on the server even when our own note of it failed: the form resets so it is not saved twice.
        if (result.localError) showToast("info", `${saved} on the server. Warning: ${SAVED_LOCAL_RECORD_FAILED}`);
        else showToast("success", saved);
      } else {
        showToast("info", SAVE_TEXTS.queued);
      }
      focusAfterReset.current = true;
      reset();
      for (const key of [trialBalanceKeys.all, ledgerKeys.all, dayBookKeys.all, tdsSummaryKeys.all]) {
        void queryClient.invalidateQueries({ queryKey: key });
      }
    } catch (error) {
      setFormError(error instanceof Error ? error.message : String(error));
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  }, [queryClient, reset, showToast]);

  const focusDate = useCallback(() => dateRef.current?.focus(), []);
  const leave = useCallback(() => navigate("/app"), [navigate]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === "a") {
        event.preventDefault();
        void save();
        return;
      }
      if (event.key === "Escape" && !event.ctrlKey && !event.altKey && !isEditableTarget(event.target)) {
        event.preventDefault();
        leave();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [save, leave]);

  const switchKind = useCallback(
    (baseType: string) => setParams({ type: baseType }, { replace: true }),
    [setParams],
  );

  const barKeys: FunctionKeyItem[] = useMemo(
    () => [
      { key: "F2", label: "Date", onTrigger: focusDate },
      ...VOUCHER_TYPE_KEYS.map((entry) => ({
        key: entry.key,
        label: entry.label,
        active: entry.baseType === kind,
        onTrigger: () => switchKind(entry.baseType),
      })),
    ],
    [focusDate, kind, switchKind],
  );
  const rightKeys: FunctionKeyItem[] = useMemo(
    () => [
      { key: "F11", label: "GST Invoice", onTrigger: () => navigate("/app/invoices?type=sales") },
      { key: "F12", label: "Configure", disabled: true },
    ],
    [navigate],
  );

  const allocatable = rows.filter((row) => row.ledger && !isZeroAmount(row.amount));
  const chosenRow = allocationRow ? rows.find((row) => row.id === allocationRow) : undefined;

  const onNarrationKeyDown = (event: ReactKeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      void save();
    }
  };

  return (
    <div className="flex flex-col gap-4 pb-12">
      <div className="flex items-center gap-3">
        <Button variant="ghost" size="icon" aria-label="Back to Gateway" title="Back to Gateway" onClick={leave}>
          <ArrowLeft className="h-4 w-4" />
        </Button>
        <h1 className="text-lg font-semibold">{label} Voucher</h1>
        <div className="ml-auto flex items-center gap-4 text-sm">
          <label className="flex items-center gap-2">
            <span className="text-muted-foreground">No:</span>
            {manual ? (
              <Input
                className="h-8 w-36"
                placeholder="Voucher number"
                aria-label="Voucher number"
                value={number}
                onChange={(event) => setNumber(event.target.value)}
              />
            ) : (
              <span className="text-muted-foreground">Auto</span>
            )}
          </label>
          <label className="flex items-center gap-2">
            <span className="text-muted-foreground">Date:</span>
            <Input
              ref={dateRef}
              id="voucher-date"
              type="date"
              className="h-8 w-40"
              value={date}
              onChange={(event) => setDate(event.target.value)}
            />
            <Kbd>F2</Kbd>
          </label>
        </div>
      </div>

      {kind === "sales" || kind === "purchase" ? (
        <label className="flex items-center gap-2 text-sm">
          <span className="text-muted-foreground">Reference:</span>
          <Input
            id="voucher-ref"
            className="h-8 w-56"
            placeholder="PO-118"
            value={reference}
            onChange={(event) => setReference(event.target.value)}
          />
        </label>
      ) : null}

      <EntryGrid ref={gridRef} entries={rows} onChange={setRows} onExit={focusDate} errors={rowErrors} />

      {centres.length > 0 && allocatable.length > 0 ? (
        <section className="rounded-lg border bg-card" aria-label="Cost-centre allocation">
          <h2 className="border-b px-3 py-2 text-sm font-semibold">Cost-centre allocation</h2>
          <ul>
            {allocatable.map((row) => (
              <AllocationLine
                key={row.id}
                row={row}
                summary={allocationSummary(allocations.get(row.id), centres)}
                onOpen={setAllocationRow}
              />
            ))}
          </ul>
        </section>
      ) : null}

      <WithholdingPanel key={panelGeneration} baseType={kind} entries={rows} onChange={setWithholding} />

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
          onChange={(event) => setNarration(event.target.value)}
          onKeyDown={onNarrationKeyDown}
        />
      </div>

      {formError ? (
        <p role="alert" className="text-sm text-destructive">
          {formError}
        </p>
      ) : null}

      <div className="flex items-center justify-end gap-2">
        <Button variant="secondary" onClick={leave}>
          Cancel <Kbd>Esc</Kbd>
        </Button>
        <span title={canCreate ? undefined : SAVE_TEXTS.noPermission}>
          <Button
            onClick={() => void save()}
            disabled={saving || !type || !canCreate}
            title={canCreate ? undefined : SAVE_TEXTS.noPermission}
          >
            {saving ? "Saving…" : "Save voucher"} <Kbd className="bg-primary-foreground/20 text-primary-foreground">Ctrl+A</Kbd>
          </Button>
        </span>
      </div>
      <p className="text-xs text-muted-foreground">
        Dated {formatDate(date)} · Enter moves to the next field · + Dr, − Cr
      </p>

      {centres.length > 0 && allocationRow !== null ? (
        <CostCentreAllocationDialog
          open
          onOpenChange={(open) => {
            if (!open) setAllocationRow(null);
          }}
          entryAmount={chosenRow?.amount ? chosenRow.amount : "0.00"}
          centres={centres}
          value={allocations.get(allocationRow) ?? EMPTY_ASSIGNMENT}
          onApply={(assignment) =>
            setAllocations((map) => new Map(map).set(allocationRow, assignment))
          }
        />
      ) : null}

      <FunctionKeyBar keys={barKeys} rightKeys={rightKeys} />
    </div>
  );
}

interface AllocationLineProps {
  row: EntryRow;
  summary: string | null;
  onOpen: (rowId: string) => void;
}

/** One line of the cost-centre panel; redrawn only when its row or its allocation changes. */
const AllocationLine = memo(function AllocationLine({ row, summary, onOpen }: AllocationLineProps) {
  return (
    <li className="flex items-center gap-3 border-b px-3 py-1.5 text-sm last:border-b-0">
      <span className="min-w-0 flex-1 truncate">{row.ledger?.name}</span>
      <span className="tnum font-mono text-xs">
        {row.drCr === "dr" ? "Dr" : "Cr"} {formatAmount(row.amount)}
      </span>
      {summary ? (
        <span className="flex items-center gap-2">
          <span className="text-muted-foreground">Cost centre:</span>
          <span>{summary}</span>
          <Button size="inline" variant="secondary" onClick={() => onOpen(row.id)}>
            Edit
          </Button>
        </span>
      ) : (
        <Button size="inline" variant="secondary" onClick={() => onOpen(row.id)}>
          + Allocate
        </Button>
      )}
    </li>
  );
});
