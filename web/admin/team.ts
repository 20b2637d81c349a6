// The team screen's rules: role names and colours, the owner rules the client adds on top of the
// server's, and the texts of failed writes.
import { ApiError, isUnknownOutcome, unknownOutcomeText, type TenantMember } from "@/api";
import { BADGE_TONES } from "@/ui";

export type Role = "owner" | "admin" | "accountant" | "data_entry" | "auditor";

export const ROLE_OPTIONS: readonly { value: Role; label: string }[] = [
  { value: "owner", label: "Owner" },
  { value: "admin", label: "Admin" },
  { value: "accountant", label: "Accountant" },
  { value: "data_entry", label: "Data Entry" },
  { value: "auditor", label: "Auditor" },
];

export function roleLabel(role: string): string {
  return ROLE_OPTIONS.find((option) => option.value === role)?.label ?? role;
}

const ROLE_BADGE: Record<string, string> = {
  owner: "bg-primary/10 text-primary",
  admin: BADGE_TONES.info,
  accountant: BADGE_TONES.credit,
  data_entry: BADGE_TONES.warning,
  auditor: BADGE_TONES.muted,
};

export function roleBadgeClass(role: string): string {
  return Object.prototype.hasOwnProperty.call(ROLE_BADGE, role) ? ROLE_BADGE[role] : "";
}

/** The roles a signed-in user may hand out: "owner" only by an owner. */
export function assignableRoles(canAssignOwner: boolean): typeof ROLE_OPTIONS {
  return canAssignOwner ? ROLE_OPTIONS : ROLE_OPTIONS.filter((option) => option.value !== "owner");
}

export const LAST_OWNER_TEXT = "A firm must keep at least one owner. Assign another owner first.";

/** For role changes and removals, where a "CONFLICT" means an owner rule. */
export function memberErrorText(error: unknown, fallback: string): string {
  if (isUnknownOutcome(error)) return unknownOutcomeText("change", "the team list");
  if (error instanceof ApiError) return error.code === "CONFLICT" ? LAST_OWNER_TEXT : error.message;
  return fallback;
}

/** A refused revocation: the server's own reason, since a conflict there is not about owners. */
export function revokeErrorText(error: unknown): string {
  if (isUnknownOutcome(error)) return unknownOutcomeText("change", "the team list");
  return error instanceof ApiError && error.message ? error.message : "Could not revoke the invite.";
}

export interface MemberRow {
  member: TenantMember;
  /** The name, else the e-mail. */
  displayName: string;
  isSelf: boolean;
  isLastOwner: boolean;
  manageable: boolean;
}

/** The members as the table shows them, with the owner rules worked out for the signed-in user. */
export function memberRows(members: readonly TenantMember[], userId: string | null, role: string | null): MemberRow[] {
  const owners = members.filter((m) => m.role === "owner").length;
  return members.map((member) => ({
    member,
    displayName: member.name ? member.name : member.email,
    isSelf: userId !== null && member.userId === userId,
    isLastOwner: member.role === "owner" && owners <= 1,
    manageable: member.role !== "owner" || role === "owner",
  }));
}
