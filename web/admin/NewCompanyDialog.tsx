import { useState } from "react";
import { ApiError, isUnknownOutcome, unknownOutcomeText, useAuth } from "@/api";
import { Field, MasterFormDialog } from "@/masters";
import { DATE_TEXTS, DateInput, Input, financialYearStart, useToast, type IsoDate } from "@/ui";
import { DIALOG_STATE_CODE, companyCreateBody, companyRefusal, stateCodeInput } from "./companyForms";
import { useCreateCompany } from "./queries";

/**
 * Creates another company of the firm and switches to it. What was typed stays when the dialog is
 * closed without creating, until a company is created or the screen is left.
 */
export function NewCompanyDialog({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const { hydrate, setCompanyId } = useAuth();
  const toast = useToast();
  const create = useCreateCompany();
  const [name, setName] = useState("");
  const [gstin, setGstin] = useState("");
  const [stateCode, setStateCode] = useState("");
  const [fyStart, setFyStart] = useState<IsoDate | "">(financialYearStart);
  const [error, setError] = useState("");
  // Held until the new company is selected, so that a second Enter cannot create it twice.
  const [finishing, setFinishing] = useState(false);

  const submit = async () => {
    if (finishing) return;
    setError("");
    const refusal = companyRefusal({ name, gstin, stateCode }, DIALOG_STATE_CODE);
    if (refusal) return setError(refusal);
    if (!fyStart) return setError(DATE_TEXTS.invalid);
    let created: { id: string; name: string };
    setFinishing(true);
    try {
      created = await create.mutateAsync(companyCreateBody({ name, gstin, stateCode, fyStart }));
    } catch (failure) {
      setFinishing(false);
      if (isUnknownOutcome(failure)) {
        // It may exist now: the session's list is read again, so the switcher shows it if it does.
        void hydrate();
        return setError(unknownOutcomeText("company", "the company list"));
      }
      return setError(failure instanceof ApiError ? failure.message : "Could not create the company.");
    }
    toast("success", `Company '${created.name}' created.`);
    // The new company must be in the session's list before it can be selected.
    await hydrate();
    setFinishing(false);
    setCompanyId(created.id);
    setName("");
    setGstin("");
    setStateCode("");
    onOpenChange(false);
  };

  return (
    <MasterFormDialog
      open={open}
      onClose={() => onOpenChange(false)}
      title="New company"
      description="Creates a fresh set of books under this firm — chart of accounts and voucher types are seeded automatically."
      error={error}
      busy={finishing}
      submitLabel="Create company"
      busyLabel="Creating…"
      onSubmit={() => void submit()}
    >
      <Field label="Company name" required htmlFor="new-company-name">
        <Input id="new-company-name" autoFocus autoComplete="off" placeholder="Acme Traders Pvt Ltd" value={name} onChange={(e) => setName(e.target.value)} />
      </Field>
      <div className="grid grid-cols-[1fr_6rem] gap-3">
        <Field label="GSTIN" htmlFor="new-company-gstin">
          <Input
            id="new-company-gstin"
            autoComplete="off"
            placeholder="27ABCDE1234F1Z5"
            className="font-mono"
            value={gstin}
            onChange={(e) => setGstin(e.target.value.toUpperCase())}
          />
        </Field>
        <Field label="State code" htmlFor="new-company-state">
          <Input
            id="new-company-state"
            autoComplete="off"
            inputMode="numeric"
            placeholder="27"
            className="font-mono"
            value={stateCode}
            onChange={(e) => setStateCode(stateCodeInput(e.target.value))}
          />
        </Field>
      </div>
      <Field label="Financial year starts" required htmlFor="new-company-fy">
        <DateInput id="new-company-fy" className="w-36" value={fyStart} onChange={setFyStart} />
      </Field>
    </MasterFormDialog>
  );
}
