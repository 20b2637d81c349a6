import { useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { Plus } from "lucide-react";
import { ApiError, useAuth, useCan, type Currency } from "@/api";
import { Button, DATE_TEXTS, DateInput, Input, formatDate, todayIso, type IsoDate, useToast } from "@/ui";
import { LoadFailure, RowActions } from "./MasterKit";
import { decimalChars, exchangeRateText } from "./forms";
import { exchangeRatesQuery, useAddExchangeRate, useRemoveExchangeRate } from "./queries";

const RATE_REFUSAL = "Enter a valid rate (e.g. 83.25).";

/** The dated rates of one foreign currency, opened under its row. Its fields start afresh at each opening. */
export function ExchangeRatesPanel({ currency }: { currency: Currency }) {
  const { companyId } = useAuth();
  const canWrite = useCan("masters:write");
  const toast = useToast();
  const rates = useQuery(exchangeRatesQuery(companyId, currency.id));
  const add = useAddExchangeRate(companyId, currency.id);
  const removeRate = useRemoveExchangeRate(companyId, currency.id);
  const [rateDate, setRateDate] = useState<IsoDate | "">(() => todayIso());
  // The date box's text: an emptied box is sent as it is, a half-typed date is refused here.
  const [rateDateText, setRateDateText] = useState("");
  const [rate, setRate] = useState("");
  const [error, setError] = useState("");

  const addRate = () => {
    if (rate === "" || add.isPending) return;
    const text = exchangeRateText(rate);
    if (text === null) return setError(RATE_REFUSAL);
    if (rateDate === "" && rateDateText !== "") return setError(DATE_TEXTS.invalid);
    add.mutate(
      { rateDate, rate: text },
      {
        onSuccess: () => {
          toast("success", `Rate saved for ${currency.code}`);
          setRate("");
        },
        onError: (failure) => setError(failure instanceof ApiError ? failure.message : RATE_REFUSAL),
      },
    );
  };

  const list = rates.data?.data ?? [];
  const rateId = `rate-${currency.id}`;
  return (
    <div className="grid gap-3 bg-muted/40 px-6 py-3">
      <div className="flex flex-wrap items-end gap-3">
        <label className="grid gap-1 text-xs text-muted-foreground">
          Effective date
          <DateInput
            className="w-36"
            value={rateDate}
            onChange={(value, text) => {
              setRateDate(value);
              setRateDateText(text);
              setError("");
            }}
          />
        </label>
        <div className="grid gap-1 text-xs text-muted-foreground">
          <label htmlFor={rateId}>{`1 ${currency.code} = ₹`}</label>
          <Input
            id={rateId}
            inputMode="decimal"
            autoComplete="off"
            aria-label={`${currency.code} rate in INR`}
            placeholder="83.250000"
            className="w-40 text-right font-mono"
            value={rate}
            onChange={(e) => {
              setRate(decimalChars(e.target.value));
              setError("");
            }}
            onKeyDown={(e) => {
              if (e.key === "Enter" && rate !== "") {
                e.preventDefault();
                addRate();
              }
            }}
          />
        </div>
        <Button size="sm" variant="secondary" disabled={rate === "" || add.isPending} onClick={addRate}>
          <Plus className="h-4 w-4" aria-hidden />
          Add rate
        </Button>
        {error ? (
          <span role="alert" className="text-xs text-destructive">
            {error}
          </span>
        ) : null}
      </div>
      {rates.isError ? (
        <LoadFailure error={rates.error} onRetry={() => void rates.refetch()} what="the exchange rates" className="text-xs" />
      ) : rates.isPending ? (
        <p className="text-xs text-muted-foreground">Loading rates…</p>
      ) : list.length === 0 ? (
        <p className="text-xs text-muted-foreground">No rates yet. Add the spot rate so foreign vouchers convert to INR.</p>
      ) : (
        <table className="w-96 text-xs" aria-label={`${currency.code} rates`}>
          <thead className="text-muted-foreground">
            <tr>
              <th className="py-1 text-left font-medium">Effective date</th>
              <th className="py-1 text-right font-medium">Rate (₹)</th>
              <th className="w-10" />
            </tr>
          </thead>
          <tbody>
            {list.map((r) => (
              <tr key={r.id} className="group">
                <td className="py-1">{formatDate(r.rateDate)}</td>
                <td className="py-1 text-right font-mono">{r.rate}</td>
                <td>
                  <RowActions
                    canWrite={canWrite}
                    deleteLabel="Delete rate"
                    onDelete={() =>
                      removeRate.mutate(r.id, {
                        onSuccess: () => toast("success", "Rate removed"),
                        onError: (failure) => toast("error", failure instanceof ApiError ? failure.message : "Could not remove rate."),
                      })
                    }
                  />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}
