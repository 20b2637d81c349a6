// Sign-in, tokens, the current user, the firm's members and invitations, and companies.

import { ApiFail, paged, readPaging, reply } from "../http";
import { emptyBook } from "../seed";
import type { Ctx, Routes, UserCtx } from "../context";
import type { Address, BankDetails, CompanyBook, Role, UserRec } from "../state";
import { booksOfTenant } from "../state";
import { fyStartOf, isIsoDate, isPlainObject, newId, nowIso, todayIso } from "../util";
import { bodyObject, conflict, ensureUnique, has, invalid, optText, reqText } from "./common";

const ROLES: Role[] = ["owner", "admin", "accountant", "data_entry", "auditor"];

function bearer(ctx: Ctx): string | null {
  const m = /^Bearer (\S+)$/.exec(ctx.req.headers.authorization ?? "");
  return m ? m[1] : null;
}

function tenantsOf(ctx: Ctx, user: UserRec) {
  return user.memberships.map((m) => ({ id: m.tenantId, name: ctx.state.tenants.get(m.tenantId)?.name ?? "", role: m.role }));
}

function companyView(b: CompanyBook) {
  const c = b.company;
  return {
    id: c.id,
    name: c.name,
    gstin: c.gstin,
    stateCode: c.stateCode,
    address: c.address,
    bankDetails: c.bankDetails,
    invoiceTerms: c.invoiceTerms,
    financialYearStart: b.years.find((y) => !y.isClosed)?.startDate ?? b.years[0]?.startDate ?? null,
    createdAt: c.createdAt,
  };
}

function bookOfSession(ctx: UserCtx, id: string): CompanyBook {
  const b = ctx.state.books.get(id);
  if (!b || b.company.tenantId !== ctx.session.tenantId) throw new ApiFail(404, "NOT_FOUND", "Company not found");
  return b;
}

function readAddress(body: Record<string, unknown>, field: string): Address | null {
  const v = body[field];
  if (v === undefined || v === null) return null;
  if (!isPlainObject(v)) throw invalid(field, `${field} must be an object`);
  const a = {
    line1: optText(v, "line1"),
    line2: optText(v, "line2"),
    city: optText(v, "city"),
    state: optText(v, "state"),
    pincode: optText(v, "pincode"),
  };
  return Object.values(a).some((x) => x !== null) ? a : null;
}

function readBank(body: Record<string, unknown>): BankDetails | null {
  const v = body.bankDetails;
  if (v === undefined || v === null) return null;
  if (!isPlainObject(v)) throw invalid("bankDetails", "bankDetails must be an object");
  const b = {
    bankName: optText(v, "bankName"),
    accountNumber: optText(v, "accountNumber"),
    ifsc: optText(v, "ifsc"),
    branch: optText(v, "branch"),
    upiId: optText(v, "upiId"),
  };
  return Object.values(b).some((x) => x !== null) ? b : null;
}

function checkGstin(v: string | null): string | null {
  if (v === null) return null;
  const g = v.toUpperCase();
  if (!/^\d{2}[A-Z0-9]{13}$/.test(g)) throw invalid("gstin", "GSTIN must be 15 characters starting with the state code");
  return g;
}

function checkStateCode(v: string | null): string | null {
  if (v === null) return null;
  if (!/^\d{2}$/.test(v)) throw invalid("stateCode", "stateCode must be two digits");
  return v;
}

function memberView(user: UserRec, tenantId: string) {
  const m = user.memberships.find((x) => x.tenantId === tenantId)!;
  return {
    id: m.memberId,
    userId: user.id,
    name: user.name,
    email: user.email,
    role: m.role,
    effectivePermissions: m.effectivePermissions ?? rolePermissions(m.role),
    createdAt: m.createdAt,
  };
}

const ROLE_TABLE: Record<Role, string[]> = {
  owner: [
    "masters:read", "masters:write", "vouchers:read", "vouchers:create", "vouchers:edit", "vouchers:delete", "reports:view",
    "gst:manage", "imports:run", "export:run", "users:manage", "settings:manage", "billing:manage",
  ],
  admin: [],
  accountant: [],
  data_entry: ["masters:read", "vouchers:read", "vouchers:create", "vouchers:edit", "reports:view"],
  auditor: ["masters:read", "vouchers:read", "reports:view", "export:run"],
};
ROLE_TABLE.admin = ROLE_TABLE.owner;
ROLE_TABLE.accountant = ROLE_TABLE.owner.slice(0, 10);

