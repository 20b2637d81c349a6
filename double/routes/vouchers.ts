// Vouchers: list, create (idempotent by clientId), read, update, delete, the
// printable invoice, its PDF, and e-invoice and e-way bill data.

import { createHash } from "node:crypto";
import { buildVoucher, GST_BASE_TYPES, ledgerInGroup, newVoucherId, nextVoucherNumber } from "../books";
import { ApiFail, fileReply, paged, readPaging, reply } from "../http";
import { STATE_NAMES } from "../seed";
import type { CompanyCtx, Routes } from "../context";
import type { CompanyBook, VoucherRec } from "../state";
import { addDays, isIsoDate, isPlainObject, nowIso, paiseText } from "../util";
import { amountInWords } from "../words";
import { simplePdf } from "../pdf";
import { bodyObject, conflict, getOr404, invalid, voucherView } from "./common";

function matchesQuery(book: CompanyBook, v: VoucherRec, q: string): boolean {
  const t = q.trim().toLowerCase();
  if (!t) return true;
  const party = v.partyLedgerId ? book.ledgers.get(v.partyLedgerId)?.name ?? "" : "";
  return [v.number, v.narration ?? "", v.reference ?? "", party].some((s) => s.toLowerCase().includes(t));
}

export function filterVouchers(book: CompanyBook, q: URLSearchParams): VoucherRec[] {
  const from = q.get("from");
  const to = q.get("to");
  for (const [name, v] of [["from", from], ["to", to]] as const) {
    if (v && !isIsoDate(v)) throw invalid(name, `${name} must be a date in the form YYYY-MM-DD`);
  }
  const baseType = q.get("baseType");
  const typeId = q.get("voucherTypeId");
  const status = q.get("status");
  const party = q.get("partyLedgerId");
  const ledgerId = q.get("ledgerId");
  const isGst = q.get("isGst");
  const search = q.get("q") ?? "";
  const out: VoucherRec[] = [];
  for (const v of book.vouchers.values()) {
    if (from && v.date < from) continue;
    if (to && v.date > to) continue;
    const type = book.voucherTypes.get(v.voucherTypeId);
    if (baseType && baseType !== "all" && type?.baseType !== baseType) continue;
    if (typeId && v.voucherTypeId !== typeId) continue;
    if (status && status !== "all" && v.status !== status) continue;
    if (party && v.partyLedgerId !== party) continue;
    if (ledgerId && !v.entries.some((e) => e.ledgerId === ledgerId)) continue;
    if (isGst === "true" && !v.isGst) continue;
    if (isGst === "false" && v.isGst) continue;
    if (!matchesQuery(book, v, search)) continue;
    out.push(v);
  }
  return out;
}

function sortVouchers(rows: VoucherRec[], sort: string | null): VoucherRec[] {
  const s = sort ?? "-date";
  const desc = s.startsWith("-");
  const key = desc ? s.slice(1) : s;
  if (!["date", "number", "createdAt"].includes(key)) throw invalid("sort", 'sort must be "date", "number" or "createdAt", optionally with "-"');
  const val = (v: VoucherRec) => (key === "date" ? `${v.date}|${v.createdAt}` : key === "number" ? v.number : v.createdAt);
  rows.sort((a, b) => (val(a) < val(b) ? -1 : val(a) > val(b) ? 1 : 0));
  return desc ? rows.reverse() : rows;
}

function writeResult(book: CompanyBook, v: VoucherRec, warnings: string[]) {
  return {
    ...voucherView(book, v),
    tds: v.tds ? { ...v.tds, warnings } : { applied: false, warnings },
  };
}

function printable(book: CompanyBook, v: VoucherRec): boolean {
  const t = book.voucherTypes.get(v.voucherTypeId);
  return v.isGst && !!t && GST_BASE_TYPES.includes(t.baseType);
}

const DOC_TITLES: Record<string, string> = {
  sales: "Tax Invoice",
  purchase: "Purchase Invoice",
  credit_note: "Credit Note",
  debit_note: "Debit Note",
};

