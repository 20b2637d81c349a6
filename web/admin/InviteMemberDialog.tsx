import { useState } from "react";
import { ApiError, isUnknownOutcome, unknownOutcomeText } from "@/api";
import { Field, MasterFormDialog } from "@/masters";
import { Input, Select, useToast } from "@/ui";
import { useCreateInvite } from "./queries";
import { assignableRoles } from "./team";

export interface InviteMemberDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  canAssignOwner: boolean;
  onInvited: () => void;
}

function inviteErrorText(error: unknown): string {
  if (isUnknownOutcome(error)) return unknownOutcomeText("invite", "the team list");
  if (error instanceof ApiError) {
    return error.code === "CONFLICT" ? "This person is already a member or has a pending invite." : error.message;
  }
  return "Could not send the invite.";
}

/** Keeps what was typed when closed without sending, until an invitation goes out. */
export function InviteMemberDialog({ open, onOpenChange, canAssignOwner, onInvited }: InviteMemberDialogProps) {
  const toast = useToast();
  const invite = useCreateInvite();
  const [email, setEmail] = useState("");
  const [role, setRole] = useState("accountant");
  const [error, setError] = useState("");

  const submit = async () => {
    setError("");
    const trimmed = email.trim();
    if (trimmed === "") return setError("Email is required.");
    let answer: { email: string };
    try {
      answer = await invite.mutateAsync({ email: trimmed, role });
    } catch (failure) {
      return setError(inviteErrorText(failure));
    }
    toast("success", `Invite sent to ${answer.email}.`);
    setEmail("");
    setRole("accountant");
    onInvited();
  };

  return (
    <MasterFormDialog
      open={open}
      onClose={() => onOpenChange(false)}
      title="Invite a team member"
      description="They get an email invite valid for 7 days. Their role decides what they can see and change."
      error={error}
      busy={invite.isPending}
      submitLabel="Send invite"
      busyLabel="Sending…"
      onSubmit={() => void submit()}
    >
      <Field label="Email" required htmlFor="invite-email">
        <Input
          id="invite-email"
          type="email"
          required
          autoFocus
          autoComplete="off"
          placeholder="priya@yourfirm.in"
          value={email}
          onChange={(e) => setEmail(e.target.value)}
        />
      </Field>
      <Field label="Role" htmlFor="invite-role">
        <Select id="invite-role" value={role} onValueChange={setRole}>
          {assignableRoles(canAssignOwner).map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </Select>
      </Field>
    </MasterFormDialog>
  );
}
