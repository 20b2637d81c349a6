import { memo, useCallback, useMemo, useState, type KeyboardEvent } from "react";
import { keepPreviousData, useQuery } from "@tanstack/react-query";
import { useNavigate } from "react-router-dom";
import { Filter, Pencil, Plus, Printer, ReceiptText, Search, X } from "lucide-react";
import { invoiceRegisterKeys, useAuth, useCan, vouchersApi, type InvoiceRegisterFilters, type PageMeta, type QueryParams } from "@/api";
import {
  AmountCell,
  BADGE_TONES,
  Badge,
  Button,
  DateInput,
  FunctionKeyBar,
  Kbd,
  LoadError,
  Select,
  cn,
  financialYearStart,
  formatDate,
  todayIso,
  type FunctionKeyItem, useScreenFocus } from "@/ui";
import { LedgerCombobox, type LedgerRef } from "@/vouchers";
import {
  DOC_TYPE_FILTERS,
  REGISTER_PAGE_SIZE,
  REGISTER_TEXTS,
  einvoiceStatusCell,
  invoiceRegisterFigures,
  pagerText,
  type RegisterFigures,
  type RegisterVoucher,
} from "./invoiceRegister";

const NEW_INVOICE = "/app/invoices?type=sales";
const COLS = "grid-cols-[96px_128px_minmax(160px,1fr)_120px_112px_120px_104px_64px]";
const HEAD = "text-[11px] font-medium uppercase tracking-wide text-muted-foreground";

const BAR_FILTERS = [
  { key: "F8", label: "Sales", type: "sales" },
  { key: "F9", label: "Purchase", type: "purchase" },
  { key: "F6", label: "Credit Note", type: "credit_note" },
  { key: "F7", label: "Debit Note", type: "debit_note" },
] as const;

export function registerQuery(filters: InvoiceRegisterFilters): QueryParams {
  return {
    isGst: true,
    baseType: filters.type === "all" ? undefined : filters.type,
    q: filters.q === "" ? undefined : filters.q,
    from: filters.from,
    to: filters.to,
    partyLedgerId: filters.partyId ?? undefined,
    include: "entries",
    page: filters.page,
    limit: REGISTER_PAGE_SIZE,
    sort: "-date",
  };
}

