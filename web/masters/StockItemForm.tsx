import { useMemo, useRef, useState, type FormEvent, type KeyboardEvent } from "react";
import { useQuery } from "@tanstack/react-query";
import { unknownOutcomeText, useAuth } from "@/api";
import { GST_RATE_OPTIONS } from "@/gst";
import { AmountInput } from "@/vouchers";
import { Button, Checkbox, Input, Kbd, Select, cn, matchesCombo, useToast, type InputProps } from "@/ui";
import { ChoiceOptions, ErrorLine, Field, TextField } from "./MasterKit";
import { useModalKeys } from "./ModalPanel";
import { masterErrorText } from "./masterText";
import { commitFocusedNumber, QuantityInput } from "./QuantityInput";
import {
  emptyStockItemForm,
  rateText,
  stockItemBody,
  stockItemFormOf,
  type StockItem,
  type StockItemFormState,
  type ValuationMethod,
} from "./inventoryForms";
import { stockCategoryTreeQuery, stockGroupTreeQuery, unitsQuery, useSaveStockItem } from "./inventoryQueries";
import { flattenTree, indentedOption } from "./trees";

export interface StockItemFormProps {
  /** The item to edit; none for a new item. */
  item?: StockItem | null;
  onSaved: (saved: StockItem) => void;
  onCancel: () => void;
  /** Set by the page: the Cancel button then carries no key cap. */
  compact?: boolean;
}

interface ChoiceQuery {
  isPending: boolean;
  isError: boolean;
}

/** The first option of a choice: what is happening, never "Loading…" once the list has failed. */
function firstOption(query: ChoiceQuery, count: number, texts: { loading: string; failed: string; none: string; pick: string }): string {
  if (query.isError) return texts.failed;
  if (query.isPending) return texts.loading;
  return count === 0 ? texts.none : texts.pick;
}

interface ChoiceFieldProps {
  label: string;
  id: string;
  value: string;
  onValue: (id: string) => void;
  /** The list the choices come from, for the first option's text. */
  query: ChoiceQuery;
  texts: { loading: string; failed: string; none: string; pick: string };
  options: ReadonlyArray<{ id: string; label: string }>;
}

/** A labelled choice from a loaded list, "none" first. */
function ChoiceField({ label, id, value, onValue, query, texts, options }: ChoiceFieldProps) {
  return (
    <Field label={label} htmlFor={id}>
      <Select id={id} value={value} onChange={(e) => onValue(e.target.value)}>
        <option value="">{firstOption(query, options.length, texts)}</option>
        <ChoiceOptions items={options} value={(option) => option.id} text={(option) => option.label} />
      </Select>
    </Field>
  );
}

/** A percentage box: digits and one dot, no autocompletion. */
function RateInput({ onRate, ...input }: Omit<InputProps, "onChange" | "value"> & { value: string; onRate: (rate: string) => void }) {
  return <Input autoComplete="off" inputMode="decimal" {...input} onChange={(e) => onRate(rateText(e.target.value))} />;
}

const VALUATIONS: ReadonlyArray<[ValuationMethod, string]> = [
  ["fifo", "FIFO"],
  ["weighted_avg", "Weighted Avg"],
];

