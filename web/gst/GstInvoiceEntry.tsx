import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { useNavigate, useSearchParams } from "react-router-dom";
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { ArrowLeft, ReceiptIndianRupee } from "lucide-react";
import {
  ApiError,
  changesUnconfirmedText,
  isUnknownOutcome,
  unknownOutcomeText,
  useAuth,
  useCan,
  type Ledger,
  type StockItemRow,
  type VoucherType,
} from "@/api";
import { newClientId, syncEngine, voucherTypesQueryOptions } from "@/offline";
import { LoadError, askUser, holdKeysUntil, useScreenFocus } from "@/ui";
import {
  Button,
  Checkbox,
  DATE_TEXTS,
  DateInput,
  FitFigure,
  FunctionKeyBar,
  Input,
  Kbd,
  SaveHold,
  Textarea,
  cn,
  focusToGiveBack,
  formatAmount,
  todayIso,
  useHotkeys,
  useToast,
  type FunctionKeyItem,
  type HotkeyBinding,
  type IsoDate,
} from "@/ui";
import {
  CostCentreAllocationDialog,
  FormError,
  LedgerCombobox,
  SaveBar,
  commitFocusedAmount,
  type CostCentre,
  type LedgerComboboxHandle,
  type LedgerRef,
  type WithholdingBlock,
} from "@/vouchers";
import { ForeignCurrencyPanel } from "./ForeignCurrencyPanel";
import { deriveSupply, fixedDecimal, formatPlaceOfSupply, invoiceTotals, supplyKind, toPaise, trimDecimal, type SupplyType } from "./gst";
import { InvoiceTdsPanel } from "./InvoiceTdsPanel";
import { FIGURE_HEADINGS, GstRateOptions, InvoiceLineRow, gridColumns, gridHeadings, revealFocusedCell, type InvoiceLineRowHandle, type LineActions } from "./InvoiceGrid";
import {
  INVOICE_KIND_KEYS,
  INVOICE_TEXTS,
  INVOICE_TITLES,
  buildInvoiceBody,
  checkLines,
  editLine,
  hasInput,
  invoiceKindOf,
  invoiceOutboxLabel,
  lineTax,
  linesFromVoucher,
  newInvoiceLine,
  storedRoundOff,
  storedTdsSeed,
  type InvoiceLine,
  type StoredInvoice,
} from "./invoiceForm";
import { NO_FOREX, type ForexReport } from "./panels";
import {
  companyQueryOptions,
  flatCostCentresQueryOptions,
  invalidateAfterCreate,
  invalidateAfterUpdate,
  partyQueryOptions,
  updateInvoice,
} from "./queries";

const NO_CENTRES: CostCentre[] = [];

export interface GstInvoiceEntryProps {
  /** A stored GST voucher: the screen edits it in place instead of creating one. */
  editVoucher?: StoredInvoice;
}

function errorText(error: unknown): string {
  // An edit sent again is harmless, but the user must know it may already be made.
  if (isUnknownOutcome(error)) return unknownOutcomeText();
  if (error instanceof ApiError) {
    return error.code === "NETWORK_ERROR" || error.code === "NO_SERVER" ? INVOICE_TEXTS.unreachable : error.message;
  }
  return INVOICE_TEXTS.failed;
}

/** Rupees of a foreign grand total at a six-decimal deal rate, half up to the paisa. */
function inRupees(grand: string, rate: string): string {
  const micro = BigInt(fixedDecimal(rate, 6)!.replace(".", ""));
  const paise = (BigInt(toPaise(grand)) * micro + 500000n) / 1000000n;
  return `${paise / 100n}.${(paise % 100n).toString().padStart(2, "0")}`;
}

/** A first answer on its way (not one that failed, nor a query that cannot run). */
function isFetchingFirst(query: { isPending: boolean; fetchStatus: string }): boolean {
  return query.isPending && query.fetchStatus === "fetching";
}

/** How long a save waits for the form's records (company, stored party) before it acts on what it has. */
const FORM_FILL_WAIT_MS = 10_000;

