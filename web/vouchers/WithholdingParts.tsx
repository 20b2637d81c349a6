// The pieces both TDS/TCS blocks are built of: the voucher's panel and the GST
// invoice's, which differ in where the party and the base come from, not in these.
import { Percent } from "lucide-react";
import type { TdsSection } from "@/api";
import { Checkbox, FieldLabel, Input, Select, cn, formatAmount, type AmountString } from "@/ui";
import { AmountInput } from "./AmountInput";

/** The line that switches the block on, with what it will post. */
export function WithholdingSwitch({ on, onChange, title, hint }: { on: boolean; onChange: (on: boolean) => void; title: string; hint: string }) {
  return (
    <label className="flex cursor-pointer items-center gap-2 px-3 py-2 text-sm">
      <Checkbox checked={on} onCheckedChange={onChange} />
      <Percent aria-hidden className="h-4 w-4 text-muted-foreground" />
      <span className="font-medium">{title}</span>
      <span className="text-xs text-muted-foreground">{hint}</span>
    </label>
  );
}

export interface WithholdingFieldsProps {
  /** Prefix of the boxes' ids: `<idPrefix>-section`, `<idPrefix>-base`, `<idPrefix>-rate`. */
  idPrefix: string;
  /** The sections offered, and the chosen one's id (empty for none). */
  sections: ReadonlyArray<TdsSection>;
  sectionId: string;
  onSection: (sectionId: string) => void;
  sectionClassName?: string;
  base: AmountString;
  onBase: (base: AmountString) => void;
  rate: string;
  /** Receives the typed rate with everything but digits and dots taken out. */
  onRate: (rate: string) => void;
  onRateBlur?: () => void;
}

/** The section, base amount and rate boxes: three cells of the block's four-column row. */
export function WithholdingFields(props: WithholdingFieldsProps) {
  const { idPrefix, sections, sectionId, onSection, sectionClassName, base, onBase, rate, onRate, onRateBlur } = props;
  return (
    <>
      <div>
        <FieldLabel htmlFor={`${idPrefix}-section`}>Section</FieldLabel>
        <Select id={`${idPrefix}-section`} className={sectionClassName} value={sectionId} onValueChange={onSection}>
          <option value="">Select</option>
          {sections.map((s) => {
            const name = `${s.code} · ${s.nature}`;
            return (
              <option key={s.id} value={s.id}>
                {name}
              </option>
            );
          })}
        </Select>
      </div>
      <div>
        <FieldLabel htmlFor={`${idPrefix}-base`}>Base amount</FieldLabel>
        <AmountInput id={`${idPrefix}-base`} value={base} onChange={onBase} />
      </div>
      <div>
        <FieldLabel htmlFor={`${idPrefix}-rate`}>Rate %</FieldLabel>
        <Input
          id={`${idPrefix}-rate`}
          aria-label="TDS rate percent"
          inputMode="decimal"
          autoComplete="off"
          className="tnum h-8 text-right font-mono"
          value={rate}
          onChange={(event) => onRate(event.target.value.replace(/[^0-9.]/g, ""))}
          onBlur={onRateBlur}
        />
      </div>
    </>
  );
}

export interface WithholdingPreviewProps {
  tax: "TDS" | "TCS";
  /** The section's single-payment threshold when the base stays below it (no tax then). */
  belowThreshold: boolean;
  threshold: string | null | undefined;
  amount: AmountString;
  /** The data attribute that marks the amount for tests and the benchmark. */
  marker: "data-withholding-amount" | "data-tds-amount";
}

/** What the save will post: the tax's amount, or why there is none. */
export function WithholdingPreview({ tax, belowThreshold, threshold, amount, marker }: WithholdingPreviewProps) {
  return (
    <div className="flex items-center justify-between rounded-md bg-muted px-3 py-2 text-sm">
      <span className="text-muted-foreground">
        {belowThreshold && threshold
          ? `Below the ₹${formatAmount(threshold)} threshold — no ${tax} will be applied.`
          : tax === "TDS"
            ? "TDS deducted on save"
            : "TCS collected on save"}
      </span>
      <span
        {...{ [marker]: "" }}
        className={cn("tnum font-mono font-semibold", belowThreshold ? "text-muted-foreground" : "text-primary")}
      >
        {belowThreshold ? "0.00" : formatAmount(amount)}
      </span>
    </div>
  );
}
