// The full backup (a ZIP of the company's records as JSON) and the import of
// an XML export from another accounting product (groups, ledgers, units, stock
// items and vouchers), with a dry run that only counts.

import { checkBalanced, groupByName, ledgerByName, nextVoucherNumber } from "../books";
import { ApiFail, fileReply } from "../http";
import type { CompanyCtx, Ctx, Routes } from "../context";
import type { BaseType, CompanyBook, EntryRec, GroupRec, VoucherRec } from "../state";
import { nextSeq, plainLedger } from "../state";
import { newId, nowIso, paiseText, parsePaise, todayIso } from "../util";
import { zipFiles } from "../zip";
import { bodyObject, invalid, ledgerView, voucherView } from "./common";

function json(value: unknown): Buffer {
  return Buffer.from(JSON.stringify(value, null, 2), "utf8");
}

function slug(s: string): string {
  return s.toLowerCase().replace(/[^a-z0-9]+/g, "-").replace(/^-|-$/g, "");
}

// ---- a small reader for the XML export ----

interface XmlElement {
  name: string;
  attrs: Record<string, string>;
  body: string;
}

function decodeEntities(s: string): string {
  return s
    .replace(/&#(\d+);/g, (_m, d) => String.fromCharCode(Number(d)))
    .replace(/&#x([0-9a-f]+);/gi, (_m, h) => String.fromCharCode(parseInt(h, 16)))
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, "&");
}

function elements(xml: string, tag: string): XmlElement[] {
  const out: XmlElement[] = [];
  const re = new RegExp(`<${tag}(\\s[^>]*)?>([\\s\\S]*?)</${tag}>`, "gi");
  let m: RegExpExecArray | null;
  while ((m = re.exec(xml))) {
    const attrs: Record<string, string> = {};
    const ar = /([A-Za-z_:][\w:.-]*)\s*=\s*"([^"]*)"/g;
    let a: RegExpExecArray | null;
    while ((a = ar.exec(m[1] ?? ""))) attrs[a[1].toUpperCase()] = decodeEntities(a[2]);
    out.push({ name: tag, attrs, body: m[2] });
  }
  return out;
}

function field(body: string, tag: string): string | null {
  const m = new RegExp(`<${tag}(?:\\s[^>]*)?>([\\s\\S]*?)</${tag}>`, "i").exec(body);
  return m ? decodeEntities(m[1].trim()) : null;
}

function xmlDate(s: string | null): string | null {
  if (!s) return null;
  const m = /^(\d{4})(\d{2})(\d{2})$/.exec(s.trim());
  return m ? `${m[1]}-${m[2]}-${m[3]}` : null;
}

const VOUCHER_KINDS: Record<string, BaseType> = {
  contra: "contra",
  payment: "payment",
  receipt: "receipt",
  journal: "journal",
  sales: "sales",
  purchase: "purchase",
  "debit note": "debit_note",
  "credit note": "credit_note",
};

interface Count {
  created: number;
  matched: number;
  skipped: number;
}

