// Account groups, ledgers, voucher types and the pull of mirrored masters.

import { groupWithDescendants } from "../books";
import { ApiFail, bool, matchesSearch, paged, readPaging, reply } from "../http";
import type { CompanyCtx, Routes } from "../context";
import type { CompanyBook, GroupRec, LedgerRec } from "../state";
import { nextSeq } from "../state";
import { isPlainObject, newId, nowIso, paiseText, parsePaise } from "../util";
import {
  allClosing,
  bodyObject,
  buildTree,
  ensureUnique,
  getOr404,
  has,
  inUse,
  invalid,
  ledgerUsed,
  ledgerView,
  optText,
  reqText,
} from "./common";

const byName = new Intl.Collator("en", { sensitivity: "base", numeric: true });

function groupView(g: GroupRec) {
  return { id: g.id, name: g.name, parentId: g.parentId, nature: g.nature, isSystem: g.isSystem, createdAt: g.createdAt };
}

function voucherTypeView(t: { id: string; name: string; baseType: string; isSystem: boolean; numbering: { method: string; prefix: string } }) {
  return { id: t.id, name: t.name, baseType: t.baseType, isSystem: t.isSystem, numbering: { method: t.numbering.method, prefix: t.numbering.prefix } };
}

function readLedgerAddress(body: Record<string, unknown>) {
  const v = body.address;
  if (v === undefined || v === null) return null;
  if (!isPlainObject(v)) throw invalid("address", "address must be an object");
  const stateCode = optText(v, "stateCode");
  if (stateCode !== null && !/^\d{2}$/.test(stateCode)) throw invalid("address.stateCode", "stateCode must be two digits");
  return { line1: optText(v, "line1"), line2: optText(v, "line2"), city: optText(v, "city"), state: optText(v, "state"), pincode: optText(v, "pincode"), stateCode };
}

function readOpening(body: Record<string, unknown>): { openingBalance: string; openingDrCr: "dr" | "cr" } {
  const raw = body.openingBalance;
  let paise = 0;
  if (raw !== undefined && raw !== null && raw !== "") {
    const p = parsePaise(raw);
    if (p === null || p < 0) throw invalid("openingBalance", "openingBalance must be an amount of 0 or more");
    paise = p;
  }
  const side = body.openingDrCr ?? "dr";
  if (side !== "dr" && side !== "cr") throw invalid("openingDrCr", 'openingDrCr must be "dr" or "cr"');
  return { openingBalance: paiseText(paise), openingDrCr: side };
}

function readGroupId(book: CompanyBook, body: Record<string, unknown>): string {
  const g = body.groupId;
  if (typeof g !== "string" || g === "") throw invalid("groupId", "groupId is required");
  if (!book.groups.has(g)) throw invalid("groupId", "Unknown account group");
  return g;
}

// ---- account groups ----
function listAccountGroups(ctx: CompanyCtx) {
  const book = ctx.book;
  return { data: buildTree([...book.groups.values()], groupView) };
}

function createAccountGroup(ctx: CompanyCtx) {
  const book = ctx.book;
  const body = bodyObject(ctx);
  const name = reqText(body, "name");
  const parentId = body.parentId;
  let nature: GroupRec["nature"];
  if (parentId === undefined || parentId === null || parentId === "") {
    if (!["asset", "liability", "income", "expense"].includes(body.nature as string)) throw invalid("parentId", "parentId is required");
    nature = body.nature as GroupRec["nature"];
  } else {
    if (typeof parentId !== "string" || !book.groups.has(parentId)) throw invalid("parentId", "Unknown parent group");
    nature = book.groups.get(parentId)!.nature;
  }
  ensureUnique(book.groups.values(), (g) => g.name, name, null, (g) => g.id, "An account group named");
  const g: GroupRec = { id: newId(), name, parentId: typeof parentId === "string" && parentId !== "" ? parentId : null, nature, isSystem: false, seq: nextSeq(ctx.state), createdAt: nowIso() };
  book.groups.set(g.id, g);
  return reply(201, { ...groupView(g), children: [] });
}