export function printData(book: CompanyBook, v: VoucherRec) {
  const c = book.company;
  const type = book.voucherTypes.get(v.voucherTypeId)!;
  const party = v.partyLedgerId ? book.ledgers.get(v.partyLedgerId) : undefined;
  const cashSale = !party || ledgerInGroup(book, party, "Cash-in-Hand") || party.name === "Walk-in Customer";
  const gst = v.gst!;
  const units = (itemId: string | null) => {
    if (!itemId) return null;
    const it = book.stockItems.get(itemId);
    return it?.unitId ? book.units.get(it.unitId)?.symbol ?? null : null;
  };
  const hsn = new Map<string, { hsnSac: string | null; taxable: number; cgst: number; sgst: number; igst: number }>();
  for (const l of gst.lines) {
    const k = l.hsnSac ?? "";
    const h = hsn.get(k) ?? { hsnSac: l.hsnSac, taxable: 0, cgst: 0, sgst: 0, igst: 0 };
    h.taxable += Math.round(Number(l.taxableValue) * 100);
    h.cgst += Math.round(Number(l.cgst) * 100);
    h.sgst += Math.round(Number(l.sgst) * 100);
    h.igst += Math.round(Number(l.igst) * 100);
    hsn.set(k, h);
  }
  const grand = gst.taxableTotal + gst.cgstTotal + gst.sgstTotal + gst.igstTotal + gst.cessTotal + v.roundOffPaise;
  const pos = v.placeOfSupplyStateCode;
  return {
    company: {
      name: c.name,
      address: c.address,
      gstin: c.gstin,
      stateCode: c.stateCode,
      bankDetails: c.bankDetails,
      invoiceTerms: c.invoiceTerms,
    },
    party: cashSale && !party?.gstin ? null : { name: party!.name, address: party!.address, gstin: party!.gstin },
    invoice: {
      documentType: DOC_TITLES[type.baseType] ?? "Tax Invoice",
      number: v.number,
      date: v.date,
      reference: v.reference,
      reverseCharge: false,
      placeOfSupply: pos ? `${STATE_NAMES[pos] ?? (pos === "96" ? "Other Country" : "State")} (${pos})` : "",
      supplyType: v.supplyType ?? "intra",
    },
    lines: gst.lines.map((l, i) => {
      const amount = [l.taxableValue, l.cgst, l.sgst, l.igst, l.cess].reduce((s, x) => s + Math.round(Number(x) * 100), 0);
      return {
        sl: i + 1,
        description: l.description ?? (l.stockItemId ? book.stockItems.get(l.stockItemId)?.name ?? null : book.ledgers.get(l.ledgerId)?.name ?? null),
        hsnSac: l.hsnSac,
        quantity: l.quantity,
        unit: units(l.stockItemId),
        rate: l.rate,
        taxableValue: l.taxableValue,
        gstRatePct: l.gstRatePct,
        cgst: l.cgst,
        sgst: l.sgst,
        igst: l.igst,
        amount: paiseText(amount),
      };
    }),
    hsnSummary: [...hsn.values()].map((h) => ({ hsnSac: h.hsnSac, taxableValue: paiseText(h.taxable), cgst: paiseText(h.cgst), sgst: paiseText(h.sgst), igst: paiseText(h.igst) })),
    totals: {
      taxableTotal: paiseText(gst.taxableTotal),
      cgstTotal: paiseText(gst.cgstTotal),
      sgstTotal: paiseText(gst.sgstTotal),
      igstTotal: paiseText(gst.igstTotal),
      cessTotal: paiseText(gst.cessTotal),
      roundOff: paiseText(v.roundOffPaise),
      grandTotal: paiseText(grand),
    },
    amountInWords: amountInWords(grand),
    einvoice: v.einvoice ? { status: v.einvoice.status, irn: v.einvoice.irn, ackNo: v.einvoice.ackNo, ackDate: v.einvoice.ackDate, signedQr: v.einvoice.signedQr } : null,
    eway: v.eway ? { ewbNo: v.eway.ewbNo, ewbValidUpto: v.eway.ewbValidUpto } : null,
  };
}

