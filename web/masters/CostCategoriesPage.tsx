import { useCallback } from "react";
import { useQuery } from "@tanstack/react-query";
import { Layers } from "lucide-react";
import { useAuth, useCan, type CostCategory } from "@/api";
import { Button, Checkbox, Input, cn, useToast } from "@/ui";
import { deleteAfterAsking } from "./deleteFlow";
import { Field, MasterBody, MasterCard, MasterEmpty, MasterFormDialog, MasterHeader, RowActions, useNewHotkey } from "./MasterKit";
import { costCategoryBody, costCategoryFormOf, emptyCostCategoryForm, type CostCategoryForm } from "./forms";
import { useMasterForm } from "./useMasterForm";
import { costCategoriesQuery, useDeleteCostCategory, useSaveCostCategory } from "./queries";

function Chip({ children }: { children: string }) {
  return <span className="rounded bg-muted px-1.5 py-px text-[11px] text-muted-foreground">{children}</span>;
}

export function CostCategoriesPage() {
  const { companyId } = useAuth();
  const canWrite = useCan("masters:write");
  const toast = useToast();
  const list = useQuery(costCategoriesQuery(companyId));
  const save = useSaveCostCategory(companyId);
  const remove = useDeleteCostCategory(companyId);
  const rows = list.data?.data ?? [];
  const dialog = useMasterForm<CostCategory, CostCategoryForm>(emptyCostCategoryForm);
  const { editing, form, setForm } = dialog;
  const { openCreate: openForm } = dialog;
  const openCreate = useCallback(() => openForm(), [openForm]);
  useNewHotkey(canWrite, openCreate);

  const submit = () => {
    const body = costCategoryBody(form);
    void dialog.save({
      refusal: body.name === "" ? "Name is required." : null,
      send: () => save.mutateAsync(editing ? { id: editing.id, body } : { id: null, body }),
      successText: editing ? "Category updated" : "Category created",
      errors: { CONFLICT: "A category with this name already exists.", fallback: "Could not save the category." },
    });
  };

  const onDelete = (category: CostCategory) =>
    void deleteAfterAsking({
      question: `Delete category '${category.name}'?`,
      remove: () => remove.mutateAsync(category.id),
      successText: "Category deleted",
      errors: { IN_USE: "A cost centre still uses this category — reassign it first.", fallback: "Could not delete the category." },
      toast,
    });

  return (
    <div className="flex flex-col gap-4 p-6">
      <MasterHeader
        icon={Layers}
        title="Cost Categories"
        newLabel={canWrite ? "New category" : undefined}
        onNew={openCreate}
        description="Optional parallel axes (e.g. Branch and Project) for tagging the same spend twice. Centres without a category roll up under Primary Cost Category."
      />
      <MasterBody
        query={list}
        loadingText="Loading categories…"
        isEmpty={rows.length === 0}
        empty={
          <MasterEmpty
            icon={Layers}
            text="No categories yet. Add one to tag cost centres on a parallel axis."
            action={canWrite ? <Button size="sm" onClick={openCreate}>Create category</Button> : undefined}
          />
        }
      >
        <MasterCard className="overflow-hidden">
          <table className="w-full table-fixed text-sm">
            <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
              <tr>
                <th className="px-3 py-2 text-left font-medium">Name</th>
                <th className="px-3 py-2 text-left font-medium">Allocates</th>
                <th className="w-24" />
              </tr>
            </thead>
            <tbody>
              {rows.map((category, index) => (
                <tr key={category.id} className={cn("group border-b", index % 2 === 1 && "bg-muted/30")}>
                  <td className="truncate px-3 py-2 font-medium">{category.name}</td>
                  <td className="px-3 py-2">
                    <span className="flex gap-1">
                      {category.allocateRevenue ? <Chip>revenue</Chip> : null}
                      {category.allocateNonRevenue ? <Chip>non-revenue</Chip> : null}
                      {!category.allocateRevenue && !category.allocateNonRevenue ? <span className="text-muted-foreground">—</span> : null}
                    </span>
                  </td>
                  <td className="px-2">
                    <RowActions
                      canWrite={canWrite}
                      editLabel={`Edit ${category.name}`}
                      onEdit={() => dialog.openEdit(category, costCategoryFormOf(category))}
                      deleteLabel={`Delete ${category.name}`}
                      onDelete={() => onDelete(category)}
                    />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </MasterCard>
      </MasterBody>
      <MasterFormDialog
        open={dialog.open}
        onClose={dialog.close}
        title={editing ? "Edit category" : "Create category"}
        description="A cost category is a parallel tagging axis for your cost centres."
        error={dialog.error}
        busy={save.isPending}
        submitLabel={editing ? "Save changes" : "Create category"}
        onSubmit={submit}
      >
        <Field label="Name" required htmlFor="category-name">
          <Input
            id="category-name"
            required
            autoFocus
            autoComplete="off"
            placeholder="Branch"
            value={form.name}
            onChange={(e) => setForm({ name: e.target.value })}
          />
        </Field>
        <label className="flex items-center gap-2 text-sm">
          <Checkbox checked={form.allocateRevenue} onCheckedChange={(allocateRevenue) => setForm({ allocateRevenue })} />
          Allocate revenue items
        </label>
        <label className="flex items-center gap-2 text-sm">
          <Checkbox checked={form.allocateNonRevenue} onCheckedChange={(allocateNonRevenue) => setForm({ allocateNonRevenue })} />
          Allocate non-revenue items
        </label>
      </MasterFormDialog>
    </div>
  );
}
