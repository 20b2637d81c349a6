import { useRef, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { Trash2, UserPlus, Users } from "lucide-react";
import { useAuth, useCan, type TenantInvite } from "@/api";
import { useModalKeys } from "@/masters";
import {
  Badge,
  Button,
  Dialog,
  DialogContent,
  DialogFooter,
  DialogHeading,
  Select,
  cn,
  formatDate,
  useToast, useScreenFocus } from "@/ui";
import { LoadFailed, WithTooltip } from "./adminKit";
import { InviteMemberDialog } from "./InviteMemberDialog";
import { invitesQuery, membersQuery, useRemoveMember, useRevokeInvite, useUpdateMember } from "./queries";
import { assignableRoles, memberErrorText, memberRows, revokeErrorText, roleBadgeClass, roleLabel, type MemberRow } from "./team";

function Title() {
  return (
    <h1 className="flex items-center gap-2 text-lg font-semibold tracking-tight">
      <Users className="h-5 w-5 text-muted-foreground" aria-hidden />
      Users &amp; Team
    </h1>
  );
}

function RoleBadge({ role, title }: { role: string; title?: string }) {
  return (
    <Badge className={cn("px-2 py-0.5", roleBadgeClass(role))} title={title}>
      {roleLabel(role)}
    </Badge>
  );
}

function SectionHeading({ children }: { children: string }) {
  return <h2 className="text-xs font-semibold uppercase tracking-wide text-muted-foreground">{children}</h2>;
}

export function TeamPage() {
  const canManage = useCan("users:manage");
  if (!canManage) {
    return (
      <div className="flex flex-col gap-4 p-6">
        <Title />
        <div className="rounded-lg border bg-card p-4 text-sm text-muted-foreground">
          You don't have permission to manage team members. Ask an owner or admin.
        </div>
      </div>
    );
  }
  return <TeamScreen />;
}

function TeamScreen() {
  const { user, role } = useAuth();
  const toast = useToast();
  const members = useQuery(membersQuery(true));
  const invites = useQuery(invitesQuery(true));
  useScreenFocus({ ready: !members.isPending || members.isError });
  const updateMember = useUpdateMember();
  const revokeInvite = useRevokeInvite();
  const [inviteOpen, setInviteOpen] = useState(false);
  const [removing, setRemoving] = useState<MemberRow | null>(null);
  const isOwner = role === "owner";
  const rows = memberRows(members.data ?? [], user?.id ?? null, role);
  const roleOptions = assignableRoles(isOwner);

  const changeRole = async (row: MemberRow, next: string) => {
    try {
      const answer = await updateMember.mutateAsync({ id: row.member.id, role: next });
      toast("success", `${answer.name || answer.email} is now ${roleLabel(answer.role)}.`);
    } catch (failure) {
      toast("error", memberErrorText(failure, "Could not change the role."));
    }
  };

  const revoke = async (invite: TenantInvite) => {
    try {
      await revokeInvite.mutateAsync(invite.id);
      toast("success", "Invite revoked.");
    } catch (failure) {
      toast("error", revokeErrorText(failure));
    }
  };

  return (
    <div className="flex max-w-5xl flex-col gap-5 p-6">
      <header className="flex items-start justify-between gap-3">
        <div>
          <Title />
          <p className="text-sm text-muted-foreground">Invite teammates, assign roles, and manage who can do what.</p>
        </div>
        <Button size="sm" onClick={() => setInviteOpen(true)}>
          <UserPlus className="h-4 w-4" aria-hidden />
          Invite member
        </Button>
      </header>

      <section className="flex flex-col gap-2" aria-label="Members">
        <SectionHeading>Members</SectionHeading>
        {members.isError ? (
          <LoadFailed error={members.error} what="the members" onRetry={() => void members.refetch()} />
        ) : members.isPending ? (
          <p className="text-sm text-muted-foreground">Loading members…</p>
        ) : rows.length === 0 ? (
          <p className="text-sm text-muted-foreground">No members yet.</p>
        ) : (
          <div className="overflow-hidden rounded-lg border bg-card">
            <table aria-label="Members" tabIndex={0} data-first-key="" className="w-full text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-ring">
              <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
                <tr>
                  <th className="px-3 py-2 text-left font-medium">Member</th>
                  <th className="px-3 py-2 text-left font-medium">Role</th>
                  <th className="px-3 py-2 text-left font-medium">Permissions</th>
                  <th className="px-3 py-2 text-left font-medium">Joined</th>
                  <th className="px-3 py-2 text-right font-medium">Actions</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((row) => {
                  const { member } = row;
                  const perms = member.effectivePermissions ?? [];
                  const editable = row.manageable && !row.isLastOwner;
                  return (
                    <tr key={member.id} className="border-t">
                      <td className="px-3 py-2">
                        <div className="font-medium">
                          {row.displayName}
                          {row.isSelf ? <span className="ml-1 text-muted-foreground">(you)</span> : null}
                        </div>
                        <div className="text-xs text-muted-foreground">{member.email}</div>
                      </td>
                      <td className="px-3 py-2">
                        {editable ? (
                          <Select
                            aria-label={`Role of ${row.displayName}`}
                            className="h-8 w-36"
                            value={member.role}
                            disabled={updateMember.isPending}
                            onValueChange={(next) => void changeRole(row, next)}
                          >
                            {roleOptions.map((option) => (
                              <option key={option.value} value={option.value}>
                                {option.label}
                              </option>
                            ))}
                          </Select>
                        ) : (
                          <RoleBadge role={member.role} title={row.isLastOwner ? "The last owner cannot be demoted." : undefined} />
                        )}
                      </td>
                      <td className="px-3 py-2 text-muted-foreground" title={perms.join(", ")}>
                        {perms.length} perms
                      </td>
                      <td className="px-3 py-2 font-mono text-xs">{formatDate(member.createdAt?.slice(0, 10))}</td>
                      <td className="px-3 py-2 text-right">
                        <WithTooltip tooltip={row.isLastOwner ? "The last owner cannot be removed." : undefined}>
                          <Button
                            size="inline"
                            variant="ghost"
                            className="text-destructive hover:text-destructive"
                            aria-label={`Remove ${row.displayName}`}
                            disabled={!editable}
                            onClick={() => setRemoving(row)}
                          >
                            <Trash2 className="h-3.5 w-3.5" aria-hidden />
                            Remove
                          </Button>
                        </WithTooltip>
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
        )}
      </section>

      <section className="flex flex-col gap-2" aria-label="Pending invites">
        <SectionHeading>Pending invites</SectionHeading>
        {invites.isError ? (
          <LoadFailed error={invites.error} what="the invitations" onRetry={() => void invites.refetch()} />
        ) : invites.isPending ? (
          <p className="text-sm text-muted-foreground">Loading invites…</p>
        ) : invites.data.length === 0 ? (
          <p className="text-sm text-muted-foreground">No pending invites.</p>
        ) : (
          <ul className="divide-y rounded-lg border bg-card">
            {invites.data.map((invite) => (
              <li key={invite.id} className="flex items-center gap-3 px-3 py-2 text-sm" aria-label={invite.email}>
                <span className="flex-1 font-medium">{invite.email}</span>
                <RoleBadge role={invite.role} />
                <span className="w-40 text-xs text-muted-foreground">
                  {invite.expiresAt ? `expires ${formatDate(invite.expiresAt.slice(0, 10))}` : "—"}
                </span>
                <Button
                  size="inline"
                  variant="ghost"
                  className="text-destructive hover:text-destructive"
                  aria-label={`Revoke ${invite.email}`}
                  disabled={revokeInvite.isPending}
                  onClick={() => void revoke(invite)}
                >
                  Revoke
                </Button>
              </li>
            ))}
          </ul>
        )}
      </section>

      <InviteMemberDialog
        open={inviteOpen}
        onOpenChange={setInviteOpen}
        canAssignOwner={isOwner}
        // The invitation's mutation has already invalidated both lists.
        onInvited={() => setInviteOpen(false)}
      />
      <RemoveMemberDialog row={removing} onClose={() => setRemoving(null)} />
    </div>
  );
}

function RemoveMemberDialog({ row, onClose }: { row: MemberRow | null; onClose: () => void }) {
  return (
    <Dialog open={row !== null} onOpenChange={(open) => (open ? undefined : onClose())}>
      {row ? <RemovePanel row={row} onClose={onClose} /> : null}
    </Dialog>
  );
}

function RemovePanel({ row, onClose }: { row: MemberRow; onClose: () => void }) {
  const toast = useToast();
  const remove = useRemoveMember();
  const panelRef = useRef<HTMLDivElement>(null);
  const onKeyDown = useModalKeys(panelRef);

  const confirm = async () => {
    try {
      await remove.mutateAsync(row.member.id);
    } catch (failure) {
      toast("error", memberErrorText(failure, "Could not remove the member."));
      return;
    }
    toast("success", "Member removed.");
    onClose();
  };

  return (
    <DialogContent aria-label="Remove member?">
      <div ref={panelRef} className="grid gap-4" onKeyDown={onKeyDown}>
        <DialogHeading
          title="Remove member?"
          description={`${row.displayName} will lose access to this firm immediately. Their past vouchers and audit trail stay intact.`}
        />
        <DialogFooter>
          <Button variant="secondary" autoFocus onClick={onClose}>
            Keep member
          </Button>
          <Button variant="destructive" disabled={remove.isPending} onClick={() => void confirm()}>
            {remove.isPending ? "Removing…" : "Remove member"}
          </Button>
        </DialogFooter>
      </div>
    </DialogContent>
  );
}
