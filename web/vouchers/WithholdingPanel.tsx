import { useLayoutEffect, useMemo, useRef, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { tdsSectionKeys, tdsSectionsApi, useAuth, type TdsSection } from "@/api";
import { FieldLabel, Select } from "@/ui";
import type { EntryRow } from "./entries";
import { WithholdingFields, WithholdingPreview, WithholdingSwitch } from "./WithholdingParts";
import {
  EMPTY_CHOICES,
  resolveWithholding,
  withholdingKindFor,
  type WithholdingBlock,
  type WithholdingChoices,
} from "./withholding";

export interface WithholdingPanelProps {
  baseType: string;
  entries: ReadonlyArray<EntryRow>;
  onChange: (block: WithholdingBlock | null) => void;
}

const NO_SECTIONS: TdsSection[] = [];

function sameBlock(a: WithholdingBlock | null, b: WithholdingBlock | null): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

/** The switchable TDS/TCS block under the entries grid; gives the voucher's `tds` member or null. */
export function WithholdingPanel({ baseType, entries, onChange }: WithholdingPanelProps) {
  const kind = withholdingKindFor(baseType);
  const { companyId } = useAuth();
  const [choices, setChoices] = useState<WithholdingChoices>(EMPTY_CHOICES);
  const sections = useQuery({
    queryKey: tdsSectionKeys.list(companyId),
    queryFn: () => tdsSectionsApi.list({ limit: 100 }),
    enabled: Boolean(companyId) && kind !== null,
    staleTime: 0,
  });
  const list = sections.data?.data ?? NO_SECTIONS;

  // Worked out only while the panel is switched on: switched off it gives no block and shows no
  // figures, so a row change of a long voucher need not go over the rows again for it.
  const resolved = useMemo(
    () => (kind && choices.on ? resolveWithholding(choices, kind, list, entries) : null),
    [kind, choices, list, entries],
  );
  const block = resolved?.block ?? null;

  // Handed over while the screen's render is being committed, so a save that forces
  // a render (to commit a typed amount first) reads the block that goes with it.
  const given = useRef<WithholdingBlock | null | undefined>(undefined);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  useLayoutEffect(() => {
    if (given.current !== undefined && sameBlock(given.current, block)) return;
    given.current = block;
    onChangeRef.current(block);
  }, [block]);

  if (!kind) return null;
  const tax = kind === "tds" ? "TDS" : "TCS";
  const set = (patch: Partial<WithholdingChoices>) => setChoices((current) => ({ ...current, ...patch }));

  return (
    <section className="rounded-lg border bg-card" data-withholding={kind}>
      <WithholdingSwitch
        on={choices.on}
        onChange={(on) => set({ on })}
        title={kind === "tds" ? "Deduct TDS" : "Collect TCS"}
        hint={`keeps the voucher balanced by posting ${tax} Payable`}
      />
      {resolved ? (
        <div className="flex flex-col gap-2 border-t px-3 py-3">
          {resolved.offered.length === 0 ? (
            <p className="text-sm text-muted-foreground">
              No active {tax} sections. Add one under Masters → TDS / TCS Sections first.
            </p>
          ) : (
            <>
              <div className="grid grid-cols-4 gap-3">
                <WithholdingFields
                  idPrefix="withholding"
                  sections={resolved.offered}
                  sectionId={choices.sectionId}
                  onSection={(sectionId) => set({ sectionId })}
                  base={resolved.base}
                  onBase={(base) => set({ base, baseEdited: true })}
                  rate={resolved.rate}
                  onRate={(rate) => set({ rate, rateFor: choices.sectionId })}
                  onRateBlur={() => {
                    // Left empty, the box takes the section's rate back.
                    if (choices.rateFor !== "" && choices.rate === "") set({ rateFor: "" });
                  }}
                />
                <div>
                  <FieldLabel htmlFor="withholding-deductee">{kind === "tds" ? "Deductee" : "Collect from"}</FieldLabel>
                  <Select
                    id="withholding-deductee"
                    value={resolved.deductee}
                    onValueChange={(deductee) => set({ deductee })}
                  >
                    <option value="">Party ledger</option>
                    {resolved.parties.map((p) => (
                      <option key={p.id} value={p.id}>
                        {p.name}
                      </option>
                    ))}
                  </Select>
                </div>
              </div>
              <WithholdingPreview
                tax={tax}
                belowThreshold={resolved.belowThreshold}
                threshold={resolved.section?.thresholdSingle}
                amount={resolved.amount}
                marker="data-withholding-amount"
              />
            </>
          )}
          {resolved.parties.length === 0 ? (
            <p className="text-xs text-destructive">
              {kind === "tds"
                ? "Add a credit (party) entry first — the TDS adjusts that ledger."
                : "Add a debit (party) entry first — the TCS adjusts that ledger."}
            </p>
          ) : null}
        </div>
      ) : null}
    </section>
  );
}