/** GST sales and purchase invoices and notes, entered line by line; new ones go through the outbox. */
export function GstInvoiceEntry({ editVoucher }: GstInvoiceEntryProps = {}) {
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const editing = editVoucher !== undefined;
  const kind = editing ? invoiceKindOf(editVoucher.baseType) : invoiceKindOf(params.get("type"));
  const title = INVOICE_TITLES[kind];
  const { companyId } = useAuth();
  const canCreate = useCan("vouchers:create");
  const canEdit = useCan("vouchers:edit");
  const allowed = editing ? canEdit : canCreate;
  const permissionText = editing ? INVOICE_TEXTS.noEditPermission : INVOICE_TEXTS.noCreatePermission;
  const showToast = useToast();
  const queryClient = useQueryClient();

  const [party, setParty] = useState<LedgerRef | null>(() =>
    editVoucher?.partyLedgerId ? { id: editVoucher.partyLedgerId, name: "" } : null,
  );
  const [date, setDate] = useState<IsoDate | "">(() => editVoucher?.date ?? todayIso());
  const [reference, setReference] = useState(() => editVoucher?.reference ?? "");
  const [narration, setNarration] = useState(() => editVoucher?.narration ?? "");
  const [roundOff, setRoundOff] = useState(() => (editVoucher ? storedRoundOff(editVoucher) : true));
  const [override, setOverride] = useState<SupplyType | null>(null);
  const [lines, setLines] = useState<InvoiceLine[]>(() => (editVoucher ? linesFromVoucher(editVoucher) : [newInvoiceLine()]));
  const [tds, setTds] = useState<WithholdingBlock | null>(null);
  const [forex, setForex] = useState<ForexReport>(NO_FOREX);
  const [allocLine, setAllocLine] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [banner, setBanner] = useState<{ id: string; number: string | null } | null>(null);
  const [resetKind, setResetKind] = useState(kind);
  const [baseGeneration, setBaseGeneration] = useState(0);
  const savingRef = useRef(false);
  // The outbox id of this draft's first save, kept until a save of it is confirmed: saved again
  // after a lost or unreadable answer, the invoice goes out under the same id, so the server can
  // answer the first attempt instead of storing a second invoice.
  const draftClientId = useRef<string | null>(null);
  const dateRef = useRef<HTMLInputElement>(null);
  const partyRef = useRef<LedgerComboboxHandle>(null);
  const rowRefs = useRef(new Map<string, InvoiceLineRowHandle>());
  const seed = useRef({
    tds: editVoucher ? storedTdsSeed(editVoucher) : null,
    forex: editVoucher?.currencyCode ? { currencyCode: editVoucher.currencyCode, rate: editVoucher.exchangeRate ?? null } : null,
  });

  const reset = useCallback(() => {
    draftClientId.current = null;
    setParty(null);
    setLines([newInvoiceLine()]);
    setReference("");
    setNarration("");
    setOverride(null);
    setTds(null);
    setError(null);
    setBaseGeneration((g) => g + 1);
  }, []);

  // A new kind starts a fresh invoice (date and round-off kept).
  if (!editing && kind !== resetKind) {
    setResetKind(kind);
    reset();
    setBanner(null);
  }

  // Another company starts afresh too, and so do both panels (keyed by the company).
  const lastCompany = useRef(companyId);
  useEffect(() => {
    if (lastCompany.current === companyId) return;
    lastCompany.current = companyId;
    reset();
    setBanner(null);
    setForex(NO_FOREX);
  }, [companyId, reset]);

  const types = useQuery({ ...voucherTypesQueryOptions(companyId), enabled: Boolean(companyId) });
  const type: VoucherType | null = types.data?.data.find((t) => t.baseType === kind && t.isSystem) ?? null;
  const company = useQuery(companyQueryOptions(companyId));
  const partyQuery = useQuery(partyQueryOptions(companyId, party?.id ?? null));
  const partyRecord: Ledger | undefined = party && partyQuery.data?.id === party.id ? partyQuery.data : undefined;
  // The form is ready for keys once it shows what a save would send: its kinds, the company (its
  // state decides the supply) and the party's record (a stored invoice's, or one just picked). Keys
  // typed before (Ctrl+A at once on an invoice opened to be edited) wait for it rather than act on
  // a half-drawn form.
  const filling =
    isFetchingFirst(types) || isFetchingFirst(company) || (party !== null && !partyRecord && partyQuery.fetchStatus === "fetching");
  const drawn = !filling;
  useScreenFocus({ ready: (Boolean(types.data) && drawn) || types.isError, target: partyRef });
  // A save asked for before then (the opening's hold on the keys is short) waits for it too.
  const drawnRef = useRef(drawn);
  drawnRef.current = drawn;
  const drawnWaiters = useRef<Array<() => void>>([]);
  const gone = useRef(false);
  useEffect(() => {
    if (drawn) for (const resolve of drawnWaiters.current.splice(0)) resolve();
  }, [drawn]);
  useEffect(() => {
    const waiters = drawnWaiters.current;
    gone.current = false;
    return () => {
      // A save still waiting when the screen closes is dropped with it.
      gone.current = true;
      for (const resolve of waiters.splice(0)) resolve();
    };
  }, []);
  const centresQuery = useQuery(flatCostCentresQueryOptions(companyId));
  const centres = companyId ? (centresQuery.data?.data ?? NO_CENTRES) : NO_CENTRES;

  // Supply: derived from the company and the party; a stored invoice keeps what it decided while its party stays.
  const derived = deriveSupply({ company: company.data, party: partyRecord, override: null });
  const storedParty = editing && party !== null && party.id === editVoucher.partyLedgerId;
  const placeOfSupply = storedParty && editVoucher.placeOfSupplyStateCode ? editVoucher.placeOfSupplyStateCode : derived.placeOfSupply;
  const derivedKind: SupplyType = partyRecord ? supplyKind(placeOfSupply, derived.home) : "intra";
  const storedOverride =
    storedParty && partyRecord && company.data && editVoucher.supplyType && editVoucher.supplyType !== derivedKind
      ? editVoucher.supplyType
      : null;
  const effectiveOverride = override ?? storedOverride;
  const supply: SupplyType = effectiveOverride ?? derivedKind;

  const taxes = useMemo(() => lines.map((line) => lineTax(line, supply)), [lines, supply]);
  const totals = useMemo(() => invoiceTotals(taxes, roundOff), [taxes, roundOff]);

  const latest = useRef({
    party, partyRecord, date, reference, narration, roundOff, supply: effectiveOverride, placeOfSupply, lines, tds, forex, type, companyId, allowed, title, totals,
  });
  latest.current = {
    party, partyRecord, date, reference, narration, roundOff, supply: effectiveOverride, placeOfSupply, lines, tds, forex, type, companyId, allowed, title, totals,
  };

  const actions: LineActions = useMemo(
    () => ({
      edit: (id, patch) => setLines((all) => all.map((line) => (line.id === id ? editLine(line, patch) : line))),
      pickItem: (id, item: StockItemRow) =>
        setLines((all) =>
          all.map((line) =>
            line.id !== id
              ? line
              : {
                  ...line,
                  stockItem: { id: item.id, name: item.name },
                  isBatchTracked: item.isBatchTracked,
                  batch: null,
                  description: line.description !== "" ? line.description : item.name,
                  hsn: item.hsnSac || line.hsn,
                  gstPct: item.gstRate ? trimDecimal(item.gstRate) || line.gstPct : line.gstPct,
                  cessPct: item.cessRate && item.cessRate !== "0.00" ? trimDecimal(item.cessRate) || line.cessPct : line.cessPct,
                },
          ),
        ),
      pickLedger: (id, ledger) => {
        setLines((all) => {
          const next = all.map((line) => (line.id === id ? { ...line, ledger: { id: ledger.id, name: ledger.name } } : line));
          return next[next.length - 1].id === id ? [...next, newInvoiceLine()] : next;
        });
        requestAnimationFrame(() => rowRefs.current.get(id)?.focusDescription());
      },
      remove: (id) => setLines((all) => (all.length > 1 ? all.filter((line) => line.id !== id) : all)),
      allocate: (id) => setAllocLine(id),
    }),
    [],
  );

  // One ref callback per line for its life: a new one each render would redraw every memoised line.
  const rowRefCallbacks = useRef(new Map<string, (handle: InvoiceLineRowHandle | null) => void>());
  const rowRef = (id: string) => {
    let callback = rowRefCallbacks.current.get(id);
    if (!callback) {
      callback = (handle) => {
        if (handle) rowRefs.current.set(id, handle);
        else {
          rowRefs.current.delete(id);
          rowRefCallbacks.current.delete(id);
        }
      };
      rowRefCallbacks.current.set(id, callback);
    }
    return callback;
  };

  const save = useCallback(async () => {
    if (savingRef.current) return;
    if (!drawnRef.current) {
      // The keys typed meanwhile wait with it, so none lands in a form that is still filling in.
      savingRef.current = true;
      const whole = new Promise<void>((resolve) => {
        drawnWaiters.current.push(resolve);
        setTimeout(resolve, FORM_FILL_WAIT_MS);
      });
      holdKeysUntil(whole);
      await whole;
      savingRef.current = false;
      if (gone.current) return;
    }
    // The amount still being typed (the TDS base) counts: commit it and let the panels follow first.
    flushSync(() => {
      commitFocusedAmount();
    });
    const s = latest.current;
    setError(null);
    if (!s.allowed) return setError(permissionText);
    if (!s.type || !s.companyId) return setError(INVOICE_TEXTS.noVoucherType);
    if (!s.date) return setError(DATE_TEXTS.invalid);
    if (!s.party || !s.partyRecord) return setError(INVOICE_TEXTS.noParty);
    const check = checkLines(s.lines, s.forex.block);
    if (!check.ok) return setError(check.error);
    const body = buildInvoiceBody({
      type: s.type,
      date: s.date,
      narration: s.narration,
      partyLedgerId: s.partyRecord.id,
      reference: s.reference,
      supplyType: s.supply,
      placeOfSupply: s.placeOfSupply,
      roundOff: s.roundOff,
      send: check.send,
      tds: s.tds,
      forex: s.forex.block,
    });
    savingRef.current = true;
    const giveFocusBack = focusToGiveBack();
    let cleared = false;
    setSaving(true);
    try {
      if (editVoucher) {
        const result = await updateInvoice(queryClient, s.companyId, editVoucher.id, body);
        showToast("success", `Invoice ${result.number ?? ""} updated`);
        if (result.tds && result.tds.applied === false) {
          showToast("info", result.tds.warnings.join(" ") || INVOICE_TEXTS.noTdsApplied);
        }
        navigate(`/app/vouchers/${editVoucher.id}`);
        return;
      }
      draftClientId.current ??= newClientId();
      const label = invoiceOutboxLabel(s.title, s.totals.grand);
      const result = await syncEngine.enqueueVoucher(s.companyId, body, label, draftClientId.current);
      if (result.status === "conflict") {
        setError(result.error || INVOICE_TEXTS.rejected);
        return;
      }
      if (result.status === "unknown") {
        // It may be stored: the lists are read again so that it shows if it is.
        invalidateAfterCreate(queryClient);
        setError(unknownOutcomeText());
        return;
      }
      if (result.status === "synced") {
        const saved = result.serverNumber ? `Invoice ${result.serverNumber} saved` : "Invoice saved";
        if (result.changesUnconfirmed) showToast("info", changesUnconfirmedText(saved));
        else showToast("success", saved);
        setBanner(result.serverId ? { id: result.serverId, number: result.serverNumber } : null);
      } else {
        showToast("info", INVOICE_TEXTS.queued);
        setBanner(null);
      }
      invalidateAfterCreate(queryClient);
      // The fields are enabled with the fresh invoice, before its party box takes the focus.
      cleared = true;
      flushSync(() => {
        setSaving(false);
        reset();
      });
      requestAnimationFrame(() => partyRef.current?.focus());
    } catch (failure) {
      if (editVoucher && isUnknownOutcome(failure)) invalidateAfterUpdate(queryClient, s.companyId, editVoucher.id);
      setError(errorText(failure));
    } finally {
      savingRef.current = false;
      if (!cleared) {
        // Drawn at once, so that the field that had the focus can take it back.
        flushSync(() => setSaving(false));
        giveFocusBack();
      }
    }
  }, [editVoucher, navigate, permissionText, queryClient, reset, showToast]);

  const leave = useCallback(async () => {
    if (editVoucher) return navigate(`/app/vouchers/${editVoucher.id}`);
    const s = latest.current;
    if (hasInput(s.party, s.lines) && !(await askUser(INVOICE_TEXTS.discard))) return;
    navigate("/app/reports/day-book");
  }, [editVoucher, navigate]);

  const focusDate = useCallback(() => dateRef.current?.focus(), []);
  const bannerRef = useRef(banner);
  bannerRef.current = banner;

  const hotkeys: HotkeyBinding[] = useMemo(
    () => [
      { combo: "ctrl+a", allowInInputs: true, handler: () => void save() },
      { combo: "ctrl+shift+a", allowInInputs: true, handler: () => void save() },
      {
        combo: "ctrl+p",
        allowInInputs: true,
        preventDefault: false,
        handler: (event) => {
          const shown = bannerRef.current;
          if (!shown) return;
          event.preventDefault();
          navigate(`/app/vouchers/${shown.id}/print`);
        },
      },
      { combo: "escape", handler: () => void leave() },
    ],
    [leave, navigate, save],
  );
  useHotkeys(hotkeys);

  const barKeys: FunctionKeyItem[] = useMemo(
    () => [
      { key: "F2", label: "Date", onTrigger: focusDate },
      ...INVOICE_KIND_KEYS.map((entry) => ({
        key: entry.key,
        label: entry.label,
        active: entry.kind === kind,
        disabled: editing,
        onTrigger: () => navigate(`/app/invoices?type=${entry.kind}`),
      })),
    ],
    [editing, focusDate, kind, navigate],
  );
  const rightKeys: FunctionKeyItem[] = useMemo(() => [{ key: "F12", label: "Configure", disabled: true }], []);

  const chosen = allocLine ? lines.find((line) => line.id === allocLine) : undefined;
  const inter = supply === "inter";
  const currency = forex.currency;
  const partyName = partyRecord?.name ?? party?.name ?? "";
  const tdsParty = partyRecord ? { id: partyRecord.id, name: partyRecord.name } : null;
  const panelKey = `${kind}:${editVoucher?.id ?? "new"}:${companyId ?? ""}`;

  return (
    <div className="flex flex-col gap-4 pb-12">
      <GstRateOptions />
      <div className="flex items-center gap-3">
        <Button
          variant="ghost"
          size="icon"
          aria-label={editing ? "Back to voucher" : "Back to day book"}
          title={editing ? "Back to voucher" : "Back to day book"}
          onClick={() => void leave()}
        >
          <ArrowLeft className="h-4 w-4" />
        </Button>
        <ReceiptIndianRupee aria-hidden className="h-5 w-5 text-primary" />
        <h1 className="text-lg font-semibold">{editing ? `Edit ${title}` : title}</h1>
        <SaveHold saving={saving} className="ml-auto flex items-center gap-4 text-sm">
          <label className="flex items-center gap-2">
            <span className="text-muted-foreground">No:</span>
            <Input readOnly aria-label="Invoice number" className="h-8 w-40" value={editing ? (editVoucher.number ?? "") : "Auto"} />
          </label>
          <label className="flex items-center gap-2">
            <span className="text-muted-foreground">Date:</span>
            <DateInput ref={dateRef} aria-label="Invoice date" className="w-36" value={date} onChange={setDate} />
            <Kbd>F2</Kbd>
          </label>
        </SaveHold>
      </div>

      {types.isError ? (
        <LoadError error={types.error} what="the voucher types" onRetry={() => void types.refetch()} />
      ) : !types.data ? (
        <div className="rounded-lg border bg-card p-6 text-sm text-muted-foreground">Loading…</div>
      ) : (
        <SaveHold saving={saving} className="flex flex-col gap-4">
          <div className="flex flex-wrap items-center gap-4 text-sm">
            <label className="flex items-center gap-2">
              <span className="text-muted-foreground">Party</span>
              <LedgerCombobox
                ref={partyRef}
                aria-label="Party"
                className="w-80"
                placeholder="Select party ledger"
                value={party ? { id: party.id, name: partyName } : null}
                onSelect={(ledger) => setParty({ id: ledger.id, name: ledger.name })}
              />
            </label>
            <label className="flex items-center gap-2">
              <span className="text-muted-foreground">Reference:</span>
              <Input className="h-8 w-48" placeholder="PO-118" value={reference} onChange={(event) => setReference(event.target.value)} />
            </label>
          </div>

          <div className="flex flex-wrap items-center gap-2 text-xs">
            {party ? (
              <>
                {partyRecord?.gstin ? (
                  <span className="rounded-full bg-muted px-2.5 py-1 font-mono">GSTIN {partyRecord.gstin}</span>
                ) : partyRecord ? (
                  <span className="rounded-full bg-warning-soft px-2.5 py-1 text-warning">Unregistered / no GSTIN</span>
                ) : null}
                <button
                  type="button"
                  title="Click to override supply type"
                  onClick={() => setOverride(supply === "inter" ? "intra" : "inter")}
                  className="rounded-full border px-2.5 py-1 hover:bg-accent"
                >
                  {inter ? "Inter-state · IGST" : "Intra-state · CGST + SGST"} · POS {formatPlaceOfSupply(placeOfSupply)}
                  {effectiveOverride ? " (overridden)" : ""}
                </button>
              </>
            ) : (
              <span className="text-muted-foreground">
                Select a party — supply type (intra/inter) and CGST/SGST vs IGST are derived from its state code.
              </span>
            )}
          </div>

          <div
            className="overflow-x-auto rounded-lg border bg-card"
            data-invoice-grid=""
            onFocus={(event) => revealFocusedCell(event.currentTarget, event.target)}
          >
            <div role="table" aria-label="Invoice lines" className="text-sm" style={{ minWidth: "min-content" }}>
              <div role="row" className="grid bg-table-header text-xs text-muted-foreground" style={{ gridTemplateColumns: gridColumns(supply) }}>
                {gridHeadings(supply).map((head, i) => (
                  <div
                    role="columnheader"
                    key={i}
                    className={cn("whitespace-nowrap px-1 py-1.5 font-medium", FIGURE_HEADINGS.has(head) ? "text-right" : "text-left")}
                  >
                    {head}
                  </div>
                ))}
              </div>
              <div role="rowgroup">
                {lines.map((line, index) => (
                  <InvoiceLineRow
                    key={line.id}
                    ref={rowRef(line.id)}
                    line={line}
                    n={index + 1}
                    tax={taxes[index]}
                    kind={supply}
                    removable={lines.length > 1}
                    centres={centres}
                    actions={actions}
                  />
                ))}
              </div>
              <div role="row" className="grid border-t font-semibold" style={{ gridTemplateColumns: gridColumns(supply) }}>
                <div role="cell" />
                <div role="cell" className="col-span-4 px-1 py-1.5">
                  Total
                </div>
                {/* The total spreads left over the empty rate and discount columns: a crore needs the room. */}
                <div role="cell" className="col-span-3 px-1 py-1.5" data-total="taxable">
                  <FitFigure className="tnum text-right font-mono text-xs" minSize={10}>
                    {formatAmount(totals.taxable)}
                  </FitFigure>
                </div>
                <div role="cell" />
                <div role="cell" />
                {(inter ? [totals.igst] : [totals.cgst, totals.sgst]).map((amount, i) => (
                  <div role="cell" key={i} className="px-1 py-1.5">
                    <FitFigure className="tnum text-right font-mono text-xs" minSize={10}>
                      {formatAmount(amount)}
                    </FitFigure>
                  </div>
                ))}
                <div role="cell" />
              </div>
            </div>
          </div>

          <ForeignCurrencyPanel key={`fx:${companyId ?? ""}`} date={date} onChange={setForex} initial={seed.current.forex} />
          <InvoiceTdsPanel
            key={panelKey}
            baseType={kind}
            taxableTotal={totals.taxable}
            party={tdsParty}
            initial={seed.current.tds}
            onChange={setTds}
            baseGeneration={baseGeneration}
          />

          <div className="grid grid-cols-[1fr_22rem] gap-4">
            <div>
              <label htmlFor="invoice-narration" className="mb-1 block text-sm text-muted-foreground">
                Narration:
              </label>
              <Textarea
                id="invoice-narration"
                rows={3}
                placeholder="Being goods sold…"
                value={narration}
                onChange={(event) => setNarration(event.target.value)}
              />
            </div>
            <dl className="tnum rounded-lg border bg-card p-3 text-sm" aria-label="Invoice summary">
              <SummaryRow label="Taxable value" value={formatAmount(totals.taxable)} />
              {inter ? (
                <SummaryRow label="IGST" value={formatAmount(totals.igst)} />
              ) : (
                <>
                  <SummaryRow label="CGST" value={formatAmount(totals.cgst)} />
                  <SummaryRow label="SGST" value={formatAmount(totals.sgst)} />
                </>
              )}
              {toPaise(totals.cess) > 0 ? <SummaryRow label="Cess" value={formatAmount(totals.cess)} /> : null}
              <div className="flex items-center justify-between py-0.5">
                <dt>
                  <label className="flex cursor-pointer items-center gap-2">
                    <Checkbox checked={roundOff} onCheckedChange={setRoundOff} />
                    Round off
                  </label>
                </dt>
                <dd className="font-mono" data-summary="Round off">
                  {totals.roundOff === "0.00" ? "—" : formatAmount(totals.roundOff)}
                </dd>
              </div>
              <div className="mt-1 flex items-center justify-between border-t pt-1.5 font-semibold">
                <dt>Invoice total{currency ? ` (${currency.code})` : ""}</dt>
                <dd className="font-mono" data-summary="Invoice total">
                  {currency?.symbol ? `${currency.symbol} ` : ""}
                  {formatAmount(totals.grand)}
                </dd>
              </div>
              {currency && forex.block?.rate ? (
                <SummaryRow
                  label={`In base ₹ @ ${fixedDecimal(forex.block.rate, 4)}`}
                  value={`₹ ${formatAmount(inRupees(totals.grand, forex.block.rate))}`}
                />
              ) : null}
            </dl>
          </div>

          <FormError error={error} />

          {banner && !editing ? (
            <div role="status" className="flex items-center justify-between rounded-lg border border-credit/40 bg-credit-soft px-3 py-2 text-sm">
              <span>Invoice {banner.number ?? ""} saved.</span>
              <Button size="sm" variant="secondary" onClick={() => navigate(`/app/vouchers/${banner.id}/print`)}>
                Print invoice <Kbd>Ctrl+P</Kbd>
              </Button>
            </div>
          ) : null}

          <SaveBar
            label={editing ? "Update invoice" : "Save invoice"}
            saving={saving}
            allowed={allowed}
            refusal={permissionText}
            onSave={() => void save()}
            onCancel={() => void leave()}
          />
        </SaveHold>
      )}

      {centres.length > 0 && chosen ? (
        <CostCentreAllocationDialog
          open
          onOpenChange={(open) => {
            if (!open) setAllocLine(null);
          }}
          entryAmount={fixedDecimal(chosen.taxable, 2) ?? "0.00"}
          centres={centres}
          value={{ costCentreId: chosen.costCentreId, costAllocations: chosen.costAllocations }}
          onApply={(assignment) =>
            actions.edit(chosen.id, {
              costCentreId: assignment.costCentreId ?? null,
              costAllocations: assignment.costAllocations ?? null,
            })
          }
        />
      ) : null}

      <FunctionKeyBar keys={barKeys} rightKeys={rightKeys} />
    </div>
  );
}

function SummaryRow({ label, value }: { label: string; value: string }) {
  return (
    <div className={cn("flex items-center justify-between py-0.5")}>
      <dt className="text-muted-foreground">{label}</dt>
      <dd className="font-mono" data-summary={label}>
        {value}
      </dd>
    </div>
  );
}
