import { useCallback, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { Boxes } from "lucide-react";
import { useAuth, useCan, type Batch } from "@/api";
import { Button, Input, Select, cn, formatDate, useToast } from "@/ui";
import { deleteAfterAsking } from "./deleteFlow";
import { Field, LoadFailure, MasterBody, MasterCard, MasterEmpty, MasterFormDialog, MasterHeader, NewButton, RowActions, useNewHotkey } from "./MasterKit";
import { useMasterForm } from "./useMasterForm";
import { batchCreateBody, batchFormOf, batchRefusal, batchUpdateBody, emptyBatchForm, type BatchFormState } from "./inventoryForms";
import { batchesQuery, batchTrackedItemsQuery, useDeleteBatch, useSaveBatch } from "./inventoryQueries";

const dateCell = (date: string | null) => (date ? formatDate(date) : "—");

export function BatchesPage() {
  const { companyId } = useAuth();
  const canWrite = useCan("masters:write");
  const toast = useToast();
  // The chosen item belongs to the company it was chosen in: after a company switch nothing is
  // chosen, so no batch is listed or created against another company's item.
  const [chosen, setChosen] = useState<{ companyId: string | null; itemId: string }>({ companyId, itemId: "" });
  const itemId = chosen.companyId === companyId ? chosen.itemId : "";

  const items = useQuery(batchTrackedItemsQuery(companyId));
  const tracked = (items.data?.data ?? []).filter((i) => i.isBatchTracked);
  const list = useQuery(batchesQuery(companyId, itemId));
  const batches = list.data?.data ?? [];
  const save = useSaveBatch(companyId, itemId);
  const remove = useDeleteBatch(companyId, itemId);

  const dialog = useMasterForm<Batch, BatchFormState>(emptyBatchForm);
  const { editing, form, setForm } = dialog;
  const { openCreate: openForm } = dialog;
  const openCreate = useCallback(() => {
    if (itemId !== "") openForm();
  }, [itemId, openForm]);
  useNewHotkey(canWrite && itemId !== "", openCreate);

  const submit = () => {
    void dialog.save({
      refusal: batchRefusal(form),
      send: () =>
        save.mutateAsync(editing ? { id: editing.id, body: batchUpdateBody(form) } : { id: null, body: batchCreateBody(itemId, form) }),
      successText: editing ? "Batch updated" : "Batch created",
      errors: { CONFLICT: "A batch with this name already exists for this item.", fallback: "Could not save the batch." },
    });
  };

  const onDelete = (batch: Batch) =>
    void deleteAfterAsking({
      question: `Delete batch '${batch.name}'?`,
      remove: () => remove.mutateAsync(batch.id),
      successText: "Batch deleted",
      errors: { IN_USE: "This batch has stock movements and cannot be deleted.", fallback: "Could not delete the batch." },
      toast,
    });

  const firstOption = items.isError
    ? "Could not load items"
    : items.isPending
      ? "Loading items…"
      : tracked.length === 0
        ? "No batch-tracked items"
        : "Select a batch-tracked item";

  let body;
  if (itemId === "") {
    body = items.isError ? (
      // A failed item list is a failure, not an empty one.
      <MasterCard className="p-4">
        <LoadFailure error={items.error} onRetry={() => void items.refetch()} />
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
  } else {
    body = (
      <MasterBody
        query={list}
        loadingText="Loading batches…"
        isEmpty={batches.length === 0}
        empty={
          <MasterEmpty
            icon={Boxes}
            text="No batches yet for this item."
            action={canWrite ? <Button size="sm" onClick={openCreate}>Create batch</Button> : undefined}
          />
        }
      >
        <MasterCard className="overflow-x-auto">
          <table className="w-full min-w-[480px] text-sm" aria-label="Batches">
            <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
              <tr>
                <th className="px-3 py-2 text-left font-medium">Batch / Lot</th>
                <th className="px-3 py-2 text-left font-medium">Mfg date</th>
                <th className="px-3 py-2 text-left font-medium">Expiry date</th>
                <th className="w-24" />
              </tr>
            </thead>
            <tbody>
              {batches.map((batch, index) => (
                <tr key={batch.id} className={cn("group border-b", index % 2 === 1 && "bg-muted/30")}>
                  <td className="px-3 py-2 font-medium">{batch.name}</td>
                  <td className="px-3 py-2 font-mono text-xs">{dateCell(batch.mfgDate)}</td>
                  <td className="px-3 py-2 font-mono text-xs">{dateCell(batch.expiryDate)}</td>
                  <td className="px-2">
                    {canWrite ? (
                      <RowActions
                        canWrite
                        editLabel={`Edit ${batch.name}`}
                        onEdit={() => dialog.openEdit(batch, batchFormOf(batch))}
                        deleteLabel={`Delete ${batch.name}`}
                        onDelete={() => onDelete(batch)}
                      />
                    ) : null}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </MasterCard>
      </MasterBody>
    );
  }

  return (
    <div className="flex flex-col gap-4 p-6">
      <MasterHeader
        icon={Boxes}
        title="Batches & Lots"
        description="Batches / lots for items marked batch-tracked. Enable batch tracking on a stock item to record its lots with manufacturing and expiry dates."
      >
        <Select
          aria-label="Stock item"
          className="w-64"
          value={itemId}
          onChange={(e) => setChosen({ companyId, itemId: e.target.value })}
        >
          <option value="">{firstOption}</option>
          {tracked.map((item) => (
            <option key={item.id} value={item.id}>
              {item.name}
            </option>
          ))}
        </Select>
        {canWrite ? <NewButton label="New batch" disabled={itemId === ""} onClick={openCreate} /> : null}
      </MasterHeader>
      {body}
      <MasterFormDialog
        open={dialog.open}
        onClose={dialog.close}
        title={editing ? "Edit batch" : "Create batch"}
        description="A lot number with optional manufacturing and expiry dates."
        error={dialog.error}
        busy={save.isPending}
        submitLabel={editing ? "Save changes" : "Create batch"}
        onSubmit={submit}
      >
        <Field label="Batch / Lot number" required htmlFor="batch-name">
          <Input id="batch-name" autoFocus autoComplete="off" placeholder="LOT-2026-001" value={form.name} onChange={(e) => setForm({ name: e.target.value })} />
        </Field>
        <div className="grid grid-cols-2 gap-3">
          <Field label="Mfg date" htmlFor="batch-mfg">
            <Input id="batch-mfg" type="date" className="font-mono" value={form.mfgDate} onChange={(e) => setForm({ mfgDate: e.target.value })} />
          </Field>
          <Field label="Expiry date" htmlFor="batch-expiry">
            <Input id="batch-expiry" type="date" className="font-mono" value={form.expiryDate} onChange={(e) => setForm({ expiryDate: e.target.value })} />
          </Field>
        </div>
      </MasterFormDialog>
    </div>
  );
}