function runImport(book: CompanyBook, ctx: Ctx, xml: string, dryRun: boolean, onUnbalanced: "skip" | "suspense") {
  const counts: Record<"groups" | "ledgers" | "units" | "stockItems" | "vouchers", Count> = {
    groups: { created: 0, matched: 0, skipped: 0 },
    ledgers: { created: 0, matched: 0, skipped: 0 },
    units: { created: 0, matched: 0, skipped: 0 },
    stockItems: { created: 0, matched: 0, skipped: 0 },
    vouchers: { created: 0, matched: 0, skipped: 0 },
  };
  const warnings: string[] = [];
  const errors: string[] = [];
  const issues: { kind: string; name: string | null; ref: string | null; action: string; reason: string }[] = [];
  let openingBalancesApplied = 0;
  const seenGroups = new Set<string>([...book.groups.values()].map((g) => g.name.toLowerCase()));
  const seenLedgers = new Set<string>([...book.ledgers.values()].map((l) => l.name.toLowerCase()));
  // What exists or this file has created so far, so that a dry run matches a repeat within the
  // file as the import does (the import finds the record it has just written).
  const seenUnits = new Set<string>([...book.units.values()].map((u) => u.symbol.toLowerCase()));
  const seenItems = new Set<string>([...book.stockItems.values()].map((x) => x.name.toLowerCase()));
  const seenVouchers = new Set<string>();
  // Names as written, for the dry run's stand-in of the import's exact look-ups by name.
  const fileGroups = new Set<string>();
  const fileLedgers = new Set<string>();

  for (const g of elements(xml, "GROUP")) {
    const name = g.attrs.NAME ?? field(g.body, "NAME");
    if (!name) {
      counts.groups.skipped += 1;
      issues.push({ kind: "group", name: null, ref: null, action: "skipped", reason: "No name" });
      continue;
    }
    if (seenGroups.has(name.toLowerCase())) {
      counts.groups.matched += 1;
      continue;
    }
    const parentName = field(g.body, "PARENT") ?? "";
    const parent = groupByName(book, parentName);
    // A dry run writes nothing, so a parent created earlier in the file is known only by name.
    if (!parent && !(dryRun && fileGroups.has(parentName))) {
      counts.groups.skipped += 1;
      issues.push({ kind: "group", name, ref: null, action: "skipped", reason: `Unknown parent group "${parentName}"` });
      continue;
    }
    seenGroups.add(name.toLowerCase());
    fileGroups.add(name);
    counts.groups.created += 1;
    issues.push({ kind: "group", name, ref: null, action: "created", reason: `Under ${parentName || "the primary groups"}` });
    if (!dryRun && parent) {
      const rec: GroupRec = { id: newId(), name, parentId: parent.id, nature: parent.nature, isSystem: false, seq: nextSeq(ctx.state), createdAt: nowIso() };
      book.groups.set(rec.id, rec);
    }
  }

  for (const l of elements(xml, "LEDGER")) {
    const name = l.attrs.NAME ?? field(l.body, "NAME");
    if (!name) {
      counts.ledgers.skipped += 1;
      continue;
    }
    if (seenLedgers.has(name.toLowerCase())) {
      counts.ledgers.matched += 1;
      continue;
    }
    const parentName = field(l.body, "PARENT") ?? "";
    const group = groupByName(book, parentName) ?? (dryRun && fileGroups.has(parentName) ? ({} as GroupRec) : undefined);
    if (!group) {
      counts.ledgers.skipped += 1;
      issues.push({ kind: "ledger", name, ref: null, action: "skipped", reason: `Unknown group "${parentName}"` });
      continue;
    }
    seenLedgers.add(name.toLowerCase());
    fileLedgers.add(name);
    counts.ledgers.created += 1;
    const opening = parsePaise(field(l.body, "OPENINGBALANCE") ?? "0") ?? 0;
    if (opening !== 0) openingBalancesApplied += 1;
    if (!dryRun) {
      const rec = plainLedger({
        id: newId(),
        name,
        groupId: group.id,
        // In the export a negative opening is a debit.
        openingBalance: paiseText(Math.abs(opening)),
        openingDrCr: opening <= 0 ? "dr" : "cr",
        gstin: field(l.body, "PARTYGSTIN"),
        pan: field(l.body, "INCOMETAXNUMBER"),
        seq: nextSeq(ctx.state),
        createdAt: nowIso(),
      });
      book.ledgers.set(rec.id, rec);
    }
  }

  for (const u of elements(xml, "UNIT")) {
    const name = u.attrs.NAME ?? field(u.body, "NAME");
    if (!name) continue;
    if (seenUnits.has(name.toLowerCase())) {
      counts.units.matched += 1;
      continue;
    }
    seenUnits.add(name.toLowerCase());
    counts.units.created += 1;
    if (!dryRun) {
      const rec = { id: newId(), name: field(u.body, "ORIGINALNAME") ?? name, symbol: name, isCompound: false, baseUnitId: null, conversion: null, isSystem: false };
      book.units.set(rec.id, rec);
    }
  }

  for (const s of elements(xml, "STOCKITEM")) {
    const name = s.attrs.NAME ?? field(s.body, "NAME");
    if (!name) continue;
    if (seenItems.has(name.toLowerCase())) {
      counts.stockItems.matched += 1;
      continue;
    }
    seenItems.add(name.toLowerCase());
    counts.stockItems.created += 1;
    if (!dryRun) {
      const unitName = field(s.body, "BASEUNITS");
      const unit = [...book.units.values()].find((x) => x.symbol === unitName);
      const rec = {
        id: newId(),
        name,
        groupId: null,
        categoryId: null,
        unitId: unit?.id ?? null,
        hsnCode: field(s.body, "HSNCODE"),
        gstRate: null,
        cessRatePct: null,
        openingQty: "0.0000",
        openingValue: "0.00",
        valuationMethod: "weighted_avg" as const,
        reorderLevel: null,
        isBatchTracked: false,
        godownId: [...book.godowns.values()].find((g) => g.isSystem)?.id ?? null,
      };
      book.stockItems.set(rec.id, rec);
    }
  }

  for (const v of elements(xml, "VOUCHER")) {
    const kind = (v.attrs.VCHTYPE ?? field(v.body, "VOUCHERTYPENAME") ?? "").toLowerCase();
    const number = field(v.body, "VOUCHERNUMBER");
    const date = xmlDate(field(v.body, "DATE"));
    const base = VOUCHER_KINDS[kind];
    const skip = (reason: string) => {
      counts.vouchers.skipped += 1;
      issues.push({ kind: "voucher", name: null, ref: number, action: "skipped", reason });
    };
    if (!base) {
      skip(`Unknown voucher type "${kind}"`);
      continue;
    }
    if (!date) {
      skip("No readable date");
      continue;
    }
    const type = [...book.voucherTypes.values()].find((t) => t.baseType === base && t.isSystem)!;
    const voucherKey = `${type.id}|${number}`;
    if (number && (seenVouchers.has(voucherKey) || [...book.vouchers.values()].some((x) => x.voucherTypeId === type.id && x.reference === `Imported ${number}`))) {
      counts.vouchers.matched += 1;
      continue;
    }
    const entries: EntryRec[] = [];
    let bad: string | null = null;
    for (const e of [...elements(v.body, "ALLLEDGERENTRIES.LIST"), ...elements(v.body, "LEDGERENTRIES.LIST")]) {
      const lname = field(e.body, "LEDGERNAME") ?? "";
      const amt = parsePaise(field(e.body, "AMOUNT") ?? "");
      const ledger = ledgerByName(book, lname);
      if (!ledger && !(dryRun && fileLedgers.has(lname))) {
        bad = `Unknown ledger "${lname}"`;
        break;
      }
      if (amt === null || amt === 0) continue;
      // Negative amounts are debits.
      entries.push({ id: newId(), ledgerId: ledger?.id ?? lname, drCr: amt < 0 ? "dr" : "cr", paise: Math.abs(amt), narration: null, costCentreId: null, costAllocations: null });
    }
    if (bad) {
      skip(bad);
      continue;
    }
    if (entries.length < 2) {
      skip("Fewer than two ledger entries");
      continue;
    }
    try {
      checkBalanced(entries);
    } catch {
      if (onUnbalanced === "skip") {
        skip("Debits and credits differ");
        continue;
      }
      const dr = entries.reduce((s, e) => s + (e.drCr === "dr" ? e.paise : -e.paise), 0);
      const suspense = ledgerByName(book, "Suspense");
      entries.push({ id: newId(), ledgerId: suspense?.id ?? "Suspense", drCr: dr > 0 ? "cr" : "dr", paise: Math.abs(dr), narration: "Balanced via suspense on import", costCentreId: null, costAllocations: null });
      issues.push({ kind: "voucher", name: null, ref: number, action: "balanced_via_suspense", reason: "Debits and credits differed; the difference went to Suspense" });
    }
    counts.vouchers.created += 1;
    if (number) seenVouchers.add(voucherKey);
    if (!dryRun) {
      const now = nowIso();
      const rec: VoucherRec = {
        id: newId(),
        voucherTypeId: type.id,
        number: nextVoucherNumber(book, type, date),
        date,
        status: "active",
        reference: number ? `Imported ${number}` : null,
        narration: field(v.body, "NARRATION"),
        partyLedgerId: null,
        isGst: false,
        supplyType: null,
        placeOfSupplyStateCode: null,
        roundOffPaise: 0,
        gst: null,
        fc: null,
        entries,
        tds: null,
        einvoice: null,
        eway: null,
        clientId: null,
        source: { entries: entries.map((e) => ({ ledgerId: e.ledgerId, amount: paiseText(e.paise), drCr: e.drCr })) },
        createdAt: now,
        updatedAt: now,
      };
      book.vouchers.set(rec.id, rec);
    }
  }
  if (Object.values(counts).every((c) => c.created + c.matched + c.skipped === 0)) {
    errors.push("The file holds no groups, ledgers, units, stock items or vouchers");
  }
  return { dryRun, counts, openingBalancesApplied, warnings, errors, issues };
}