const COPIES: Record<string, string> = {
  original: "ORIGINAL FOR RECIPIENT",
  duplicate: "DUPLICATE FOR TRANSPORTER",
  triplicate: "TRIPLICATE FOR SUPPLIER",
};

function listVouchers(ctx: CompanyCtx) {
  const book = ctx.book;
  const rows = sortVouchers(filterVouchers(book, ctx.query), ctx.query.get("sort"));
  const page = paged(rows, readPaging(ctx.query, 50));
  const withEntries = (ctx.query.get("include") ?? "").split(",").includes("entries");
  return { data: page.data.map((v) => voucherView(book, v, withEntries)), meta: page.meta };
}

function postVoucher(ctx: CompanyCtx) {
  const book = ctx.book;
  const body = bodyObject(ctx);
  const clientId = body.clientId;
  if (clientId !== undefined && clientId !== null && (typeof clientId !== "string" || clientId === "" || clientId.length > 100)) {
    throw invalid("clientId", "clientId must be text");
  }
  if (typeof clientId === "string" && ctx.srv.dedupeClientIds) {
    const firstId = book.clientIds.get(clientId);
    const first = firstId ? book.vouchers.get(firstId) : undefined;
    if (first) return reply(200, writeResult(book, first, []));
  }
  const built = buildVoucher(book, body);
  const type = book.voucherTypes.get(built.fields.voucherTypeId)!;
  // A hand-typed number (manual numbering) must be free within its type; without one the type's series goes on.
  const typed = type.numbering.method === "manual" && typeof body.number === "string" ? body.number.trim() : "";
  if (typed && [...book.vouchers.values()].some((v) => v.voucherTypeId === type.id && v.number === typed)) {
    throw conflict(`Voucher number ${typed} is already used`);
  }
  const number = typed || nextVoucherNumber(book, type, built.fields.date);
  const now = nowIso();
  const v: VoucherRec = {
    id: newVoucherId(),
    number,
    ...built.fields,
    einvoice: null,
    eway: null,
    clientId: typeof clientId === "string" ? clientId : null,
    createdAt: now,
    updatedAt: now,
  };
  book.vouchers.set(v.id, v);
  if (typeof clientId === "string") book.clientIds.set(clientId, v.id);
  return reply(201, writeResult(book, v, built.warnings));
}

function getVoucher(ctx: CompanyCtx) {
  const book = ctx.book;
  return voucherView(book, getOr404(book.vouchers, ctx.params.id, "Voucher"));
}

function changeVoucher(ctx: CompanyCtx) {
  const book = ctx.book;
  const v = getOr404(book.vouchers, ctx.params.id, "Voucher");
  const body = bodyObject(ctx);
  if (v.status === "cancelled") throw new ApiFail(422, "VOUCHER_CANCELLED", "A cancelled voucher cannot be changed");
  // Members not sent keep their stored values; new entries or invoice lines come with their own tds (or none).
  const rebuilt = body.entries !== undefined || body.gstInvoice !== undefined;
  const merged: Record<string, unknown> = {
    date: v.date,
    status: v.status,
    reference: v.reference,
    narration: v.narration,
    partyLedgerId: v.partyLedgerId,
    ...v.source,
    ...(rebuilt ? { tds: undefined } : {}),
    ...body,
    voucherTypeId: v.voucherTypeId,
  };
  if (v.isGst && merged.gstInvoice === undefined) merged.gstInvoice = v.source.gstInvoice;
  const built = buildVoucher(book, merged);
  Object.assign(v, built.fields, { updatedAt: nowIso() });
  return writeResult(book, v, built.warnings);
}

function deleteVoucher(ctx: CompanyCtx) {
  const book = ctx.book;
  const v = getOr404(book.vouchers, ctx.params.id, "Voucher");
  book.vouchers.delete(v.id);
  if (v.clientId) book.clientIds.delete(v.clientId);
  return undefined;
}