/** "/app/invoices/register": the company's GST documents of a period, 50 to a page. */
export function InvoiceRegister() {
  const navigate = useNavigate();
  const { companyId } = useAuth();
  const canCreate = useCan("vouchers:create");
  const canEdit = useCan("vouchers:edit");
  const [filters, setFilters] = useState<Omit<InvoiceRegisterFilters, "partyId">>(() => ({
    q: "",
    type: "sales",
    from: financialYearStart(),
    to: todayIso(),
    page: 1,
  }));
  const [party, setParty] = useState<LedgerRef | null>(null);

  // Another company's party and page mean nothing here.
  const [shownCompany, setShownCompany] = useState(companyId);
  if (shownCompany !== companyId) {
    setShownCompany(companyId);
    setParty(null);
    setFilters((f) => ({ ...f, page: 1 }));
  }

  const keyFilters: InvoiceRegisterFilters = useMemo(() => ({ ...filters, partyId: party?.id ?? null }), [filters, party]);
  const query = useQuery({
    queryKey: invoiceRegisterKeys.list(companyId, keyFilters),
    queryFn: () => vouchersApi.list<RegisterVoucher>(registerQuery(keyFilters)),
    enabled: Boolean(companyId),
    placeholderData: keepPreviousData,
  });
  useScreenFocus({ ready: !query.isPending || !companyId });
  const set = useCallback((patch: Partial<Omit<InvoiceRegisterFilters, "partyId" | "page">>) => setFilters((f) => ({ ...f, ...patch, page: 1 })), []);
  const setPage = useCallback((page: number) => setFilters((f) => ({ ...f, page })), []);
  const chooseParty = (next: LedgerRef | null) => {
    setParty(next);
    setFilters((f) => ({ ...f, page: 1 }));
  };

  const rows = query.data?.data;
  const meta = query.data?.meta;

  const open = useCallback((id: string, suffix = "") => navigate(`/app/vouchers/${encodeURIComponent(id)}${suffix}`), [navigate]);

  const barKeys: FunctionKeyItem[] = BAR_FILTERS.map((f) => ({
    key: f.key,
    label: f.label,
    active: filters.type === f.type,
    onTrigger: () => set({ type: f.type }),
  }));
  const rightKeys = useMemo<FunctionKeyItem[]>(() => [{ key: "F12", label: "Configure", disabled: true }], []);

  let body;
  if (query.isError) {
    body = <LoadError error={query.error} what="the invoice register" onRetry={() => void query.refetch()} onBack={() => navigate("/app")} />;
  } else if (!rows) {
    body = <div className="rounded-lg border bg-card p-6 text-center text-sm text-muted-foreground">{REGISTER_TEXTS.loading}</div>;
  } else if (rows.length === 0) {
    body = (
      <div className="flex flex-col items-center gap-2 rounded-lg border bg-card p-8 text-sm text-muted-foreground">
        <ReceiptText className="h-6 w-6" />
        {REGISTER_TEXTS.empty}
        {canCreate ? (
          <Button size="sm" onClick={() => navigate(NEW_INVOICE)}>
            Create invoice <Kbd className="bg-primary-foreground/20 text-primary-foreground">F8</Kbd>
          </Button>
        ) : null}
      </div>
    );
  } else {
    body = <RegisterTable rows={rows} meta={meta} canEdit={canEdit} resetKey={keyFilters} onOpen={open} onPage={setPage} />;
  }

  return (
    <div className="pb-14">
      <div className="mb-3 flex items-center gap-2">
        <h1 className="flex items-center gap-2 text-lg font-semibold">
          <ReceiptText className="h-5 w-5 text-primary" />
          Invoice Register
        </h1>
        {canCreate ? (
          <Button size="sm" className="ml-auto" onClick={() => navigate(NEW_INVOICE)}>
            <Plus className="h-4 w-4" /> New invoice
          </Button>
        ) : null}
      </div>
      <div className="mb-3 flex flex-wrap items-center gap-2">
        <label className="relative flex items-center">
          <Search className="pointer-events-none absolute left-2 h-3.5 w-3.5 text-muted-foreground" />
          <input
            type="text"
            aria-label="Search invoices"
            placeholder="Search number, narration…"
            value={filters.q}
            onChange={(event) => set({ q: event.target.value })}
            className="h-8 w-56 rounded-md border border-input bg-background pl-7 pr-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          />
        </label>
        <span className="flex items-center gap-1">
          <Filter className="h-3.5 w-3.5 text-muted-foreground" />
          <Select aria-label="Document type filter" value={filters.type} onValueChange={(type) => set({ type })} className="h-8 w-36">
            {DOC_TYPE_FILTERS.map((f) => (
              <option key={f.value} value={f.value}>
                {f.label}
              </option>
            ))}
          </Select>
        </span>
        <span className="flex items-center gap-1.5 text-sm">
          <DateInput aria-label="From date" className="h-8 w-32" value={filters.from} onChange={(from) => from && set({ from })} />
          <span className="text-muted-foreground">→</span>
          <DateInput aria-label="To date" className="h-8 w-32" value={filters.to} onChange={(to) => to && set({ to })} />
        </span>
        <span className="flex items-center gap-1">
          <LedgerCombobox
            className="w-56"
            value={party}
            placeholder="Filter by party (all)"
            onSelect={(ledger) => chooseParty({ id: ledger.id, name: ledger.name })}
          />
          {party ? (
            <Button variant="ghost" size="icon" aria-label="Clear party filter" title="Clear party filter" onClick={() => chooseParty(null)}>
              <X className="h-4 w-4" />
            </Button>
          ) : null}
        </span>
      </div>
      {body}
      <p className="mt-2 text-right text-xs text-muted-foreground">
        ↑↓ to move · <Kbd>Enter</Kbd> opens a voucher · row actions to edit / print
      </p>
      <FunctionKeyBar keys={barKeys} rightKeys={rightKeys} />
    </div>
  );
}

interface RegisterTableProps {
  rows: RegisterVoucher[];
  meta: PageMeta | undefined;
  canEdit: boolean;
  /** What is listed: the highlight goes back to the first row whenever it changes. */
  resetKey: InvoiceRegisterFilters;
  onOpen: (id: string, suffix?: string) => void;
  onPage: (page: number) => void;
}

