// The voucher entry screen's rules: the kinds on its function keys, the first
// row of a fresh voucher, the checks before saving, the body and its label.
import type { VoucherType } from "@/api";
import { compareAmounts, formatAmount, isZeroAmount, sumAmounts, type DrCr, type IsoDate } from "@/ui";
import { sumAllocations, type CostAllocation, type CostCentreAssignment } from "./allocation";
import { newEntryRow, type EntryRow } from "./entries";
import type { WithholdingBlock } from "./withholding";

export const VOUCHER_TYPE_KEYS = [
  { key: "F4", label: "Contra", baseType: "contra" },
  { key: "F5", label: "Payment", baseType: "payment" },
  { key: "F6", label: "Receipt", baseType: "receipt" },
  { key: "F7", label: "Journal", baseType: "journal" },
  { key: "F8", label: "Sales", baseType: "sales" },
  { key: "F9", label: "Purchase", baseType: "purchase" },
] as const;

export const FIRST_ROW_SIDE: Record<string, DrCr> = {
  payment: "dr",
  receipt: "cr",
  contra: "dr",
  journal: "dr",
  sales: "dr",
  purchase: "cr",
};

export function firstRowSide(baseType: string): DrCr {
  return Object.prototype.hasOwnProperty.call(FIRST_ROW_SIDE, baseType) ? FIRST_ROW_SIDE[baseType] : "dr";
}

export function initialEntries(baseType: string): EntryRow[] {
  return [newEntryRow(firstRowSide(baseType))];
}

/** The screen's voucher type: the system type of the kind, else the first of the kind, else none. */
export function voucherTypeFor(types: ReadonlyArray<VoucherType> | undefined, kind: string): VoucherType | null {
  if (!types) return null;
  return types.find((t) => t.baseType === kind && t.isSystem) ?? types.find((t) => t.baseType === kind) ?? null;
}

export function screenLabel(kind: string, type: VoucherType | null): string {
  const bar = VOUCHER_TYPE_KEYS.find((entry) => entry.baseType === kind);
  if (bar) return bar.label;
  return type?.name ?? "Voucher";
}

export function isManualNumbering(type: VoucherType | null): boolean {
  return type?.numbering?.method === "manual";
}

/** The rows that take part in a save: those with a ledger or an amount. */
export function usedRows(rows: ReadonlyArray<EntryRow>): EntryRow[] {
  return rows.filter((row) => row.ledger !== null || row.amount !== "");
}

export const SAVE_TEXTS = {
  noPermission: "You don't have permission to create vouchers.",
  noVoucherType: "The voucher type is not loaded yet.",
  selectLedger: "Select a ledger",
  enterAmount: "Enter an amount",
  tooFewRows: "A voucher needs at least two entries — one debit, one credit.",
  rejected: "The server rejected this voucher.",
  queued: "Saved locally — will sync when you reconnect.",
} as const;

export interface VoucherDraft {
  rows: ReadonlyArray<EntryRow>;
  allocations: ReadonlyMap<string, CostCentreAssignment>;
}

export type VoucherCheck =
  | { ok: true; used: EntryRow[]; drTotal: string }
  | { ok: false; rowErrors: Record<string, string>; formError: string | null };

/** The checks of a save after the permission and the voucher type, in their order. */
export function checkVoucher(
  { rows, allocations }: VoucherDraft,
  texts: Record<"selectLedger" | "enterAmount" | "tooFewRows", string> = SAVE_TEXTS,
): VoucherCheck {
  const used = usedRows(rows);
  const rowErrors: Record<string, string> = {};
  for (const row of used) {
    if (!row.ledger) rowErrors[row.id] = texts.selectLedger;
    else if (isZeroAmount(row.amount)) rowErrors[row.id] = texts.enterAmount;
  }
  if (Object.keys(rowErrors).length > 0) return { ok: false, rowErrors, formError: null };
  if (used.length < 2) return { ok: false, rowErrors, formError: texts.tooFewRows };
  const dr = sumAmounts(used.filter((r) => r.drCr === "dr").map((r) => r.amount));
  const cr = sumAmounts(used.filter((r) => r.drCr === "cr").map((r) => r.amount));
  if (compareAmounts(dr, cr) !== 0) {
    return {
      ok: false,
      rowErrors,
      formError: `Debit total must equal credit total (Dr ${formatAmount(dr)} vs Cr ${formatAmount(cr)}).`,
    };
  }
  for (const row of used) {
    const split = allocations.get(row.id)?.costAllocations;
    if (!split || split.length === 0) continue;
    const sum = sumAllocations(split);
    if (compareAmounts(sum, row.amount) !== 0) {
      return {
        ok: false,
        rowErrors,
        formError:
          `Cost-centre split for ${row.ledger?.name ?? ""} (${formatAmount(sum)}) must add up to the entry amount ` +
          `(${formatAmount(row.amount)}).`,
      };
    }
  }
  return { ok: true, used, drTotal: dr };
}

export interface VoucherEntry {
  ledgerId: string;
  amount: string;
  drCr: DrCr;
  narration: null;
  costCentreId: string | null;
  costAllocations: CostAllocation[] | null;
}

export interface AccountingVoucherBody {
  voucherTypeId: string;
  date: IsoDate;
  number: string | null;
  narration: string | null;
  partyLedgerId: null;
  reference: string | null;
  status: "active";
  entries: VoucherEntry[];
  tds?: WithholdingBlock;
}