function updateAccountGroup(ctx: CompanyCtx) {
  const book = ctx.book;
  const g = getOr404(book.groups, ctx.params.id, "Account group");
  const body = bodyObject(ctx);
  if (has(body, "name")) {
    const name = reqText(body, "name");
    ensureUnique(book.groups.values(), (x) => x.name, name, g.id, (x) => x.id, "An account group named");
    if (g.isSystem && name !== g.name) throw new ApiFail(422, "SYSTEM_RECORD", "Built-in groups cannot be renamed");
    g.name = name;
  }
  if (has(body, "parentId") && body.parentId !== g.parentId) {
    if (g.isSystem) throw new ApiFail(422, "SYSTEM_RECORD", "Built-in groups cannot be moved");
    const p = body.parentId;
    if (typeof p !== "string" || !book.groups.has(p)) throw invalid("parentId", "Unknown parent group");
    if (groupWithDescendants(book, g.id).has(p)) throw invalid("parentId", "A group cannot move under itself");
    g.parentId = p;
    g.nature = book.groups.get(p)!.nature;
  }
  g.seq = nextSeq(ctx.state);
  return { ...groupView(g), children: [] };
}

function deleteAccountGroup(ctx: CompanyCtx) {
  const book = ctx.book;
  const g = getOr404(book.groups, ctx.params.id, "Account group");
  if (g.isSystem) throw inUse("Built-in groups cannot be deleted");
  if ([...book.groups.values()].some((x) => x.parentId === g.id)) throw inUse("The group has sub-groups");
  if ([...book.ledgers.values()].some((l) => l.groupId === g.id)) throw inUse("The group has ledgers");
  if ([...book.budgets.values()].some((b) => b.targetType === "group" && b.targetId === g.id)) throw inUse("The group has budgets");
  book.groups.delete(g.id);
  nextSeq(ctx.state);
  return undefined;
}

// ---- ledgers ----
function listLedgers(ctx: CompanyCtx) {
  const book = ctx.book;
  const q = ctx.query;
  const paging = readPaging(q, 50);
  const search = q.get("q");
  const groupId = q.get("groupId");
  const inGroups = groupId ? groupWithDescendants(book, groupId) : null;
  let rows: LedgerRec[] = [];
  for (const l of book.ledgers.values()) {
    if (inGroups && !inGroups.has(l.groupId)) continue;
    if (!matchesSearch(`${l.name} ${l.gstin ?? ""}`, search)) continue;
    rows.push(l);
  }
  const sort = q.get("sort") ?? "name";
  const desc = sort.startsWith("-");
  const key = desc ? sort.slice(1) : sort;
  if (key === "name") rows.sort((a, b) => byName.compare(a.name, b.name));
  else if (key === "createdAt") rows.sort((a, b) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0));
  else throw invalid("sort", 'sort must be "name", "-name", "createdAt" or "-createdAt"');
  if (desc) rows = rows.reverse();
  const page = paged(rows, paging);
  const balances = bool(q, "withBalances") ? allClosing(book) : null;
  return { data: page.data.map((l) => ledgerView(book, l, balances ? balances.get(l.id) ?? 0 : undefined)), meta: page.meta };
}

function getLedger(ctx: CompanyCtx) {
  const book = ctx.book;
  const l = getOr404(book.ledgers, ctx.params.id, "Ledger");
  return ledgerView(book, l, allClosing(book).get(l.id) ?? 0);
}

function createLedger(ctx: CompanyCtx) {
  const book = ctx.book;
  const body = bodyObject(ctx);
  const name = reqText(body, "name");
  const groupId = readGroupId(book, body);
  ensureUnique(book.ledgers.values(), (l) => l.name, name, null, (l) => l.id, "A ledger named");
  const gstin = optText(body, "gstin");
  if (gstin !== null && !/^\d{2}[A-Z0-9]{13}$/i.test(gstin)) throw invalid("gstin", "GSTIN must be 15 characters starting with the state code");
  const l: LedgerRec = {
    id: newId(),
    name,
    groupId,
    ...readOpening(body),
    gstin: gstin?.toUpperCase() ?? null,
    pan: optText(body, "pan")?.toUpperCase() ?? (gstin ? gstin.slice(2, 12).toUpperCase() : null),
    address: readLedgerAddress(body),
    email: optText(body, "email"),
    phone: optText(body, "phone"),
    creditDays: typeof body.creditDays === "number" ? body.creditDays : null,
    seq: nextSeq(ctx.state),
    createdAt: nowIso(),
  };
  book.ledgers.set(l.id, l);
  return reply(201, ledgerView(book, l, allClosing(book).get(l.id) ?? 0));
}