/** The rows, the highlight and the pager; a highlight move redraws this table's two rows and nothing around it. */
const RegisterTable = memo(function RegisterTable({ rows, meta, canEdit, resetKey, onOpen, onPage }: RegisterTableProps) {
  const [focus, setFocus] = useState({ index: 0, of: resetKey });
  const focused = focus.of === resetKey ? focus.index : 0;
  const figures = useMemo(() => rows.map((row) => invoiceRegisterFigures(row)), [rows]);
  const count = rows.length;

  const onTableKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === "ArrowDown") {
      event.preventDefault();
      setFocus({ index: Math.min(focused + 1, Math.max(0, count - 1)), of: resetKey });
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setFocus({ index: Math.max(0, focused - 1), of: resetKey });
    } else if (event.key === "Enter" && rows[focused]) {
      event.preventDefault();
      onOpen(rows[focused].id);
    }
  };

  return (
    <div className="overflow-x-auto rounded-lg border bg-card">
      <div
        role="grid"
        aria-label="Invoice register"
        tabIndex={0}
        data-first-key=""
        onKeyDown={onTableKey}
        className="min-w-[920px] text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
      >
        <div role="row" className={cn("grid h-8 items-center border-b bg-muted/40 px-3", COLS)}>
          <span className={HEAD}>Date</span>
          <span className={HEAD}>Number</span>
          <span className={HEAD}>Party</span>
          <span className={cn(HEAD, "text-right")}>Taxable</span>
          <span className={cn(HEAD, "text-right")}>Tax</span>
          <span className={cn(HEAD, "text-right")}>Total</span>
          <span className={cn(HEAD, "pl-2")}>e-Invoice</span>
          <span className={HEAD}>Actions</span>
        </div>
        {rows.map((row, index) => (
          // Keyed by place: a new page reuses the drawn rows (they hold no state) instead of building 50 anew.
          <RegisterRow key={index} row={row} figures={figures[index]} focused={index === focused} canEdit={canEdit} onOpen={onOpen} />
        ))}
      </div>
      {meta ? (
        <div className="flex items-center justify-end gap-2 border-t px-3 py-1.5 text-xs text-muted-foreground">
          <span>{pagerText(meta)}</span>
          <Button size="inline" variant="secondary" aria-label="Previous page" disabled={meta.page <= 1} onClick={() => onPage(meta.page - 1)}>
            ‹
          </Button>
          <Button size="inline" variant="secondary" aria-label="Next page" disabled={meta.page >= meta.totalPages} onClick={() => onPage(meta.page + 1)}>
            ›
          </Button>
        </div>
      ) : null}
    </div>
  );
});

interface RegisterRowProps {
  row: RegisterVoucher;
  figures: RegisterFigures;
  focused: boolean;
  canEdit: boolean;
  onOpen: (id: string, suffix?: string) => void;
}

/** One row; redrawn only when its voucher or its highlight changes. */
const RegisterRow = memo(function RegisterRow({ row, figures, focused, canEdit, onOpen }: RegisterRowProps) {
  const cell = einvoiceStatusCell(row);
  return (
    <div
      role="row"
      aria-selected={focused}
      onClick={() => onOpen(row.id)}
      className={cn("grid h-9 cursor-pointer items-center px-3 even:bg-muted/30 hover:bg-accent/60", COLS, focused && "row-focus")}
    >
      <span className="font-mono text-xs">{formatDate(row.date)}</span>
      <span className="truncate font-mono text-xs">{row.number}</span>
      <span className="truncate">
        {figures.party} <span className="ml-1 text-xs text-muted-foreground">{row.voucherTypeName}</span>
      </span>
      <AmountCell value={figures.taxable} />
      <AmountCell value={figures.tax} />
      <AmountCell value={row.amount} />
      <span className="pl-2">
        {cell.tone === "muted" ? (
          <span className="text-muted-foreground">—</span>
        ) : (
          <Badge className={BADGE_TONES[cell.tone]}>{cell.text}</Badge>
        )}
      </span>
      <span className="flex gap-1">
        {canEdit ? (
          <button
            type="button"
            tabIndex={-1}
            aria-label={`Edit ${row.number}`}
            title="Edit"
            onClick={(event) => {
              event.stopPropagation();
              onOpen(row.id, "/edit");
            }}
            className="rounded p-0.5 hover:bg-accent"
          >
            <Pencil className="h-3.5 w-3.5" />
          </button>
        ) : null}
        <button
          type="button"
          tabIndex={-1}
          aria-label={`Print ${row.number}`}
          title="Print / PDF"
          onClick={(event) => {
            event.stopPropagation();
            onOpen(row.id, "/print");
          }}
          className="rounded p-0.5 hover:bg-accent"
        >
          <Printer className="h-3.5 w-3.5" />
        </button>
      </span>
    </div>
  );
});
