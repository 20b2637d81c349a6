// Helpers shared by the route handlers: body checks, uniqueness, and the
// answer shapes of records that several routes return.

import { currentBalances, groupByName, voucherAmount } from "../books";
import { ApiFail } from "../http";
import type { Ctx } from "../context";
import type { CompanyBook, LedgerRec, TreeNodeRec, VoucherRec } from "../state";
import { isPlainObject, paiseText, sided, todayIso } from "../util";

export function bodyObject(ctx: Ctx): Record<string, unknown> {
  if (ctx.body === undefined) throw new ApiFail(400, "BAD_REQUEST", "A JSON body is required");
  if (!isPlainObject(ctx.body)) throw new ApiFail(400, "BAD_REQUEST", "The body must be a JSON object");
  return ctx.body;
}

export function invalid(field: string, message: string): ApiFail {
  return new ApiFail(422, "VALIDATION_ERROR", message, { field });
}

/** A required non-blank text member, trimmed. */
export function reqText(body: Record<string, unknown>, field: string, max = 200): string {
  const v = body[field];
  if (typeof v !== "string" || v.trim() === "") throw invalid(field, `${field} is required`);
  if (v.length > max) throw invalid(field, `${field} is too long`);
  return v.trim();
}

/** An optional text member: null when absent, null or blank. */
export function optText(body: Record<string, unknown>, field: string, max = 2000): string | null {
  const v = body[field];
  if (v === undefined || v === null) return null;
  if (typeof v !== "string") throw invalid(field, `${field} must be text`);
  if (v.length > max) throw invalid(field, `${field} is too long`);
  return v.trim() === "" ? null : v.trim();
}

export function optBool(body: Record<string, unknown>, field: string, dflt: boolean): boolean {
  const v = body[field];
  if (v === undefined || v === null) return dflt;
  if (typeof v !== "boolean") throw invalid(field, `${field} must be true or false`);
  return v;
}

export function has(body: Record<string, unknown>, field: string): boolean {
  return Object.prototype.hasOwnProperty.call(body, field) && body[field] !== undefined;
}

export function conflict(message: string): ApiFail {
  return new ApiFail(409, "CONFLICT", message);
}

export function inUse(message: string): ApiFail {
  return new ApiFail(409, "IN_USE", message);
}

export function ensureUnique<T>(items: Iterable<T>, key: (t: T) => string, value: string, exceptId: string | null, id: (t: T) => string, what: string): void {
  const v = value.toLowerCase();
  for (const it of items) {
    if (id(it) !== exceptId && key(it).toLowerCase() === v) throw conflict(`${what} "${value}" already exists`);
  }
}

export function getOr404<T>(map: Map<string, T>, id: string, what: string): T {
  const v = map.get(id);
  if (!v) throw new ApiFail(404, "NOT_FOUND", `${what} not found`);
  return v;
}

// ---- trees ----------------------------------------------------------------------------------

export function buildTree<T extends { id: string; parentId: string | null }, V>(items: T[], view: (t: T) => V): (V & { children: unknown[] })[] {
  const byParent = new Map<string | null, T[]>();
  for (const it of items) {
    const p = it.parentId && items.some((x) => x.id === it.parentId) ? it.parentId : null;
    const list = byParent.get(p) ?? [];
    list.push(it);
    byParent.set(p, list);
  }
  const make = (parent: string | null): (V & { children: unknown[] })[] =>
    (byParent.get(parent) ?? []).map((it) => ({ ...view(it), children: make(it.id) }));
  return make(null);
}

export function treeNodeView(n: TreeNodeRec) {
  return { id: n.id, name: n.name, parentId: n.parentId, isSystem: n.isSystem, createdAt: n.createdAt };
}

// ---- ledgers and vouchers ---------------------------------------------------------------------