export function rolePermissions(role: Role): string[] {
  return [...ROLE_TABLE[role]];
}

function membersOfTenant(ctx: UserCtx): UserRec[] {
  return [...ctx.state.users.values()].filter((u) => u.memberships.some((m) => m.tenantId === ctx.session.tenantId));
}

function readRole(body: Record<string, unknown>): Role {
  const r = body.role;
  if (typeof r !== "string" || !ROLES.includes(r as Role)) throw invalid("role", `role must be one of ${ROLES.join(", ")}`);
  return r as Role;
}

function login(ctx: Ctx) {
  const body = bodyObject(ctx);
  if (typeof body.email !== "string" || body.email.trim() === "") throw invalid("email", "email is required");
  if (typeof body.password !== "string" || body.password === "") throw invalid("password", "password is required");
  const email = body.email.trim().toLowerCase();
  const user = [...ctx.state.users.values()].find((u) => u.email.toLowerCase() === email);
  if (!user || user.password !== body.password) throw new ApiFail(401, "INVALID_CREDENTIALS", "Invalid email or password");
  const tenantId = body.tenantId;
  if (tenantId !== undefined && tenantId !== null && typeof tenantId !== "string") throw invalid("tenantId", "tenantId must be text or null");
  if (tenantId === undefined || tenantId === null || tenantId === "") {
    if (user.memberships.length === 0) throw new ApiFail(403, "FORBIDDEN", "This account does not belong to any firm");
    if (user.memberships.length > 1) return { requiresTenantSelection: true, tenants: tenantsOf(ctx, user) };
    return ctx.srv.issueTokens(user.id, user.memberships[0].tenantId);
  }
  if (!user.memberships.some((m) => m.tenantId === tenantId)) throw new ApiFail(403, "FORBIDDEN", "You are not a member of this firm");
  return ctx.srv.issueTokens(user.id, tenantId);
}

function signUp(ctx: Ctx) {
  const body = bodyObject(ctx);
  const name = reqText(body, "name");
  const email = reqText(body, "email").toLowerCase();
  if (!/^[^@\s]+@[^@\s]+\.[^@\s]+$/.test(email)) throw invalid("email", "email is not an e-mail address");
  if (typeof body.password !== "string" || body.password.length < 8) throw invalid("password", "password needs at least 8 characters");
  if ([...ctx.state.users.values()].some((u) => u.email.toLowerCase() === email)) throw conflict("An account with this e-mail already exists");
  const tenant = { id: newId(), name: optText(body, "firmName") ?? `${name}'s firm` };
  ctx.state.tenants.set(tenant.id, tenant);
  const user: UserRec = { id: newId(), name, email, password: body.password, memberships: [{ tenantId: tenant.id, role: "owner", memberId: newId(), createdAt: nowIso() }] };
  ctx.state.users.set(user.id, user);
  return reply(201, ctx.srv.issueTokens(user.id, tenant.id));
}

function refreshTokens(ctx: Ctx) {
  const body = bodyObject(ctx);
  if (typeof body.refreshToken !== "string" || body.refreshToken === "") throw invalid("refreshToken", "refreshToken is required");
  const pair = ctx.srv.refresh(body.refreshToken);
  if (!pair) throw new ApiFail(401, "UNAUTHORIZED", "The refresh token is not valid");
  return pair;
}

function currentUser(ctx: UserCtx) {
  const s = ctx.session;
  const out: Record<string, unknown> = {
    user: { id: s.user.id, name: s.user.name, email: s.user.email },
    tenant: { id: s.tenantId, name: ctx.state.tenants.get(s.tenantId)?.name ?? "" },
    role: s.membership.role,
    companies: booksOfTenant(ctx.state, s.tenantId).map((b) => ({ id: b.company.id, name: b.company.name })),
  };
  if (s.membership.effectivePermissions) out.effectivePermissions = [...s.membership.effectivePermissions];
  return out;
}

