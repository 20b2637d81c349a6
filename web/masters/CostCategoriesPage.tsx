import { useQuery } from "@tanstack/react-query";
import { Layers } from "lucide-react";
import { useAuth, type CostCategory } from "@/api";
import { Checkbox } from "@/ui";
import { FlatMasterScreen, useFlatMaster, type FlatMasterTexts } from "./FlatMasterPage";
import { TextField } from "./MasterKit";
import { MasterRow, MasterTable, RowActionsCell } from "./MasterList";
import { costCategoryBody, costCategoryFormOf, emptyCostCategoryForm, type CostCategoryForm } from "./forms";
import { costCategoriesQuery, useDeleteCostCategory, useSaveCostCategory } from "./queries";

const TEXTS: FlatMasterTexts = {
  entity: "category",
  icon: Layers,
  title: "Cost Categories",
  description:
    "Optional parallel axes (e.g. Branch and Project) for tagging the same spend twice. Centres without a category roll up under Primary Cost Category.",
  newLabel: "New category",
  loading: "Loading categories…",
  empty: "No categories yet. Add one to tag cost centres on a parallel axis.",
  formDescription: "A cost category is a parallel tagging axis for your cost centres.",
  createLabel: "Create category",
};

const COLUMNS = [{ label: "Name" }, { label: "Allocates" }] as const;

function Chip({ children }: { children: string }) {
  return <span className="rounded bg-muted px-1.5 py-px text-[11px] text-muted-foreground">{children}</span>;
}

export function CostCategoriesPage() {
  const { companyId } = useAuth();
  const list = useQuery(costCategoriesQuery(companyId));
  const save = useSaveCostCategory(companyId);
  const remove = useDeleteCostCategory(companyId);
  const rows = list.data?.data ?? [];
  const master = useFlatMaster<CostCategory, CostCategoryForm>(TEXTS, emptyCostCategoryForm);
  const { canWrite, dialog } = master;
  const { editing, form, setForm } = dialog;

  const submit = () => {
    const body = costCategoryBody(form);
    master.submit({
      refusal: body.name === "" ? "Name is required." : null,
      send: () => save.mutateAsync(editing ? { id: editing.id, body } : { id: null, body }),
      conflict: "A category with this name already exists.",
    });
  };

  const onDelete = (category: CostCategory) =>
    master.confirmDelete(category.name, () => remove.mutateAsync(category.id), "A cost centre still uses this category — reassign it first.");

  return (
    <FlatMasterScreen
      master={master}
      query={list}
      isEmpty={rows.length === 0}
      formTitle={editing ? "Edit category" : "Create category"}
      busy={save.isPending}
      onSubmit={submit}
      fields={
        <>
          <TextField label="Name" id="category-name" required autoFocus placeholder="Branch" value={form.name} onValue={(name) => setForm({ name })} />
          <label className="flex items-center gap-2 text-sm">
            <Checkbox checked={form.allocateRevenue} onCheckedChange={(allocateRevenue) => setForm({ allocateRevenue })} />
            Allocate revenue items
          </label>
          <label className="flex items-center gap-2 text-sm">
            <Checkbox checked={form.allocateNonRevenue} onCheckedChange={(allocateNonRevenue) => setForm({ allocateNonRevenue })} />
            Allocate non-revenue items
          </label>
        </>
      }
    >
      <MasterTable columns={COLUMNS} actionsWidth="w-24" cardClassName="overflow-hidden" className="w-full table-fixed text-sm">
        {rows.map((category, index) => (
          <MasterRow key={category.id} index={index}>
            <td className="truncate px-3 py-2 font-medium">{category.name}</td>
            <td className="px-3 py-2">
              <span className="flex gap-1">
                {category.allocateRevenue ? <Chip>revenue</Chip> : null}
                {category.allocateNonRevenue ? <Chip>non-revenue</Chip> : null}
                {!category.allocateRevenue && !category.allocateNonRevenue ? <span className="text-muted-foreground">—</span> : null}
              </span>
            </td>
            <RowActionsCell
              canWrite={canWrite}
              name={category.name}
              onEdit={() => dialog.openEdit(category, costCategoryFormOf(category))}
              onDelete={() => onDelete(category)}
            />
          </MasterRow>
        ))}
      </MasterTable>
    </FlatMasterScreen>
  );
}
