import { Fragment, useCallback } from "react";
import { useQuery } from "@tanstack/react-query";
import { ChevronDown, ChevronRight, Coins } from "lucide-react";
import { useAuth, useCan, type Currency } from "@/api";
import { Badge, Button, Checkbox, Input, cn, useToast } from "@/ui";
import { deleteAfterAsking } from "./deleteFlow";
import { ExchangeRatesPanel } from "./ExchangeRatesPanel";
import { Field, MasterBody, MasterCard, MasterEmpty, MasterFormDialog, MasterHeader, RowActions, useNewHotkey } from "./MasterKit";
import { checkCurrencyForm, currencyCreateBody, currencyFormOf, currencyUpdateBody, emptyCurrencyForm, type CurrencyForm } from "./forms";
import { useMasterForm, useToggledIds } from "./useMasterForm";
import { currenciesQuery, useDeleteCurrency, useSaveCurrency } from "./queries";

export function CurrenciesPage() {
  const { companyId } = useAuth();
  const canWrite = useCan("masters:write");
  const toast = useToast();
  const list = useQuery(currenciesQuery(companyId));
  const save = useSaveCurrency(companyId);
  const remove = useDeleteCurrency(companyId);
  const rows = list.data?.data ?? [];
  const [openRates, toggleRates] = useToggledIds();
  const dialog = useMasterForm<Currency, CurrencyForm>(emptyCurrencyForm);
  const { editing, form, setForm } = dialog;
  const { openCreate: openForm } = dialog;
  const openCreate = useCallback(() => openForm(), [openForm]);
  useNewHotkey(canWrite, openCreate);

  const submit = () =>
    void dialog.save({
      refusal: checkCurrencyForm(form, editing === null),
      send: () =>
        save.mutateAsync(editing ? { id: editing.id, body: currencyUpdateBody(form) } : { id: null, body: currencyCreateBody(form) }),
      successText: editing ? "Currency updated" : "Currency added",
      errors: { CONFLICT: "A currency with this code already exists.", fallback: "Could not save the currency." },
    });

  const onDelete = (currency: Currency) =>
    void deleteAfterAsking({
      question: `Delete currency '${currency.code}'?`,
      remove: () => remove.mutateAsync(currency.id),
      successText: "Currency deleted",
      errors: { IN_USE: "This currency is used by a voucher or ledger — deactivate it instead.", fallback: "Could not delete the currency." },
      toast,
    });

  return (
    <div className="flex flex-col gap-4 p-6">
      <MasterHeader
        icon={Coins}
        title="Currencies & Exchange Rates"
        newLabel={canWrite ? "New currency" : undefined}
        onNew={openCreate}
        description="The base currency is INR — books always balance in ₹. Add foreign currencies and their dated exchange rates; foreign vouchers convert to base INR at the rate on or before the voucher date."
      />
      <MasterBody
        query={list}
        loadingText="Loading currencies…"
        isEmpty={rows.length === 0}
        empty={
          <MasterEmpty
            icon={Coins}
            text="No currencies yet. Add the foreign currencies you trade in."
            action={canWrite ? <Button size="sm" onClick={openCreate}>Add currency</Button> : undefined}
          />
        }
      >
        <MasterCard className="overflow-hidden">
          <table className="w-full text-sm">
            <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
              <tr>
                <th className="px-3 py-2 text-left font-medium">Code</th>
                <th className="px-3 py-2 text-left font-medium">Name</th>
                <th className="px-3 py-2 text-center font-medium">Symbol</th>
                <th className="px-3 py-2 text-right font-medium">Dec</th>
                <th className="w-40" />
              </tr>
            </thead>
            <tbody>
              {rows.map((currency, index) => {
                const open = openRates.has(currency.id);
                const foreign = !currency.isBase;
                return (
                  <Fragment key={currency.id}>
                    <tr className={cn("group border-b", index % 2 === 1 && "bg-muted/30", !currency.isActive && "opacity-60")}>
                      <td className="px-3 py-2">
                        <span className="flex items-center gap-1">
                          {foreign ? (
                            <button
                              type="button"
                              className="flex h-5 w-5 items-center justify-center rounded text-muted-foreground hover:bg-accent"
                              aria-label={open ? "Hide rates" : "Show rates"}
                              aria-expanded={open}
                              onClick={() => toggleRates(currency.id)}
                            >
                              {open ? <ChevronDown className="h-4 w-4" aria-hidden /> : <ChevronRight className="h-4 w-4" aria-hidden />}
                            </button>
                          ) : (
                            <span className="w-5" aria-hidden />
                          )}
                          <span className="font-mono">{currency.code}</span>
                        </span>
                      </td>
                      <td className="px-3 py-2">
                        <span className="flex items-center gap-2">
                          {currency.name}
                          {currency.isBase ? <Badge>base</Badge> : null}
                          {currency.isActive ? null : <span className="text-xs text-muted-foreground">inactive</span>}
                        </span>
                      </td>
                      <td className="px-3 py-2 text-center">{currency.symbol ?? "—"}</td>
                      <td className="px-3 py-2 text-right text-muted-foreground">{currency.decimalPlaces}</td>
                      <td className="px-2">
                        <span className="flex items-center justify-end gap-1">
                          {foreign ? (
                            <button type="button" className="px-1 text-xs text-primary hover:underline" onClick={() => toggleRates(currency.id)}>
                              Rates
                            </button>
                          ) : null}
                          <RowActions
                            canWrite={canWrite}
                            editLabel={`Edit ${currency.code}`}
                            onEdit={() => dialog.openEdit(currency, currencyFormOf(currency))}
                            deleteLabel={foreign ? `Delete ${currency.code}` : undefined}
                            onDelete={() => onDelete(currency)}
                          />
                        </span>
                      </td>
                    </tr>
                    {foreign && open ? (
                      <tr className="border-b">
                        <td colSpan={5} className="p-0">
                          <ExchangeRatesPanel currency={currency} />
                        </td>
                      </tr>
                    ) : null}
                  </Fragment>
                );
              })}
            </tbody>
          </table>
        </MasterCard>
      </MasterBody>
      <MasterFormDialog
        open={dialog.open}
        onClose={dialog.close}
        title={editing ? `Edit ${editing.code}` : "Add currency"}
        description="Foreign currencies for multi-currency vouchers. INR stays the base."
        error={dialog.error}
        busy={save.isPending}
        submitLabel={editing ? "Save changes" : "Add currency"}
        onSubmit={submit}
      >
        <div className="grid grid-cols-2 gap-3">
          <Field label="ISO code" required htmlFor="currency-code">
            <Input
              id="currency-code"
              required
              autoFocus={!editing}
              autoComplete="off"
              maxLength={3}
              placeholder="USD"
              className="uppercase"
              disabled={Boolean(editing)}
              value={form.code}
              onChange={(e) => setForm({ code: e.target.value.toUpperCase() })}
            />
          </Field>
          <Field label="Symbol" htmlFor="currency-symbol">
            <Input
              id="currency-symbol"
              autoComplete="off"
              placeholder="$"
              value={form.symbol}
              onChange={(e) => setForm({ symbol: e.target.value })}
            />
          </Field>
        </div>
        <Field label="Name" required htmlFor="currency-name">
          <Input
            id="currency-name"
            required
            autoFocus={Boolean(editing)}
            autoComplete="off"
            placeholder="US Dollar"
            value={form.name}
            onChange={(e) => setForm({ name: e.target.value })}
          />
        </Field>
        <Field label="Decimal places" htmlFor="currency-decimals">
          <Input
            id="currency-decimals"
            inputMode="numeric"
            autoComplete="off"
            value={form.decimalPlaces}
            onChange={(e) => setForm({ decimalPlaces: e.target.value.replace(/\D/g, "") })}
          />
        </Field>
        {editing && !editing.isBase ? (
          <label className="flex items-center gap-2 text-sm">
            <Checkbox checked={form.isActive} onCheckedChange={(isActive) => setForm({ isActive })} />
            Active (available on vouchers)
          </label>
        ) : null}
      </MasterFormDialog>
    </div>
  );
}