// Open to callers whose access token has already lapsed: the refresh token they hand back must
// stop working all the same.
function logout(ctx: Ctx) {
  const body = ctx.body;
  const refresh = isPlainObject(body) && typeof body.refreshToken === "string" ? body.refreshToken : null;
  ctx.srv.revoke(bearer(ctx), refresh);
  return undefined;
}

// ---- firm members and invitations ----
function listMembers(ctx: UserCtx) {
  return {
    data: membersOfTenant(ctx).map((u) => memberView(u, ctx.session.tenantId)),
  };
}

function changeMemberRole(ctx: UserCtx) {
  const body = bodyObject(ctx);
  const role = readRole(body);
  const tenantId = ctx.session.tenantId;
  const user = membersOfTenant(ctx).find((u) => u.memberships.some((m) => m.tenantId === tenantId && m.memberId === ctx.params.id));
  if (!user) throw new ApiFail(404, "NOT_FOUND", "Member not found");
  const m = user.memberships.find((x) => x.tenantId === tenantId)!;
  if (m.role === "owner" && role !== "owner") {
    const owners = membersOfTenant(ctx).filter((u) => u.memberships.some((x) => x.tenantId === tenantId && x.role === "owner"));
    if (owners.length <= 1) throw conflict("The firm must keep at least one owner");
  }
  m.role = role;
  if (m.effectivePermissions) m.effectivePermissions = rolePermissions(role);
  return memberView(user, tenantId);
}

function removeMember(ctx: UserCtx) {
  const tenantId = ctx.session.tenantId;
  const user = membersOfTenant(ctx).find((u) => u.memberships.some((m) => m.tenantId === tenantId && m.memberId === ctx.params.id));
  if (!user) throw new ApiFail(404, "NOT_FOUND", "Member not found");
  const m = user.memberships.find((x) => x.tenantId === tenantId)!;
  if (m.role === "owner") {
    const owners = membersOfTenant(ctx).filter((u) => u.memberships.some((x) => x.tenantId === tenantId && x.role === "owner"));
    if (owners.length <= 1) throw conflict("The firm must keep at least one owner");
  }
  user.memberships = user.memberships.filter((x) => x !== m);
  return undefined;
}

function listInvites(ctx: UserCtx) {
  return {
    data: [...ctx.state.invites.values()]
      .filter((i) => i.tenantId === ctx.session.tenantId)
      .map((i) => ({ id: i.id, email: i.email, role: i.role, expiresAt: i.expiresAt })),
  };
}

function inviteMember(ctx: UserCtx) {
  const body = bodyObject(ctx);
  const email = reqText(body, "email").toLowerCase();
  if (!/^[^@\s]+@[^@\s]+\.[^@\s]+$/.test(email)) throw invalid("email", "email is not an e-mail address");
  const role = readRole(body);
  const tenantId = ctx.session.tenantId;
  if (membersOfTenant(ctx).some((u) => u.email.toLowerCase() === email)) throw conflict("This person is already a member");
  if ([...ctx.state.invites.values()].some((i) => i.tenantId === tenantId && i.email === email)) throw conflict("This person is already invited");
  const inv = { id: newId(), tenantId, email, role, expiresAt: new Date(Date.now() + 7 * 86400000).toISOString() };
  ctx.state.invites.set(inv.id, inv);
  return reply(201, { id: inv.id, email: inv.email, role: inv.role, expiresAt: inv.expiresAt });
}

function revokeInvite(ctx: UserCtx) {
  const inv = ctx.state.invites.get(ctx.params.id);
  if (!inv || inv.tenantId !== ctx.session.tenantId) throw new ApiFail(404, "NOT_FOUND", "Invitation not found");
  ctx.state.invites.delete(inv.id);
  return undefined;
}

// ---- companies ----
function listCompanies(ctx: UserCtx) {
  const rows = booksOfTenant(ctx.state, ctx.session.tenantId).map(companyView);
  return paged(rows, readPaging(ctx.query, 100));
}

