/** Permission ids and the built-in permissions of each role. */

export const ALL_PERMISSIONS = [
  "masters:read",
  "masters:write",
  "vouchers:read",
  "vouchers:create",
  "vouchers:edit",
  "vouchers:delete",
  "reports:view",
  "gst:manage",
  "imports:run",
  "export:run",
  "users:manage",
  "settings:manage",
  "billing:manage",
] as const;

export type Permission = (typeof ALL_PERMISSIONS)[number];

/** Used only when the server sends no effective permissions for the user. */
export const ROLE_PERMISSIONS: Readonly<Record<string, readonly Permission[]>> = {
  owner: ALL_PERMISSIONS,
  admin: ALL_PERMISSIONS,
  accountant: ALL_PERMISSIONS.slice(0, 10),
  data_entry: ["masters:read", "vouchers:read", "vouchers:create", "vouchers:edit", "reports:view"],
  auditor: ["masters:read", "vouchers:read", "reports:view", "export:run"],
};

/** The server's list when it sent one (even empty), else the role's row, else nothing. */
export function effectivePermissions(role: string | null, permissions: readonly string[] | null): readonly string[] {
  if (permissions !== null) return permissions;
  if (role !== null && Object.prototype.hasOwnProperty.call(ROLE_PERMISSIONS, role)) return ROLE_PERMISSIONS[role];
  return [];
}