function voucherPrintData(ctx: CompanyCtx) {
  const book = ctx.book;
  const v = getOr404(book.vouchers, ctx.params.id, "Voucher");
  if (!printable(book, v)) throw new ApiFail(422, "NOT_PRINTABLE", "Only GST invoices and notes can be printed");
  return printData(book, v);
}

function voucherPdf(ctx: CompanyCtx) {
  const book = ctx.book;
  const v = getOr404(book.vouchers, ctx.params.id, "Voucher");
  if (!printable(book, v)) throw new ApiFail(422, "NOT_PRINTABLE", "Only GST invoices and notes can be printed");
  const copy = ctx.query.get("copy") ?? "original";
  if (!(copy in COPIES)) throw invalid("copy", 'copy must be "original", "duplicate" or "triplicate"');
  const p = printData(book, v);
  const lines = [
    `${p.invoice.documentType} - ${COPIES[copy]}`,
    `${p.company.name}   GSTIN ${p.company.gstin ?? "-"}`,
    `No. ${p.invoice.number}   Date ${p.invoice.date}   Place of supply ${p.invoice.placeOfSupply}`,
    `Bill to: ${p.party?.name ?? "Cash"}   GSTIN ${p.party?.gstin ?? "-"}`,
    "",
    ...p.lines.map((l) => `${l.sl}. ${l.description ?? ""}  HSN ${l.hsnSac ?? "-"}  Qty ${l.quantity ?? "-"}  Taxable ${l.taxableValue}  GST ${l.gstRatePct}%  Amount ${l.amount}`),
    "",
    `Taxable ${p.totals.taxableTotal}  CGST ${p.totals.cgstTotal}  SGST ${p.totals.sgstTotal}  IGST ${p.totals.igstTotal}  Round off ${p.totals.roundOff}`,
    `Grand total Rs. ${p.totals.grandTotal}`,
    p.amountInWords,
  ];
  const safe = v.number.replace(/[^A-Za-z0-9-]+/g, "-");
  return fileReply(simplePdf(lines), "application/pdf", `${safe}-${copy}.pdf`);
}

function generateEinvoice(ctx: CompanyCtx) {
  const book = ctx.book;
  const v = getOr404(book.vouchers, ctx.params.id, "Voucher");
  const type = book.voucherTypes.get(v.voucherTypeId)!;
  if (!v.isGst || !["sales", "credit_note", "debit_note"].includes(type.baseType)) throw new ApiFail(422, "EINVOICE_NOT_ELIGIBLE", "E-invoices are for GST sales invoices and notes");
  if (v.status !== "active") throw new ApiFail(422, "EINVOICE_NOT_ELIGIBLE", "Only active invoices can have an e-invoice");
  const party = v.partyLedgerId ? book.ledgers.get(v.partyLedgerId) : undefined;
  if (!party?.gstin) throw new ApiFail(422, "EINVOICE_NOT_ELIGIBLE", "The party has no GSTIN");
  if (v.einvoice && v.einvoice.status !== "cancelled") throw conflict("An e-invoice already exists for this voucher");
  const irn = createHash("sha256").update(`${book.company.gstin}|${v.number}|${v.date}`).digest("hex");
  const ackDate = nowIso();
  const ackNo = String(112600000000000 + (parseInt(irn.slice(0, 8), 16) % 99999999));
  const payload = Buffer.from(JSON.stringify({ SellerGstin: book.company.gstin, BuyerGstin: party.gstin, DocNo: v.number, DocDt: v.date, Irn: irn, IrnDt: ackDate })).toString("base64url");
  v.einvoice = { irn, ackNo, ackDate, signedQr: `eyJhbGciOiJSUzI1NiJ9.${payload}.test-signature`, status: "generated" };
  v.updatedAt = nowIso();
  return { testMode: true, irn, ackNo, ackDate };
}