export function ledgerView(book: CompanyBook, l: LedgerRec, balance?: number) {
  const g = book.groups.get(l.groupId);
  const out: Record<string, unknown> = {
    id: l.id,
    name: l.name,
    groupId: l.groupId,
    groupName: g?.name ?? null,
    openingBalance: l.openingBalance,
    openingDrCr: l.openingDrCr,
    gstin: l.gstin,
    pan: l.pan,
    address: l.address,
    email: l.email,
    phone: l.phone,
    creditDays: l.creditDays,
    createdAt: l.createdAt,
  };
  if (balance !== undefined) {
    const s = sided(balance);
    out.closingBalance = s.amount;
    out.closingDrCr = s.drCr;
  }
  return out;
}

/** Balances of the ledger list: income and expense ledgers hold the current year's figures only. */
export function allClosing(book: CompanyBook): Map<string, number> {
  return currentBalances(book, todayIso());
}

export function voucherView(book: CompanyBook, v: VoucherRec, withEntries = true) {
  const type = book.voucherTypes.get(v.voucherTypeId);
  const party = v.partyLedgerId ? book.ledgers.get(v.partyLedgerId) : undefined;
  const amount = voucherAmount(book, v);
  const out: Record<string, unknown> = {
    id: v.id,
    number: v.number,
    date: v.date,
    status: v.status,
    voucherTypeId: v.voucherTypeId,
    voucherTypeName: type?.name ?? null,
    baseType: type?.baseType ?? null,
    isGst: v.isGst,
    reference: v.reference,
    narration: v.narration,
    amount: paiseText(amount),
    roundOff: paiseText(v.roundOffPaise),
    partyLedgerId: v.partyLedgerId,
    partyLedgerName: party?.name ?? null,
    supplyType: v.supplyType,
    placeOfSupplyStateCode: v.placeOfSupplyStateCode,
    fcAmount: v.fc?.fcAmount ?? null,
    currencyCode: v.fc?.currencyCode ?? null,
    exchangeRate: v.fc?.rate ?? null,
    irn: v.einvoice?.irn ?? null,
    ackNo: v.einvoice?.ackNo ?? null,
    ackDate: v.einvoice?.ackDate ?? null,
    signedQr: v.einvoice?.signedQr ?? null,
    einvoiceStatus: v.einvoice?.status ?? null,
    ewbNo: v.eway?.ewbNo ?? null,
    ewbDate: v.eway?.ewbDate ?? null,
    ewbValidUpto: v.eway?.ewbValidUpto ?? null,
    ewbStatus: v.eway?.status ?? null,
    clientId: v.clientId,
    createdAt: v.createdAt,
    updatedAt: v.updatedAt,
    gstInvoice: v.gst
      ? {
          lines: v.gst.lines,
          taxableTotal: paiseText(v.gst.taxableTotal),
          cgstTotal: paiseText(v.gst.cgstTotal),
          sgstTotal: paiseText(v.gst.sgstTotal),
          igstTotal: paiseText(v.gst.igstTotal),
          cessTotal: paiseText(v.gst.cessTotal),
          roundOff: v.gst.roundOff,
        }
      : null,
    tds: v.tds,
  };
  if (withEntries) {
    out.entries = v.entries.map((e) => ({
      id: e.id,
      ledgerId: e.ledgerId,
      ledgerName: book.ledgers.get(e.ledgerId)?.name ?? null,
      drCr: e.drCr,
      amount: paiseText(e.paise),
      narration: e.narration,
      costCentreId: e.costCentreId,
      costAllocations: e.costAllocations,
    }));
  }
  return out;
}

export function ledgerUsed(book: CompanyBook, ledgerId: string): boolean {
  for (const v of book.vouchers.values()) {
    if (v.partyLedgerId === ledgerId) return true;
    if (v.entries.some((e) => e.ledgerId === ledgerId)) return true;
    if (v.gst?.lines.some((l) => l.ledgerId === ledgerId)) return true;
  }
  for (const b of book.budgets.values()) if (b.targetType === "ledger" && b.targetId === ledgerId) return true;
  return false;
}

export function defaultGroupId(book: CompanyBook, name: string): string | null {
  return groupByName(book, name)?.id ?? null;
}
