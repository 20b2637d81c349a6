import { Fragment } from "react";
import { useQuery } from "@tanstack/react-query";
import { ChevronDown, ChevronRight, Coins } from "lucide-react";
import { useAuth, type Currency } from "@/api";
import { Badge, Checkbox } from "@/ui";
import { ExchangeRatesPanel } from "./ExchangeRatesPanel";
import { FlatMasterScreen, useFlatMaster, type FlatMasterTexts } from "./FlatMasterPage";
import { RowActions, TextField } from "./MasterKit";
import { MasterRow, MasterTable } from "./MasterList";
import { checkCurrencyForm, currencyCreateBody, currencyFormOf, currencyUpdateBody, emptyCurrencyForm, type CurrencyForm } from "./forms";
import { useToggledIds } from "./useMasterForm";
import { currenciesQuery, useDeleteCurrency, useSaveCurrency } from "./queries";

const TEXTS: FlatMasterTexts = {
  entity: "currency",
  icon: Coins,
  title: "Currencies & Exchange Rates",
  description:
    "The base currency is INR — books always balance in ₹. Add foreign currencies and their dated exchange rates; foreign vouchers convert to base INR at the rate on or before the voucher date.",
  newLabel: "New currency",
  loading: "Loading currencies…",
  empty: "No currencies yet. Add the foreign currencies you trade in.",
  formDescription: "Foreign currencies for multi-currency vouchers. INR stays the base.",
  createLabel: "Add currency",
};

const COLUMNS = [
  { label: "Code" },
  { label: "Name" },
  { label: "Symbol", align: "center" },
  { label: "Dec", align: "right" },
] as const;

export function CurrenciesPage() {
  const { companyId } = useAuth();
  const list = useQuery(currenciesQuery(companyId));
  const save = useSaveCurrency(companyId);
  const remove = useDeleteCurrency(companyId);
  const rows = list.data?.data ?? [];
  const [openRates, toggleRates] = useToggledIds();
  const master = useFlatMaster<Currency, CurrencyForm>(TEXTS, emptyCurrencyForm);
  const { canWrite, dialog } = master;
  const { editing, form, setForm } = dialog;

  const submit = () =>
    master.submit({
      refusal: checkCurrencyForm(form, editing === null),
      send: () =>
        save.mutateAsync(editing ? { id: editing.id, body: currencyUpdateBody(form) } : { id: null, body: currencyCreateBody(form) }),
      successText: editing ? "Currency updated" : "Currency added",
      conflict: "A currency with this code already exists.",
    });

  const onDelete = (currency: Currency) =>
    master.confirmDelete(currency.code, () => remove.mutateAsync(currency.id), "This currency is used by a voucher or ledger — deactivate it instead.");

  return (
    <FlatMasterScreen
      master={master}
      query={list}
      isEmpty={rows.length === 0}
      formTitle={editing ? `Edit ${editing.code}` : "Add currency"}
      busy={save.isPending}
      onSubmit={submit}
      fields={
        <>
          <div className="grid grid-cols-2 gap-3">
            <TextField
              label="ISO code"
              id="currency-code"
              required
              autoFocus={!editing}
              maxLength={3}
              placeholder="USD"
              className="uppercase"
              disabled={Boolean(editing)}
              value={form.code}
              onValue={(code) => setForm({ code: code.toUpperCase() })}
            />
            <TextField label="Symbol" id="currency-symbol" placeholder="$" value={form.symbol} onValue={(symbol) => setForm({ symbol })} />
          </div>
          <TextField
            label="Name"
            id="currency-name"
            required
            autoFocus={Boolean(editing)}
            placeholder="US Dollar"
            value={form.name}
            onValue={(name) => setForm({ name })}
          />
          <TextField
            label="Decimal places"
            id="currency-decimals"
            inputMode="numeric"
            value={form.decimalPlaces}
            onValue={(text) => setForm({ decimalPlaces: text.replace(/\D/g, "") })}
          />
          {editing && !editing.isBase ? (
            <label className="flex items-center gap-2 text-sm">
              <Checkbox checked={form.isActive} onCheckedChange={(isActive) => setForm({ isActive })} />
              Active (available on vouchers)
            </label>
          ) : null}
        </>
      }
    >
      <MasterTable columns={COLUMNS} actionsWidth="w-40" cardClassName="overflow-hidden" className="w-full text-sm">
        {rows.map((currency, index) => {
          const open = openRates.has(currency.id);
          const foreign = !currency.isBase;
          return (
            <Fragment key={currency.id}>
              <MasterRow index={index} className={currency.isActive ? undefined : "opacity-60"}>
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
              </MasterRow>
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
      </MasterTable>
    </FlatMasterScreen>
  );
}
