import { cn } from "@/ui";
import { ShellDialog } from "./ShellDialog";

export interface CompanyFeatureRow {
  label: string;
  detail: string;
  state: string;
  enabled: boolean;
}

export function companyFeatureRows(fyLabel?: string): CompanyFeatureRow[] {
  return [
    { label: "Accounting vouchers", detail: "Payment, Receipt, Contra, Journal, Sales, Purchase, Notes", state: "Enabled", enabled: true },
    { label: "Multiple financial years", detail: fyLabel ? `Current: FY ${fyLabel}` : "Year-wise books", state: "Enabled", enabled: true },
    { label: "GST and invoicing", detail: "Tax auto-calculation, GSTR data", state: "Phase 2", enabled: false },
    { label: "Inventory", detail: "Stock items, units, godowns", state: "Phase 3", enabled: false },
  ];
}

export function CompanyFeaturesDialog({ companyName, fyLabel, onClose }: { companyName?: string; fyLabel?: string; onClose: () => void }) {
  return (
    <ShellDialog title="Company features" onClose={onClose}>
      {companyName && <p className="mb-3 text-xs uppercase tracking-wide text-muted-foreground">{companyName}</p>}
      <div className="flex flex-col gap-2">
        {companyFeatureRows(fyLabel).map((row) => (
          <div key={row.label} className="flex items-center gap-3 rounded-md border px-3 py-2">
            <div className="min-w-0 flex-1">
              <div className="text-sm font-medium">{row.label}</div>
              <div className="truncate text-xs text-muted-foreground">{row.detail}</div>
            </div>
            <span
              className={cn(
                "rounded-full px-2 py-0.5 text-[11px] font-medium",
                row.enabled ? "bg-credit-soft text-credit" : "bg-muted text-muted-foreground",
              )}
            >
              {row.state}
            </span>
          </div>
        ))}
      </div>
    </ShellDialog>
  );
}
