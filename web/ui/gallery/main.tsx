// A page that shows every widget of the UI kit, built only for the screenshot
// test in a real browser; it is not part of the application.
// Query: ?theme=dark for the dark theme, ?dialog=1 to open the dialog.
import { useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { Landmark, Wallet } from "lucide-react";
import "@fontsource-variable/inter";
import "@fontsource-variable/jetbrains-mono";
import "../styles.css";
import {
  AmountCell,
  BADGE_TONES,
  Badge,
  Button,
  Checkbox,
  Dialog,
  DialogContent,
  DialogFooter,
  DialogHeading,
  FieldLabel,
  FunctionKeyBar,
  Input,
  Kbd,
  Select,
  StatCard,
  Textarea,
  ToastProvider,
  formatRupees,
  useToast,
  type BadgeTone,
  type ButtonSize,
  type ButtonVariant,
} from "@/ui";

const params = new URLSearchParams(location.search);
document.documentElement.classList.toggle("dark", params.get("theme") === "dark");

const VARIANTS: ButtonVariant[] = ["default", "secondary", "ghost", "destructive"];
const SIZES: ButtonSize[] = ["default", "sm", "inline", "icon"];

function Section({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="rounded-lg border bg-card p-4 shadow-sm">
      <h2 className="mb-3 text-xs font-semibold uppercase tracking-wide text-muted-foreground">{title}</h2>
      {children}
    </section>
  );
}

function Toasts() {
  const showToast = useToast();
  useEffect(() => {
    showToast("success", "Voucher 42 saved");
    showToast("error", "Could not reach the server");
    showToast("info", "Saved locally — will sync when you reconnect.");
  }, [showToast]);
  return null;
}

const ROWS: Array<{ name: string; value: string; side?: "dr" | "cr" }> = [
  { name: "Cash", value: "1111.11", side: "dr" },
  { name: "HDFC Bank", value: "888888.88", side: "dr" },
  { name: "Sales", value: "1234567.50", side: "cr" },
  { name: "Round off", value: "0.00" },
];

function Gallery() {
  const [checked, setChecked] = useState(true);
  const [kind, setKind] = useState("payment");
  const [dialogOpen, setDialogOpen] = useState(params.get("dialog") === "1");
  return (
    <div className="min-h-full bg-background p-6 pb-16 text-foreground">
      <h1 className="mb-4 text-lg font-semibold">UI kit — {formatRupees("1234567.5")}</h1>
      <div className="grid grid-cols-2 gap-4">
        <Section title="Buttons">
          <div className="flex flex-col gap-2">
            {VARIANTS.map((variant) => (
              <div key={variant} className="flex items-center gap-2">
                {SIZES.map((size) => (
                  <Button key={size} variant={variant} size={size} title={`${variant} ${size}`}>
                    {size === "icon" ? <Wallet className="h-4 w-4" /> : `${variant} ${size}`}
                  </Button>
                ))}
                <Button variant={variant} size="sm" disabled>
                  disabled
                </Button>
              </div>
            ))}
            <div className="flex items-center gap-2">
              <Button>
                Save <Kbd className="border-primary-foreground/30 bg-primary-foreground/10 text-primary-foreground">Ctrl+A</Kbd>
              </Button>
              <Button variant="secondary">
                Cancel <Kbd className="opacity-70">Esc</Kbd>
              </Button>
            </div>
          </div>
        </Section>
        <Section title="Form fields">
          <div className="grid grid-cols-2 gap-3">
            <div>
              <FieldLabel htmlFor="g-name" required>
                Ledger name
              </FieldLabel>
              <Input id="g-name" placeholder="e.g. Rent" />
            </div>
            <div>
              <FieldLabel htmlFor="g-gstin">GSTIN</FieldLabel>
              <Input id="g-gstin" readOnly value="27AAPFU0939F1ZV" />
            </div>
            <div>
              <FieldLabel htmlFor="g-kind">Voucher kind</FieldLabel>
              <Select id="g-kind" value={kind} onValueChange={setKind}>
                <option value="payment">Payment</option>
                <option value="receipt">Receipt</option>
              </Select>
            </div>
            <div>
              <FieldLabel htmlFor="g-disabled">Disabled</FieldLabel>
              <Input id="g-disabled" disabled value="Not editable" />
            </div>
            <div className="w-40">
              <FieldLabel htmlFor="g-narrow">Narrow select</FieldLabel>
              <Select id="g-narrow" className="w-28" defaultValue="a">
                <option value="a">Dr</option>
                <option value="b">Cr</option>
              </Select>
            </div>
            <label className="flex items-center gap-2 self-end text-sm">
              <Checkbox checked={checked} onCheckedChange={setChecked} /> Maintain bill-wise
            </label>
            <div className="col-span-2">
              <FieldLabel htmlFor="g-narration">Narration</FieldLabel>
              <Textarea id="g-narration" placeholder="Being cash paid for rent" />
            </div>
          </div>
        </Section>
        <Section title="Stat cards">
          <div className="grid grid-cols-2 gap-3">
            <StatCard label="Cash in hand" value={formatRupees("125000")} icon={Wallet} hint="2 ledgers" />
            <StatCard label="Bank" value={formatRupees("9876543.21")} icon={Landmark} onClick={() => {}} />
            <StatCard label="Receivables" value="—" loading hint="Loading" />
            <StatCard label="Payables" value={formatRupees("0")} />
          </div>
        </Section>
        <Section title="Badges and keys">
          <div className="flex flex-wrap items-center gap-2">
            <Badge>default</Badge>
            {(Object.keys(BADGE_TONES) as BadgeTone[]).map((tone) => (
              <Badge key={tone} className={BADGE_TONES[tone]}>
                {tone}
              </Badge>
            ))}
            <Kbd>F2</Kbd>
            <Kbd>Ctrl+K</Kbd>
            <Kbd>Alt+N</Kbd>
          </div>
        </Section>
        <Section title="Amounts">
          <table className="w-full text-sm" data-testid="amounts">
            <thead className="bg-table-header text-xs text-muted-foreground">
              <tr>
                <th className="px-2 py-1 text-left">Ledger</th>
                <th className="w-40 px-2 py-1 text-right">Amount</th>
              </tr>
            </thead>
            <tbody>
              {ROWS.map((row, index) => (
                <tr key={row.name} className={index === 1 ? "row-focus" : index % 2 ? "bg-table-row-alt" : ""}>
                  <td className="px-2 py-1">{row.name}</td>
                  <td className="px-2 py-1">
                    <AmountCell value={row.value} drCr={row.side} />
                  </td>
                </tr>
              ))}
              <tr className="border-t">
                <td className="px-2 py-1 font-semibold">Total</td>
                <td className="px-2 py-1">
                  <AmountCell value="1236567.49" drCr="cr" total />
                </td>
              </tr>
            </tbody>
          </table>
        </Section>
        <Section title="Figures">
          <div className="tnum flex w-40 flex-col items-end font-mono text-sm" data-testid="figures">
            <span>1,111.11</span>
            <span>8,888.88</span>
            <span>12,34,567.50</span>
          </div>
        </Section>
      </div>
      <Dialog open={dialogOpen} onOpenChange={setDialogOpen}>
        <DialogContent>
          <DialogHeading title="Change period" description="Reports show figures for the period chosen here." />
          <div className="grid grid-cols-2 gap-3">
            <div>
              <FieldLabel htmlFor="g-from">From</FieldLabel>
              <Input id="g-from" defaultValue="01-04-2025" autoFocus />
            </div>
            <div>
              <FieldLabel htmlFor="g-to">To</FieldLabel>
              <Input id="g-to" defaultValue="31-03-2026" />
            </div>
          </div>
          <DialogFooter>
            <Button variant="secondary" onClick={() => setDialogOpen(false)}>
              Cancel
            </Button>
            <Button>Apply</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <Toasts />
      <FunctionKeyBar
        keys={[
          { key: "F4", label: "Contra", onTrigger: () => {} },
          { key: "F5", label: "Payment", onTrigger: () => {}, active: true },
          { key: "F6", label: "Receipt", onTrigger: () => {}, disabled: true },
          { key: "F7", label: "Journal", onTrigger: () => {} },
        ]}
        rightKeys={[
          { key: "Alt+E", label: "Export", onTrigger: () => {} },
          { key: "Esc", label: "Quit", onTrigger: () => {} },
        ]}
      />
    </div>
  );
}

createRoot(document.getElementById("root")!).render(
  <ToastProvider>
    <Gallery />
  </ToastProvider>,
);