export interface BodyInput {
  type: VoucherType;
  date: IsoDate;
  number: string;
  narration: string;
  reference: string;
  used: ReadonlyArray<EntryRow>;
  allocations: ReadonlyMap<string, CostCentreAssignment>;
  withholding: WithholdingBlock | null;
}

export function buildVoucherBody(input: BodyInput): AccountingVoucherBody {
  const body: AccountingVoucherBody = {
    voucherTypeId: input.type.id,
    date: input.date,
    number: isManualNumbering(input.type) && input.number !== "" ? input.number : null,
    narration: input.narration === "" ? null : input.narration,
    partyLedgerId: null,
    reference: input.reference === "" ? null : input.reference,
    status: "active",
    entries: input.used.map((row) => {
      const assignment = input.allocations.get(row.id);
      const split = assignment?.costAllocations;
      return {
        ledgerId: row.ledger?.id ?? "",
        amount: row.amount,
        drCr: row.drCr,
        narration: null,
        costCentreId: assignment?.costCentreId ?? null,
        costAllocations: split && split.length > 0 ? split.map((part) => ({ ...part })) : null,
      };
    }),
  };
  if (input.withholding) body.tds = { ...input.withholding };
  return body;
}

/** The outbox label: "<screen label> · ₹<Dr total>". */
export function outboxLabel(label: string, drTotal: string): string {
  return `${label} · ₹${formatAmount(drTotal)}`;
}

// ---- The screen's state ---------------------------------------------------------------------------------

/** The question asked before a voucher with entered data is thrown away. */
export const DISCARD_VOUCHER_QUESTION = "Discard this unsaved voucher?";

/** Everything the voucher entry screen holds, changed only through `voucherFormReducer`. */
export interface VoucherFormState {
  kind: string;
  date: IsoDate | "";
  number: string;
  reference: string;
  narration: string;
  rows: EntryRow[];
  allocations: ReadonlyMap<string, CostCentreAssignment>;
  withholding: WithholdingBlock | null;
  rowErrors: Record<string, string>;
  formError: string | null;
  /** The draft being saved, by its generation; null while no save runs. */
  saving: number | null;
  /** Grows with every reset: a save's outcome acts only on the draft of its generation. */
  generation: number;
  /**
   * The outbox id of the draft's first save, kept until a save of it is confirmed: saving the
   * draft again after an outcome that was not (a lost or unreadable answer) reuses it, so the
   * server can answer the first attempt instead of storing a second voucher.
   */
  clientId: string | null;
}

export type VoucherFormAction =
  | { type: "reset"; kind: string }
  | { type: "field"; field: "date" | "number" | "reference" | "narration"; value: string }
  | { type: "rows"; rows: EntryRow[] }
  | { type: "allocation"; rowId: string; assignment: CostCentreAssignment }
  | { type: "withholding"; block: WithholdingBlock | null }
  | { type: "refused"; rowErrors?: Record<string, string>; formError: string | null }
  | { type: "saving"; generation: number; clientId?: string }
  | { type: "saved"; generation: number }
  | { type: "save-failed"; generation: number; formError: string };

export function initialVoucherForm(kind: string, date: IsoDate | ""): VoucherFormState {
  return {
    kind,
    date,
    number: "",
    reference: "",
    narration: "",
    rows: initialEntries(kind),
    allocations: new Map(),
    withholding: null,
    rowErrors: {},
    formError: null,
    saving: null,
    generation: 0,
    clientId: null,
  };
}

/** A fresh draft of the kind; the date is kept, so consecutive vouchers keep the date last chosen. */
function resetDraft(state: VoucherFormState, kind: string): VoucherFormState {
  return { ...initialVoucherForm(kind, state.date), generation: state.generation + 1 };
}

export function voucherFormReducer(state: VoucherFormState, action: VoucherFormAction): VoucherFormState {
  switch (action.type) {
    case "reset":
      return resetDraft(state, action.kind);
    case "saving":
      return action.generation === state.generation
        ? { ...state, saving: action.generation, formError: null, clientId: action.clientId ?? state.clientId }
        : state;
    case "saved":
      // A late answer for a draft that is gone (the kind or company changed meanwhile) resets nothing.
      return action.generation === state.generation ? resetDraft(state, state.kind) : state;
    case "save-failed":
      return action.generation === state.generation ? { ...state, saving: null, formError: action.formError } : state;
    case "refused":
      return { ...state, rowErrors: action.rowErrors ?? state.rowErrors, formError: action.formError };
    default:
      break;
  }
  // The draft is read-only while its save runs.
  if (state.saving !== null) return state;
  switch (action.type) {
    case "field":
      return state[action.field] === action.value ? state : { ...state, [action.field]: action.value };
    case "rows":
      // A list that shares no row with the draft was made from a draft since reset
      // (an amount box committing as the old rows go): it must not bring them back.
      if (state.rows === action.rows || !action.rows.some((row) => state.rows.some((mine) => mine.id === row.id))) return state;
      return { ...state, rows: action.rows };
    case "allocation":
      return { ...state, allocations: new Map(state.allocations).set(action.rowId, action.assignment) };
    case "withholding":
      return { ...state, withholding: action.block };
  }
}

/** Whether anything has been entered that a reset would throw away. */
export function hasEnteredData(state: VoucherFormState): boolean {
  return (
    usedRows(state.rows).length > 0 ||
    state.narration !== "" ||
    state.number !== "" ||
    state.reference !== "" ||
    state.withholding !== null
  );
}