function cancelEinvoice(ctx: CompanyCtx) {
  const book = ctx.book;
  const v = getOr404(book.vouchers, ctx.params.id, "Voucher");
  if (!v.einvoice || v.einvoice.status === "cancelled") throw new ApiFail(422, "NO_EINVOICE", "There is no e-invoice to cancel");
  if (ctx.body !== undefined && !isPlainObject(ctx.body)) throw new ApiFail(400, "BAD_REQUEST", "The body must be a JSON object");
  v.einvoice.status = "cancelled";
  v.updatedAt = nowIso();
  return { testMode: true, irn: v.einvoice.irn, status: "cancelled" };
}

function generateEwayBill(ctx: CompanyCtx) {
  const book = ctx.book;
  const v = getOr404(book.vouchers, ctx.params.id, "Voucher");
  if (ctx.body !== undefined && !isPlainObject(ctx.body)) throw new ApiFail(400, "BAD_REQUEST", "The body must be a JSON object");
  const body = (ctx.body ?? {}) as Record<string, unknown>;
  if (!v.isGst || v.status !== "active") throw new ApiFail(422, "EWAY_NOT_ELIGIBLE", "E-way bills are for active GST invoices");
  if (v.eway && v.eway.status !== "cancelled") throw conflict("An e-way bill already exists for this voucher");
  const km = typeof body.distanceKm === "number" && body.distanceKm > 0 ? body.distanceKm : 100;
  const now = nowIso();
  const ewbNo = String(1800000000000 + (parseInt(createHash("sha256").update(v.id).digest("hex").slice(0, 8), 16) % 99999999999)).slice(0, 12);
  v.eway = { ewbNo, ewbDate: now, ewbValidUpto: `${addDays(now.slice(0, 10), Math.max(1, Math.ceil(km / 200)))}T23:59:00.000Z`, status: "generated" };
  v.updatedAt = now;
  return { testMode: true, ewbNo, ewbDate: v.eway.ewbDate, ewbValidUpto: v.eway.ewbValidUpto };
}

function cancelEwayBill(ctx: CompanyCtx) {
  const book = ctx.book;
  const v = getOr404(book.vouchers, ctx.params.id, "Voucher");
  if (!v.eway || v.eway.status === "cancelled") throw new ApiFail(422, "NO_EWAY_BILL", "There is no e-way bill to cancel");
  v.eway.status = "cancelled";
  v.updatedAt = nowIso();
  return { testMode: true, ewbNo: v.eway.ewbNo, status: "cancelled" };
}

export function registerVouchers(r: Routes): void {
  r.add("GET", "/v1/vouchers", "company", "Vouchers, paged and filtered", listVouchers);
  r.add("POST", "/v1/vouchers", "company", "Post a voucher or GST invoice (a repeated clientId answers the first result)", postVoucher);
  r.add("GET", "/v1/vouchers/:id", "company", "One voucher with its entries", getVoucher);
  r.add("PATCH", "/v1/vouchers/:id", "company", "Change a voucher (accounting: date, narration, reference, entries, tds; GST: the invoice body)", changeVoucher);
  r.add("DELETE", "/v1/vouchers/:id", "company", "Delete a voucher", deleteVoucher);
  r.add("GET", "/v1/vouchers/:id/print", "company", "Printable data of a GST invoice or note", voucherPrintData);
  r.add("GET", "/v1/vouchers/:id/pdf", "company", "The invoice as a PDF file (copy: original, duplicate, triplicate)", voucherPdf);
  r.add("POST", "/v1/vouchers/:id/einvoice", "company", "Generate the e-invoice (IRN, acknowledgement, signed QR)", generateEinvoice);
  r.add("POST", "/v1/vouchers/:id/einvoice/cancel", "company", "Cancel the e-invoice", cancelEinvoice);
  r.add("POST", "/v1/vouchers/:id/eway", "company", "Generate the e-way bill", generateEwayBill);
  r.add("POST", "/v1/vouchers/:id/eway/cancel", "company", "Cancel the e-way bill", cancelEwayBill);
}
