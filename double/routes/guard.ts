// The server decides which company a request speaks for, and who may change the masters: a member
// whose permissions lack "masters:write" is refused every write of a master record, whatever the
// client showed.

import type { IncomingMessage } from "node:http";
import type { Session } from "../context";
import { ApiFail } from "../http";
import type { CompanyBook, DoubleState, Membership } from "../state";
import { rolePermissions } from "./auth";

const MASTER_WRITE_PATHS = [
  /^\/v1\/ledgers(\/[^/]+)?$/,
  /^\/v1\/account-groups(\/[^/]+)?$/,
  /^\/v1\/(cost-centres|stock-groups|stock-categories|godowns)(\/[^/]+)?$/,
  /^\/v1\/cost-categories(\/[^/]+)?$/,
  /^\/v1\/currencies(\/[^/]+)?$/,
  /^\/v1\/currencies\/[^/]+\/rates(\/[^/]+)?$/,
  /^\/v1\/budgets(\/[^/]+)?$/,
  /^\/v1\/tds-sections(\/[^/]+)?$/,
  /^\/v1\/units(\/[^/]+)?$/,
  /^\/v1\/stock-items(\/[^/]+)?$/,
  /^\/v1\/batches(\/[^/]+)?$/,
];

export function isMasterWrite(method: string, path: string): boolean {
  if (method !== "POST" && method !== "PATCH" && method !== "PUT" && method !== "DELETE") return false;
  return MASTER_WRITE_PATHS.some((re) => re.test(path));
}

/** Throws 403 "FORBIDDEN" when the member may not write masters. */
export function requireMastersWrite(membership: Membership): void {
  const granted = membership.effectivePermissions ?? rolePermissions(membership.role);
  if (!granted.includes("masters:write")) {
    throw new ApiFail(403, "FORBIDDEN", "You do not have permission to change masters");
  }
}

// The administration operations each need their own permission: a member without it is refused
// whatever the client showed.
const ADMIN_PERMISSIONS: [method: string | null, path: RegExp, permission: string, what: string][] = [
  ["PATCH", /^\/v1\/companies\/[^/]+$/, "settings:manage", "change company settings"],
  ["GET", /^\/v1\/export\/full$/, "export:run", "run exports"],
  ["POST", /^\/v1\/imports\/tally$/, "imports:run", "run imports"],
  [null, /^\/v1\/tenant\/(members|invites)(\/[^/]+)?$/, "users:manage", "manage team members"],
];

/** Throws 403 "FORBIDDEN" when the operation needs a permission the member lacks. */
export function requireAdminPermission(membership: Membership, method: string, path: string): void {
  const rule = ADMIN_PERMISSIONS.find(([m, re]) => (m === null || m === method) && re.test(path));
  if (!rule) return;
  const granted = membership.effectivePermissions ?? rolePermissions(membership.role);
  if (!granted.includes(rule[2])) throw new ApiFail(403, "FORBIDDEN", `You do not have permission to ${rule[3]}`);
}

/** The company named by the X-Company-Id header, when it belongs to the caller's firm. */
export function companyOf(state: DoubleState, req: IncomingMessage, session: Session): CompanyBook {
  const raw = req.headers["x-company-id"];
  const id = Array.isArray(raw) ? raw[0] : raw;
  if (!id) throw new ApiFail(400, "COMPANY_REQUIRED", "Choose a company first (X-Company-Id header)");
  const book = state.books.get(id);
  if (!book) throw new ApiFail(404, "NOT_FOUND", "Company not found");
  if (book.company.tenantId !== session.tenantId) throw new ApiFail(403, "FORBIDDEN", "You do not have access to this company");
  return book;
}
