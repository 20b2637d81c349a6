import { useState, type FormEvent } from "react";
import { useQuery } from "@tanstack/react-query";
import { Building2, Landmark, Plus } from "lucide-react";
import { ApiError, ErrorCodes, isUnknownOutcome, unknownOutcomeText, useAuth, useCan, type Company } from "@/api";
import { ErrorLine, Field } from "@/masters";
import { Button, Input, Textarea, cn, useToast, useScreenFocus } from "@/ui";
import { LoadFailed, Section, WithTooltip } from "./adminKit";
import { BackupSection } from "./BackupSection";
import { PROFILE_STATE_CODE, companyFormOf, companyRefusal, companyUpdateBody, stateCodeInput, type CompanyForm } from "./companyForms";
import { NewCompanyDialog } from "./NewCompanyDialog";
import { companyQuery, useUpdateCompany } from "./queries";

const MONO = "font-mono";

/** New companies are a role's business, not a permission's: only owners and admins see the button. */
function mayCreateCompanies(role: string | null): boolean {
  return role === "owner" || role === "admin";
}

export function CompanySettingsPage() {
  const { companyId, role } = useAuth();
  const company = useQuery(companyQuery(companyId));
  useScreenFocus({ ready: !company.isPending || company.isError, target: () => document.getElementById("company-name") });
  const [dialogOpen, setDialogOpen] = useState(false);

  return (
    <div className="flex max-w-4xl flex-col gap-4 p-6">
      <header className="flex items-start justify-between gap-3">
        <div>
          <h1 className="flex items-center gap-2 text-lg font-semibold tracking-tight">
            <Building2 className="h-5 w-5 text-muted-foreground" aria-hidden />
            Company
          </h1>
          <p className="text-sm text-muted-foreground">Profile, bank details and terms printed on every invoice.</p>
        </div>
        {mayCreateCompanies(role) ? (
          <Button size="sm" onClick={() => setDialogOpen(true)}>
            <Plus className="h-4 w-4" aria-hidden />
            New company
          </Button>
        ) : null}
      </header>
      {!companyId ? null : company.isError ? (
        <Section title="Profile">
          <LoadFailed error={company.error} what="the company" onRetry={() => void company.refetch()} />
        </Section>
      ) : company.isPending ? (
        <p className="text-sm text-muted-foreground">Loading company…</p>
      ) : (
        <CompanyProfileForm key={companyId} company={company.data} />
      )}
      <BackupSection />
      <NewCompanyDialog open={dialogOpen} onOpenChange={setDialogOpen} />
    </div>
  );
}

type FieldKey = keyof CompanyForm;

export function CompanyProfileForm({ company }: { company: Company }) {
  const { hydrate } = useAuth();
  const canManage = useCan("settings:manage");
  const toast = useToast();
  const update = useUpdateCompany();
  const [form, setForm] = useState<CompanyForm>(() => companyFormOf(company));
  const [error, setError] = useState<string | null>(null);

  const set = (key: FieldKey, value: string) => setForm((f) => ({ ...f, [key]: value }));
  const disabled = update.isPending || !canManage;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (disabled) return;
    setError(null);
    const refusal = companyRefusal(form, PROFILE_STATE_CODE);
    if (refusal) return setError(refusal);
    try {
      await update.mutateAsync({ id: company.id, body: companyUpdateBody(form) });
    } catch (failure) {
      if (isUnknownOutcome(failure)) setError(unknownOutcomeText("change", "the company profile"));
      else if (failure instanceof ApiError) {
        setError(
          failure.code === ErrorCodes.network || failure.code === ErrorCodes.noServer
            ? "The Quorvantix API is not reachable. Changes were not saved."
            : failure.message,
        );
      } else setError("Could not save the settings.");
      return;
    }
    toast("success", "Company settings saved.");
    void hydrate();
  };

  const text = (key: FieldKey, label: string, options: { placeholder?: string; mono?: boolean; upper?: boolean; className?: string; required?: boolean } = {}) => (
    <Field label={label} htmlFor={`company-${key}`} required={options.required} className={options.className}>
      <Input
        id={`company-${key}`}
        autoComplete="off"
        placeholder={options.placeholder}
        className={cn(options.mono && MONO)}
        value={form[key]}
        onChange={(e) => set(key, options.upper ? e.target.value.toUpperCase() : e.target.value)}
      />
    </Field>
  );

  return (
    <form className="flex flex-col gap-4" onSubmit={(e) => void submit(e)} aria-label="Company profile" noValidate>
      <Section title="Profile" note="Printed in the invoice header — name, GSTIN, state and address.">
        <div className="grid grid-cols-2 gap-3">
          {text("name", "Company name", { required: true, className: "col-span-2" })}
          {text("gstin", "GSTIN", { placeholder: "27ABCDE1234F1Z5", mono: true, upper: true })}
          <Field label="State code" htmlFor="company-stateCode">
            <Input
              id="company-stateCode"
              autoComplete="off"
              inputMode="numeric"
              placeholder="27"
              className={cn(MONO, "w-20")}
              value={form.stateCode}
              onChange={(e) => set("stateCode", stateCodeInput(e.target.value))}
            />
          </Field>
          {text("line1", "Address line 1", { className: "col-span-2" })}
          {text("line2", "Address line 2", { className: "col-span-2" })}
          {text("city", "City", { className: "col-span-2" })}
          {text("state", "State")}
          {text("pincode", "Pincode", { mono: true })}
        </div>
      </Section>
      <Section title="Bank details" icon={Landmark} note="Printed in the payment block of your invoices, along with a UPI id if you take UPI payments.">
        <div className="grid grid-cols-2 gap-3">
          {text("bankName", "Bank name", { placeholder: "State Bank of India" })}
          {text("accountNumber", "Account number", { placeholder: "38291045671", mono: true })}
          {text("ifsc", "IFSC", { placeholder: "SBIN0001234", mono: true, upper: true })}
          {text("branch", "Branch", { placeholder: "Shivajinagar, Pune" })}
          {text("upiId", "UPI id", { placeholder: "accounts@sbi", mono: true, className: "col-span-2" })}
        </div>
      </Section>
      <Section title="Invoice terms" note="Terms & conditions printed at the foot of every invoice. One point per line.">
        <Textarea
          aria-label="Invoice terms"
          rows={5}
          placeholder={"Payment due within 30 days.\nInterest @18% p.a. on overdue invoices.\nSubject to local jurisdiction."}
          value={form.invoiceTerms}
          onChange={(e) => set("invoiceTerms", e.target.value)}
        />
      </Section>
      <ErrorLine text={error ?? ""} />
      <div className="flex justify-end">
        <WithTooltip tooltip={canManage ? undefined : "You don't have permission to change settings."}>
          <Button type="submit" disabled={disabled}>
            {update.isPending ? "Saving…" : "Save changes"}
          </Button>
        </WithTooltip>
      </div>
    </form>
  );
}
