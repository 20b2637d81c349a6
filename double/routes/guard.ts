// The server decides who may change the masters: a member whose permissions lack
// "masters:write" is refused every write of a master record, whatever the client showed.

import { ApiFail } from "../http";
import type { Membership } from "../state";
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
