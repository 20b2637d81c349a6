import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { Globe } from "lucide-react";
import { currenciesApi, currencyKeys, exchangeRateKeys, useAuth, type Currency } from "@/api";
import { Button, Checkbox, FieldLabel, Input, Select, cn, formatAmount } from "@/ui";
import { defaultExchangeRate, forexReport, type ForexReport } from "./panels";

export interface ForexSeed {
  currencyCode: string;
  rate: string | null;
}

export interface ForeignCurrencyPanelProps {
  date: string;
  onChange: (report: ForexReport) => void;
  /** A stored invoice's currency and rate, taken as the user's own choice. */
  initial?: ForexSeed | null;
}

const NO_CURRENCIES: Currency[] = [];

function sameReport(a: ForexReport, b: ForexReport): boolean {
  return a.rate === b.rate && a.currency?.id === b.currency?.id && JSON.stringify(a.block) === JSON.stringify(b.block);
}

/** Switches the invoice to a foreign currency and holds its deal rate. */
export function ForeignCurrencyPanel({ date, onChange, initial }: ForeignCurrencyPanelProps) {
  const { companyId } = useAuth();
  const [on, setOn] = useState(Boolean(initial));
  const [currencyId, setCurrencyId] = useState("");
  // A stored invoice names its currency by code; the id is found once the list is in.
  const [seedCode, setSeedCode] = useState(initial?.currencyCode ?? null);
  const [rateText, setRateText] = useState(initial?.rate ?? "");
  // The currency whose rate the user typed: the typed rate belongs to it alone.
  const [typedFor, setTypedFor] = useState<string | null>(null);

  const currencies = useQuery({
    queryKey: currencyKeys.list(companyId),
    queryFn: () => currenciesApi.list({ limit: 100 }),
    enabled: Boolean(companyId) && on,
  });
  const offered = (currencies.data?.data ?? NO_CURRENCIES).filter((c) => !c.isBase && c.isActive);
  const currency = offered.find((c) => c.id === currencyId) ?? null;

  if (seedCode !== null && currencies.data) {
    const seeded = (currencies.data.data ?? NO_CURRENCIES).find((c) => c.code === seedCode);
    setSeedCode(null);
    if (seeded) {
      setCurrencyId(seeded.id);
      if (initial?.rate) setTypedFor(seeded.id);
    }
  }

  const rates = useQuery({
    queryKey: exchangeRateKeys.list(companyId, currencyId),
    queryFn: () => currenciesApi.rates(currencyId, { limit: 100 }),
    enabled: Boolean(companyId) && on && currencyId !== "",
  });
  const fallback = rates.data ? defaultExchangeRate(rates.data.data, date) : null;

  // Until the user types a rate for this currency, the box follows the default.
  useEffect(() => {
    if (typedFor !== null && typedFor === currencyId) return;
    if (fallback !== null) setRateText(fallback);
  }, [fallback, typedFor, currencyId]);

  const report = forexReport(on, currency, rateText);
  const given = useRef<ForexReport | null>(null);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  useLayoutEffect(() => {
    if (given.current && sameReport(given.current, report)) return;
    given.current = report;
    onChangeRef.current(report);
  });

  const code = currency?.code;
  return (
    <section className="rounded-lg border bg-card" aria-label="Foreign currency">
      <label className="flex cursor-pointer items-center gap-2 px-3 py-2 text-sm">
        <Checkbox checked={on} onCheckedChange={setOn} />
        <Globe aria-hidden className="h-4 w-4 text-muted-foreground" />
        <span className="font-medium">Foreign currency</span>
        <span className="text-xs text-muted-foreground">
          line amounts are entered in the foreign currency; the books post in base INR at the deal rate
        </span>
      </label>
      {on ? (
        <div className="border-t px-3 py-3">
          {currencies.isError ? (
            <p role="status" className="flex items-center gap-2 text-sm text-destructive">
              Could not load currencies.
              <Button size="inline" variant="secondary" onClick={() => void currencies.refetch()}>
                Retry
              </Button>
            </p>
          ) : offered.length === 0 ? (
            <p className="text-sm text-muted-foreground">
              No active foreign currencies. Add one under Masters → Currencies &amp; Exchange Rates first.
            </p>
          ) : (
            <div className="flex flex-wrap items-end gap-3">
              <div className="w-56">
                <FieldLabel htmlFor="forex-currency">Currency</FieldLabel>
                <Select id="forex-currency" className="h-8" value={currencyId}
                  onValueChange={(id) => {
                    setCurrencyId(id);
                    if (id !== typedFor) setTypedFor(null);
                  }}
                >
                  <option value="">Select</option>
                  {offered.map((c) => (
                    <option key={c.id} value={c.id}>
                      {c.code} · {c.name}
                    </option>
                  ))}
                </Select>
              </div>
              <div className="w-44">
                <FieldLabel htmlFor="forex-rate">Rate (1 {code ?? "unit"} = ₹)</FieldLabel>
                <Input
                  id="forex-rate"
                  aria-label="Exchange rate"
                  inputMode="decimal"
                  autoComplete="off"
                  placeholder="83.000000"
                  className="tnum h-8 text-right font-mono"
                  value={rateText}
                  onChange={(event) => {
                    setRateText(event.target.value.replace(/[^0-9.]/g, ""));
                    setTypedFor(currencyId);
                  }}
                />
              </div>
              <span
                className={cn(
                  "mb-1 rounded-full px-2.5 py-1 text-xs",
                  report.rate !== null ? "bg-muted text-muted-foreground" : "bg-warning-soft text-warning",
                )}
              >
                {!currency
                  ? "Pick a currency to load its latest rate."
                  : report.rate !== null
                    ? `1 ${currency.code} = ₹${formatAmount(report.rate)}`
                    : `No rate found — enter the deal rate for ${currency.code}.`}
              </span>
            </div>
          )}
        </div>
      ) : null}
    </section>
  );
}