export function StockItemForm({ item, onSaved, onCancel, compact }: StockItemFormProps) {
  const { companyId } = useAuth();
  const toast = useToast();
  const groups = useQuery(stockGroupTreeQuery(companyId));
  const categories = useQuery(stockCategoryTreeQuery(companyId));
  const units = useQuery(unitsQuery(companyId));
  const groupOptions = useMemo(() => flattenTree(groups.data?.data ?? []), [groups.data]);
  const categoryOptions = useMemo(() => flattenTree(categories.data?.data ?? []), [categories.data]);
  const unitRows = units.data?.data ?? [];
  const save = useSaveStockItem(companyId);

  // The fields are taken from the item once, when the form opens. The ref mirrors the state at
  // once, so a save right after committing the box being typed in reads what is on screen.
  const [form, setFormState] = useState<StockItemFormState>(() => (item ? stockItemFormOf(item) : emptyStockItemForm));
  const formRef = useRef(form);
  const setForm = (patch: Partial<StockItemFormState>) => {
    formRef.current = { ...formRef.current, ...patch };
    setFormState(formRef.current);
  };
  const [error, setError] = useState("");
  const panelRef = useRef<HTMLFormElement>(null);

  const submit = () => {
    if (save.isPending) return;
    commitFocusedNumber();
    setError("");
    const body = stockItemBody(formRef.current);
    if (body.name === "") return setError("Name is required.");
    save.mutate(
      { id: item ? item.id : null, body },
      {
        onSuccess: (saved) => {
          toast("success", item ? `Item '${saved.name}' updated` : `Item '${saved.name}' created`);
          onSaved(saved);
        },
        onError: (failure) =>
          setError(
            // No answer (NETWORK_ERROR included) says nothing about whether the item was saved.
            masterErrorText(failure, {
              CONFLICT: "A stock item with this name already exists.",
              unknown: unknownOutcomeText("stock item", "the stock item list"),
              fallback: "Could not save the stock item.",
            }),
          ),
      },
    );
  };

  const onKeyDown = useModalKeys(panelRef, (event: KeyboardEvent<HTMLElement>) => {
    if (matchesCombo(event, "ctrl+a")) {
      event.preventDefault();
      submit();
    }
  });

  const onFormSubmit = (event: FormEvent) => {
    event.preventDefault();
    submit();
  };

  return (
    <form ref={panelRef} className="grid gap-4" onSubmit={onFormSubmit} onKeyDown={onKeyDown} noValidate>
      <TextField label="Name" id="stock-item-name" starred autoFocus value={form.name} onValue={(name) => setForm({ name })} />
      <div className="grid grid-cols-3 gap-3">
        <ChoiceField
          label="Stock group"
          id="stock-item-group"
          value={form.groupId}
          onValue={(groupId) => setForm({ groupId })}
          query={groups}
          texts={{ loading: "Loading groups…", failed: "Could not load groups", none: "No groups — optional", pick: "Select group (optional)" }}
          options={groupOptions.map((g) => ({ id: g.id, label: indentedOption(g.name, g.depth, 2) }))}
        />
        <ChoiceField
          label="Category"
          id="stock-item-category"
          value={form.categoryId}
          onValue={(categoryId) => setForm({ categoryId })}
          query={categories}
          texts={{ loading: "Loading categories…", failed: "Could not load categories", none: "No categories — optional", pick: "Select category (optional)" }}
          options={categoryOptions.map((c) => ({ id: c.id, label: indentedOption(c.name, c.depth, 2) }))}
        />
        <ChoiceField
          label="Unit"
          id="stock-item-unit"
          value={form.unitId}
          onValue={(unitId) => setForm({ unitId })}
          query={units}
          texts={{ loading: "Loading units…", failed: "Could not load units", none: "No units — create one first", pick: "Select unit" }}
          options={unitRows.map((u) => ({ id: u.id, label: `${u.symbol} — ${u.name}` }))}
        />
      </div>
      <div className="grid grid-cols-3 gap-3">
        <TextField label="HSN / SAC" id="stock-item-hsn" className="font-mono" placeholder="7318" value={form.hsnCode} onValue={(hsnCode) => setForm({ hsnCode })} />
        <Field label="GST %" htmlFor="stock-item-gst">
          <RateInput id="stock-item-gst" list="stock-item-gst-rates" value={form.gstRate} onRate={(gstRate) => setForm({ gstRate })} />
          <datalist id="stock-item-gst-rates">
            {GST_RATE_OPTIONS.map((rate) => (
              <option key={rate} value={rate} />
            ))}
          </datalist>
        </Field>
        <Field label="Cess %" htmlFor="stock-item-cess">
          <RateInput id="stock-item-cess" placeholder="0" value={form.cessRatePct} onRate={(cessRatePct) => setForm({ cessRatePct })} />
        </Field>
      </div>
      <div className="grid grid-cols-2 gap-3">
        <Field label="Opening quantity" htmlFor="stock-item-opening-qty">
          <QuantityInput id="stock-item-opening-qty" value={form.openingQty} onChange={(openingQty) => setForm({ openingQty })} />
        </Field>
        <Field label="Opening value" htmlFor="stock-item-opening-value">
          <AmountInput id="stock-item-opening-value" value={form.openingValue} onChange={(openingValue) => setForm({ openingValue })} />
        </Field>
      </div>
      <div className="grid grid-cols-2 gap-3">
        <div className="grid gap-1.5">
          <span className="text-xs font-medium text-muted-foreground">Valuation method</span>
          <div role="group" aria-label="Valuation method" className="flex gap-1">
            {VALUATIONS.map(([method, label]) => (
              <Button
                key={method}
                size="sm"
                variant={form.valuationMethod === method ? "default" : "secondary"}
                aria-pressed={form.valuationMethod === method}
                onClick={() => setForm({ valuationMethod: method })}
              >
                {label}
              </Button>
            ))}
          </div>
        </div>
        <Field label="Reorder level" htmlFor="stock-item-reorder">
          <QuantityInput id="stock-item-reorder" value={form.reorderLevel} onChange={(reorderLevel) => setForm({ reorderLevel })} />
        </Field>
      </div>
      <label className="flex items-center gap-2 text-sm">
        <Checkbox checked={form.isBatchTracked} onCheckedChange={(isBatchTracked) => setForm({ isBatchTracked })} />
        Track batches / lots for this item
      </label>
      <ErrorLine text={error} />
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onCancel}>
          Cancel
          {compact ? null : <Kbd className="ml-1">Esc</Kbd>}
        </Button>
        <Button type="submit" disabled={save.isPending} className={cn(save.isPending && "opacity-80")}>
          {save.isPending ? "Saving…" : item ? "Save changes" : "Create item"}
          <Kbd className="ml-1 border-primary-foreground/30 bg-primary-foreground/10 text-primary-foreground">Ctrl+A</Kbd>
        </Button>
      </div>
    </form>
  );
}