function exportFull(ctx: CompanyCtx) {
  const book = ctx.book;
  const files = [
    { name: "company.json", data: json(book.company) },
    { name: "financial-years.json", data: json(book.years) },
    { name: "account-groups.json", data: json([...book.groups.values()]) },
    { name: "ledgers.json", data: json([...book.ledgers.values()].map((l) => ledgerView(book, l))) },
    { name: "voucher-types.json", data: json([...book.voucherTypes.values()]) },
    { name: "vouchers.json", data: json([...book.vouchers.values()].map((v) => voucherView(book, v))) },
    { name: "stock-items.json", data: json([...book.stockItems.values()]) },
    { name: "units.json", data: json([...book.units.values()]) },
    { name: "cost-centres.json", data: json([...book.costCentres.values()]) },
    { name: "tds-sections.json", data: json([...book.tdsSections.values()]) },
    { name: "currencies.json", data: json([...book.currencies.values()]) },
    { name: "budgets.json", data: json([...book.budgets.values()]) },
  ];
  const name = `${slug(book.company.name)}-backup-${todayIso()}.zip`;
  return fileReply(zipFiles(files), "application/zip", name);
}

function importXml(ctx: CompanyCtx) {
  const body = bodyObject(ctx);
  if (typeof body.dryRun !== "boolean") throw invalid("dryRun", "dryRun must be true or false");
  const on = body.onUnbalanced ?? "skip";
  if (on !== "skip" && on !== "suspense") throw invalid("onUnbalanced", 'onUnbalanced must be "skip" or "suspense"');
  if (typeof body.xmlBase64 !== "string" || body.xmlBase64 === "") throw invalid("xmlBase64", "xmlBase64 is required");
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(body.xmlBase64)) throw invalid("xmlBase64", "xmlBase64 is not Base64");
  const xml = Buffer.from(body.xmlBase64, "base64").toString("utf8");
  if (!/<ENVELOPE[\s>]/i.test(xml)) throw new ApiFail(422, "INVALID_XML", "The file is not an XML export (no ENVELOPE element)");
  if (!/<\/ENVELOPE\s*>\s*$/i.test(xml)) {
    throw new ApiFail(422, "INVALID_XML", "The export is incomplete: it ends before its closing ENVELOPE. Export the file again.");
  }
  return runImport(ctx.book, ctx, xml, body.dryRun, on);
}

export function registerExchange(r: Routes): void {
  r.add("GET", "/v1/export/full", "company", "A ZIP archive of the company's records", exportFull);
  r.add("POST", "/v1/imports/tally", "company", "Import an XML export (dryRun counts without writing)", importXml);
}
