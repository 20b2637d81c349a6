import { useLayoutEffect, useRef, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { tdsSectionKeys, tdsSectionsApi, useAuth, type TdsSection } from "@/api";
import { Button, FieldLabel, Input } from "@/ui";
import {
  WithholdingFields,
  WithholdingPreview,
  WithholdingSwitch,
  withholdingAmount,
  withholdingKindFor,
  type WithholdingBlock,
} from "@/vouchers";
import { resolveInvoiceTds, tdsChoicesFrom, type TdsChoices } from "./panels";

export interface InvoiceTdsPanelProps {
  baseType: string;
  taxableTotal: string;
  party: { id: string; name: string } | null;
  initial?: WithholdingBlock | null;
  onChange: (block: WithholdingBlock | null) => void;
  /** Changes after each save: the base follows the taxable total again. */
  baseGeneration?: number;
}

const NO_SECTIONS: TdsSection[] = [];

/** TDS deducted from a purchase invoice or debit note, against its party. */
export function InvoiceTdsPanel(props: InvoiceTdsPanelProps) {
  if (withholdingKindFor(props.baseType) !== "tds") return <Silent onChange={props.onChange} />;
  return <TdsPanel {...props} />;
}

/** Where the panel does not apply it reports no block. */
function Silent({ onChange }: { onChange: (block: WithholdingBlock | null) => void }) {
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  useLayoutEffect(() => onChangeRef.current(null), []);
  return null;
}

function TdsPanel({ taxableTotal, party, initial, onChange, baseGeneration = 0 }: InvoiceTdsPanelProps) {
  const { companyId } = useAuth();
  const [choices, setChoices] = useState<TdsChoices>(() => tdsChoicesFrom(initial));
  const [generation, setGeneration] = useState(baseGeneration);
  if (generation !== baseGeneration) {
    setGeneration(baseGeneration);
    setChoices((c) => ({ ...c, base: "", baseEdited: false }));
  }
  const sections = useQuery({
    queryKey: tdsSectionKeys.list(companyId),
    queryFn: () => tdsSectionsApi.list({ limit: 100 }),
    enabled: Boolean(companyId),
  });
  const list = sections.data?.data ?? NO_SECTIONS;
  const offered = list.filter((s) => s.isActive && s.sectionType === "tds");
  const resolved = resolveInvoiceTds(choices, list, taxableTotal, party);
  const block = resolved.block;

  // Compared by value, so the screen's own redrawing never reports the same block again.
  const given = useRef<string | undefined>(undefined);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  useLayoutEffect(() => {
    const text = JSON.stringify(block);
    if (given.current === text) return;
    given.current = text;
    onChangeRef.current(block);
  });

  const set = (patch: Partial<TdsChoices>) => setChoices((current) => ({ ...current, ...patch }));

  return (
    <section className="rounded-lg border bg-card" aria-label="Deduct TDS">
      <WithholdingSwitch
        on={choices.on}
        onChange={(on) => set({ on })}
        title="Deduct TDS"
        hint="purchase-side deduction — keeps the invoice balanced via TDS Payable"
      />
      {choices.on ? (
        <div className="flex flex-col gap-2 border-t px-3 py-3">
          {!party ? (
            <p className="text-sm text-destructive">Select a party ledger first — TDS is deducted against the party.</p>
          ) : sections.isError ? (
            <p role="status" className="flex items-center gap-2 text-sm text-destructive">
              Could not load TDS sections.
              <Button size="inline" variant="secondary" onClick={() => void sections.refetch()}>
                Retry
              </Button>
            </p>
          ) : offered.length === 0 ? (
            <p className="text-sm text-muted-foreground">No active TDS sections. Add one under Masters → TDS / TCS Sections first.</p>
          ) : (
            <>
              <div className="grid grid-cols-4 gap-3">
                <WithholdingFields
                  idPrefix="invoice-tds"
                  sections={offered}
                  sectionId={choices.sectionId}
                  onSection={(sectionId) => set({ sectionId })}
                  sectionClassName="h-8"
                  base={resolved.base}
                  onBase={(base) => set({ base, baseEdited: true })}
                  rate={resolved.rate}
                  onRate={(rate) => set({ rate })}
                />
                <div>
                  <FieldLabel htmlFor="invoice-tds-deductee">Deductee</FieldLabel>
                  <Input id="invoice-tds-deductee" readOnly className="h-8" value={party.name} />
                </div>
              </div>
              <WithholdingPreview
                tax="TDS"
                belowThreshold={resolved.belowThreshold}
                threshold={resolved.section?.thresholdSingle}
                amount={withholdingAmount(resolved.base, resolved.rate || "0.00")}
                marker="data-tds-amount"
              />
            </>
          )}
        </div>
      ) : null}
    </section>
  );
}
