import { describe, expect, it } from "vitest";
import { ApiError, unknownOutcomeText, type TenantMember } from "@/api";
import { LAST_OWNER_TEXT, ROLE_OPTIONS, assignableRoles, memberErrorText, memberRows, revokeErrorText, roleBadgeClass, roleLabel } from "./team";

const member = (id: string, role: string, name = `Name ${id}`): TenantMember => ({
  id,
  userId: `u-${id}`,
  name,
  email: `${id}@firm.in`,
  role,
  effectivePermissions: [],
  createdAt: "2026-04-01T10:00:00.000Z",
});

/** [display name, last owner, manageable] per row. */
const view = (members: TenantMember[], userId: string, role: string) =>
  memberRows(members, userId, role).map((r) => [r.displayName, r.isLastOwner, r.manageable, r.isSelf]);

describe("owner rules", () => {
  it.each([
    [
      "one owner, seen by that owner",
      [member("a", "owner"), member("b", "accountant")],
      "u-a",
      "owner",
      [
        ["Name a", true, true, true],
        ["Name b", false, true, false],
      ],
    ],
    [
      "two owners, seen by an owner: both manageable, neither the last",
      [member("a", "owner"), member("b", "owner"), member("c", "auditor", "")],
      "u-a",
      "owner",
      [
        ["Name a", false, true, true],
        ["Name b", false, true, false],
        ["c@firm.in", false, true, false],
      ],
    ],
    [
      "two owners, seen by an admin: owners out of reach",
      [member("a", "owner"), member("b", "owner"), member("c", "admin")],
      "u-c",
      "admin",
      [
        ["Name a", false, false, false],
        ["Name b", false, false, false],
        ["Name c", false, true, true],
      ],
    ],
  ])("%s", (_name, members, userId, role, rows) => expect(view(members, userId, role)).toEqual(rows));

  it("offers the owner role only to an owner", () => {
    expect(assignableRoles(true).map((o) => o.value)).toEqual(["owner", "admin", "accountant", "data_entry", "auditor"]);
    expect(assignableRoles(false).map((o) => o.value)).toEqual(["admin", "accountant", "data_entry", "auditor"]);
  });
});

describe("role names and colours", () => {
  it("labels the five roles and leaves an unknown one as it is", () => {
    expect(ROLE_OPTIONS.map((o) => roleLabel(o.value))).toEqual(["Owner", "Admin", "Accountant", "Data Entry", "Auditor"]);
    expect(roleLabel("billing_clerk")).toBe("billing_clerk");
    expect(roleBadgeClass("billing_clerk")).toBe("");
    expect(roleBadgeClass("toString")).toBe("");
    expect(new Set(ROLE_OPTIONS.map((o) => roleBadgeClass(o.value))).size).toBe(5);
  });
});

describe("texts of refused writes", () => {
  it.each([
    [new ApiError(409, "CONFLICT", "The firm must keep at least one owner"), LAST_OWNER_TEXT],
    [new ApiError(403, "FORBIDDEN", "You may not manage members"), "You may not manage members"],
    [new Error("x"), "Could not change the role."],
    [new ApiError(0, "TIMEOUT", "x"), unknownOutcomeText("change", "the team list")],
  ])("a role change or removal: %#", (error, text) => expect(memberErrorText(error, "Could not change the role.")).toBe(text));

  it.each([
    [new ApiError(409, "CONFLICT", "The invitation was already accepted"), "The invitation was already accepted"],
    [new ApiError(500, "INTERNAL", ""), "Could not revoke the invite."],
    [new Error("x"), "Could not revoke the invite."],
  ])("a revocation shows the server's reason: %#", (error, text) => expect(revokeErrorText(error)).toBe(text));
});
