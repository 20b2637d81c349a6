import { useRef, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { Boxes } from "lucide-react";
import { useAuth, type Batch } from "@/api";
import { DateInput, Select, formatDate, useScreenFocus } from "@/ui";
import { FlatMasterScreen, useFlatMaster, type FlatMasterTexts } from "./FlatMasterPage";
import { ChoiceOptions, Field, LoadFailure, MasterCard, TextField } from "./MasterKit";
import { MasterRow, MasterTable, RowActionsCell } from "./MasterList";
import { batchCreateBody, batchFormOf, batchRefusal, batchUpdateBody, emptyBatchForm, type BatchFormState } from "./inventoryForms";
import { batchesQuery, batchTrackedItemsQuery, useDeleteBatch, useSaveBatch } from "./inventoryQueries";

const TEXTS: FlatMasterTexts = {
  entity: "batch",
  icon: Boxes,
  title: "Batches & Lots",
  description:
    "Batches / lots for items marked batch-tracked. Enable batch tracking on a stock item to record its lots with manufacturing and expiry dates.",
  newLabel: "New batch",
  loading: "Loading batches…",
  empty: "No batches yet for this item.",
  formDescription: "A lot number with optional manufacturing and expiry dates.",
  createLabel: "Create batch",
};

const COLUMNS = [{ label: "Batch / Lot" }, { label: "Mfg date" }, { label: "Expiry date" }] as const;

const dateCell = (date: string | null) => (date ? formatDate(date) : "—");

export function BatchesPage() {
  const { companyId } = useAuth();
  // The chosen item belongs to the company it was chosen in: after a company switch nothing is
  // chosen, so no batch is listed or created against another company's item.
  const [chosen, setChosen] = useState<{ companyId: string | null; itemId: string }>({ companyId, itemId: "" });
  const itemId = chosen.companyId === companyId ? chosen.itemId : "";

  const items = useQuery(batchTrackedItemsQuery(companyId));
  const itemRef = useRef<HTMLSelectElement>(null);
  const tracked = (items.data?.data ?? []).filter((i) => i.isBatchTracked);
  const list = useQuery(batchesQuery(companyId, itemId));
  const batches = list.data?.data ?? [];
  const save = useSaveBatch(companyId, itemId);
  const remove = useDeleteBatch(companyId, itemId);

  const master = useFlatMaster<Batch, BatchFormState>(TEXTS, emptyBatchForm, { canCreate: itemId !== "" });
  const { canWrite, dialog } = master;
  const { editing, form, setForm } = dialog;

  const submit = () => {
    master.submit({
      refusal: batchRefusal(form),
      send: () =>
        save.mutateAsync(editing ? { id: editing.id, body: batchUpdateBody(form) } : { id: null, body: batchCreateBody(itemId, form) }),
      conflict: "A batch with this name already exists for this item.",
    });
  };

  const onDelete = (batch: Batch) =>
    master.confirmDelete(batch.name, () => remove.mutateAsync(batch.id), "This batch has stock movements and cannot be deleted.");

  const firstOption = items.isError
    ? "Could not load items"
    : items.isPending
      ? "Loading items…"
      : tracked.length === 0
        ? "No batch-tracked items"
        : "Select a batch-tracked item";

  // The screen opens without an item: its first key chooses one.
  useScreenFocus({ ready: !items.isPending || items.isError, target: itemRef });

  // Until an item is chosen there is no list: the item list's failure, or a hint to choose.
  let instead;
  if (itemId === "") {
    instead = items.isError ? (
      // A failed item list is a failure, not an empty one.
      <MasterCard className="p-4">
        <LoadFailure error={items.error} onRetry={() => void items.refetch()} what="the stock items" />
      </MasterCard>
    ) : (
      <div className="flex flex-col items-center gap-3 rounded-lg border border-dashed p-8 text-center text-sm text-muted-foreground">
        <Boxes className="h-8 w-8" aria-hidden />
        <p>
          {!items.isPending && tracked.length === 0
            ? "No batch-tracked items yet. Turn on batch tracking on a stock item first."
            : "Pick a batch-tracked item above to manage its batches."}
        </p>
      </div>
    );
  }

  return (
    <FlatMasterScreen
      master={master}
      newDisabled={itemId === ""}
      filters={
        <Select ref={itemRef} aria-label="Stock item" className="w-64" value={itemId} onChange={(e) => setChosen({ companyId, itemId: e.target.value })}>
          <option value="">{firstOption}</option>
          <ChoiceOptions items={tracked} value={(item) => item.id} text={(item) => item.name} />
        </Select>
      }
      query={list}
      isEmpty={batches.length === 0}
      instead={instead}
      formTitle={editing ? "Edit batch" : "Create batch"}
      busy={save.isPending}
      onSubmit={submit}
      fields={
        <>
          <TextField label="Batch / Lot number" id="batch-name" starred autoFocus placeholder="LOT-2026-001" value={form.name} onValue={(name) => setForm({ name })} />
          <div className="grid grid-cols-2 gap-3">
            <Field label="Mfg date" htmlFor="batch-mfg">
              <DateInput id="batch-mfg" className="w-full" value={form.mfgDate} onChange={(mfgDate, mfgText) => setForm({ mfgDate, mfgText })} />
            </Field>
            <Field label="Expiry date" htmlFor="batch-expiry">
              <DateInput
                id="batch-expiry"
                className="w-full"
                value={form.expiryDate}
                onChange={(expiryDate, expiryText) => setForm({ expiryDate, expiryText })}
              />
            </Field>
          </div>
        </>
      }
    >
      <MasterTable columns={COLUMNS} actionsWidth="w-24" cardClassName="overflow-x-auto" className="w-full min-w-[480px] text-sm" aria-label="Batches">
        {batches.map((batch, index) => (
          <MasterRow key={batch.id} index={index}>
            <td className="px-3 py-2 font-medium">{batch.name}</td>
            <td className="px-3 py-2 font-mono text-xs">{dateCell(batch.mfgDate)}</td>
            <td className="px-3 py-2 font-mono text-xs">{dateCell(batch.expiryDate)}</td>
            <RowActionsCell
              omitWhenReadOnly
              canWrite={canWrite}
              name={batch.name}
              onEdit={() => dialog.openEdit(batch, batchFormOf(batch))}
              onDelete={() => onDelete(batch)}
            />
          </MasterRow>
        ))}
      </MasterTable>
    </FlatMasterScreen>
  );
}