function updateLedger(ctx: CompanyCtx) {
  const book = ctx.book;
  const l = getOr404(book.ledgers, ctx.params.id, "Ledger");
  const body = bodyObject(ctx);
  if (has(body, "name")) {
    const name = reqText(body, "name");
    ensureUnique(book.ledgers.values(), (x) => x.name, name, l.id, (x) => x.id, "A ledger named");
    l.name = name;
  }
  if (has(body, "groupId")) l.groupId = readGroupId(book, body);
  if (has(body, "openingBalance") || has(body, "openingDrCr")) {
    Object.assign(l, readOpening({ openingBalance: body.openingBalance ?? l.openingBalance, openingDrCr: body.openingDrCr ?? l.openingDrCr }));
  }
  if (has(body, "gstin")) {
    const g = optText(body, "gstin");
    if (g !== null && !/^\d{2}[A-Z0-9]{13}$/i.test(g)) throw invalid("gstin", "GSTIN must be 15 characters starting with the state code");
    l.gstin = g?.toUpperCase() ?? null;
  }
  if (has(body, "pan")) l.pan = optText(body, "pan")?.toUpperCase() ?? null;
  if (has(body, "address")) l.address = readLedgerAddress(body);
  if (has(body, "email")) l.email = optText(body, "email");
  if (has(body, "phone")) l.phone = optText(body, "phone");
  l.seq = nextSeq(ctx.state);
  return ledgerView(book, l, allClosing(book).get(l.id) ?? 0);
}

function deleteLedger(ctx: CompanyCtx) {
  const book = ctx.book;
  const l = getOr404(book.ledgers, ctx.params.id, "Ledger");
  if (ledgerUsed(book, l.id)) throw inUse("The ledger has vouchers or budgets");
  book.ledgers.delete(l.id);
  nextSeq(ctx.state);
  return undefined;
}

// ---- voucher types ----
function listVoucherTypes(ctx: CompanyCtx) {
  const book = ctx.book;
  const base = ctx.query.get("baseType");
  const rows = [...book.voucherTypes.values()].filter((t) => !base || t.baseType === base).map(voucherTypeView);
  return paged(rows, readPaging(ctx.query, 100));
}

// ---- sync ----
function pullChanges(ctx: CompanyCtx) {
  const book = ctx.book;
  const state = ctx.state;
  const since = ctx.query.get("since");
  // A cursor is "<epoch>.<seq>"; one from another run of the double (or unreadable) pulls everything.
  let after = -1;
  if (since) {
    const m = /^([a-z0-9]+)\.(\d+)$/.exec(since);
    if (m && m[1] === state.epoch) after = Number(m[2]);
  }
  const changed = <T extends { seq: number }>(xs: Iterable<T>) => [...xs].filter((x) => x.seq > after);
  return {
    ledgers: changed(book.ledgers.values()).map((l) => ledgerView(book, l)),
    accountGroups: changed(book.groups.values()).map(groupView),
    voucherTypes: changed(book.voucherTypes.values()).map(voucherTypeView),
    cursor: `${state.epoch}.${state.seq}`,
  };
}

export function registerAccounts(r: Routes): void {
  r.add("GET", "/v1/account-groups", "company", "The account-group tree", listAccountGroups);
  r.add("POST", "/v1/account-groups", "company", "Create an account group under a parent", createAccountGroup);
  r.add("PATCH", "/v1/account-groups/:id", "company", "Rename or move an account group", updateAccountGroup);
  r.add("DELETE", "/v1/account-groups/:id", "company", "Delete an unused account group", deleteAccountGroup);

  r.add("GET", "/v1/ledgers", "company", "Ledgers, paged, with search, group filter and balances", listLedgers);
  r.add("GET", "/v1/ledgers/:id", "company", "One ledger with its closing balance", getLedger);
  r.add("POST", "/v1/ledgers", "company", "Create a ledger", createLedger);
  r.add("PATCH", "/v1/ledgers/:id", "company", "Update a ledger", updateLedger);
  r.add("DELETE", "/v1/ledgers/:id", "company", "Delete a ledger without postings", deleteLedger);

  r.add("GET", "/v1/voucher-types", "company", "Voucher types, optionally of one base type", listVoucherTypes);

  r.add("GET", "/v1/sync/pull", "company", "Ledgers, account groups and voucher types changed since a cursor", pullChanges);
}