function getCompany(ctx: UserCtx) {
  return companyView(bookOfSession(ctx, ctx.params.id));
}

function createCompany(ctx: UserCtx) {
  const body = bodyObject(ctx);
  const name = reqText(body, "name");
  const gstin = checkGstin(optText(body, "gstin"));
  const stateCode = checkStateCode(optText(body, "stateCode")) ?? (gstin ? gstin.slice(0, 2) : "27");
  const fyStart = optText(body, "fyStart") ?? fyStartOf(todayIso());
  if (!isIsoDate(fyStart)) throw invalid("fyStart", "fyStart must be a date in the form YYYY-MM-DD");
  const tenantId = ctx.session.tenantId;
  ensureUnique(booksOfTenant(ctx.state, tenantId), (b) => b.company.name, name, null, (b) => b.company.id, "A company named");
  const company = { id: newId(), tenantId, name, gstin, stateCode, address: null, bankDetails: null, invoiceTerms: null, createdAt: nowIso() };
  const book = emptyBook(company, [fyStart], [false]);
  ctx.state.books.set(company.id, book);
  for (const l of book.ledgers.values()) l.seq = ctx.state.seq;
  return reply(201, companyView(book));
}

function updateCompany(ctx: UserCtx) {
  const book = bookOfSession(ctx, ctx.params.id);
  const body = bodyObject(ctx);
  const c = book.company;
  if (has(body, "name")) {
    const name = reqText(body, "name");
    ensureUnique(booksOfTenant(ctx.state, c.tenantId), (b) => b.company.name, name, c.id, (b) => b.company.id, "A company named");
    c.name = name;
  }
  if (has(body, "gstin")) c.gstin = checkGstin(optText(body, "gstin"));
  if (has(body, "stateCode")) c.stateCode = checkStateCode(optText(body, "stateCode"));
  if (has(body, "address")) c.address = readAddress(body, "address");
  if (has(body, "bankDetails")) c.bankDetails = readBank(body);
  if (has(body, "invoiceTerms")) c.invoiceTerms = optText(body, "invoiceTerms", 5000);
  return companyView(book);
}

function listFinancialYears(ctx: UserCtx) {
  const book = bookOfSession(ctx, ctx.params.id);
  return { data: book.years.map((y) => ({ id: y.id, label: y.label, startDate: y.startDate, endDate: y.endDate, isClosed: y.isClosed })) };
}

export function registerAuth(r: Routes): void {
  r.add("POST", "/v1/auth/login", "anonymous", "Sign in with e-mail and password (and the firm when the account has several)", login);
  r.add("POST", "/v1/auth/register", "anonymous", "Create an account with a firm of its own", signUp);
  r.add("POST", "/v1/auth/refresh", "anonymous", "Exchange a refresh token for a new token pair", refreshTokens);
  r.add("GET", "/v1/auth/me", "user", "The signed-in user, firm, role, permissions and companies", currentUser);
  r.add("POST", "/v1/auth/logout", "anonymous", "Sign out: the refresh token and the access token stop working", logout);

  r.add("GET", "/v1/tenant/members", "user", "Members of the firm", listMembers);
  r.add("PATCH", "/v1/tenant/members/:id", "user", "Change a member's role", changeMemberRole);
  r.add("DELETE", "/v1/tenant/members/:id", "user", "Remove a member from the firm", removeMember);
  r.add("GET", "/v1/tenant/invites", "user", "Open invitations of the firm", listInvites);
  r.add("POST", "/v1/tenant/invites", "user", "Invite a person to the firm", inviteMember);
  r.add("DELETE", "/v1/tenant/invites/:id", "user", "Revoke an invitation", revokeInvite);

  r.add("GET", "/v1/companies", "user", "Companies of the firm", listCompanies);
  r.add("GET", "/v1/companies/:id", "user", "One company's profile", getCompany);
  r.add("POST", "/v1/companies", "user", "Create a company with the standard chart of accounts", createCompany);
  r.add("PATCH", "/v1/companies/:id", "user", "Update a company's profile", updateCompany);
  r.add("GET", "/v1/companies/:id/financial-years", "user", "Financial years of a company", listFinancialYears);
}

