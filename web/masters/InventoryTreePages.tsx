// Stock groups, stock categories and godowns: three configurations of the tree master page.
import { useMemo } from "react";
import { FolderTree, Layers, Warehouse } from "lucide-react";
import { godownKeys, godownsApi, stockCategoriesApi, stockCategoryKeys, stockGroupKeys, stockGroupsApi, useAuth } from "@/api";
import { TreeMasterPage, type TreeMasterConfig } from "./TreeMasterPage";
import { isGodownLocked } from "./inventoryForms";

export function StockGroupsPage() {
  const { companyId } = useAuth();
  const config = useMemo<TreeMasterConfig>(
    () => ({
      icon: FolderTree,
      title: "Stock Groups",
      description: "Classify stock items into a tree of groups.",
      entity: "stock group",
      queryKey: stockGroupKeys.tree(companyId),
      fetchTree: () => stockGroupsApi.tree(),
      create: (name, parentId) => stockGroupsApi.create({ name, parentId }),
      rename: (id, name) => stockGroupsApi.update(id, { name }),
      remove: (id) => stockGroupsApi.remove(id),
    }),
    [companyId],
  );
  return <TreeMasterPage {...config} />;
}

export function StockCategoriesPage() {
  const { companyId } = useAuth();
  const config = useMemo<TreeMasterConfig>(
    () => ({
      icon: Layers,
      title: "Stock Categories",
      description: "An optional parallel classification for stock items, independent of stock groups.",
      entity: "stock category",
      queryKey: stockCategoryKeys.tree(companyId),
      fetchTree: () => stockCategoriesApi.tree(),
      create: (name, parentId) => stockCategoriesApi.create({ name, parentId }),
      rename: (id, name) => stockCategoriesApi.update(id, { name }),
      remove: (id) => stockCategoriesApi.remove(id),
    }),
    [companyId],
  );
  return <TreeMasterPage {...config} />;
}

export function GodownsPage() {
  const { companyId } = useAuth();
  const config = useMemo<TreeMasterConfig>(
    () => ({
      icon: Warehouse,
      title: "Godowns",
      description: "Storage locations. The system 'Main Location' is the default and cannot be changed.",
      entity: "godown",
      queryKey: godownKeys.tree(companyId),
      fetchTree: () => godownsApi.tree(),
      create: (name, parentId) => godownsApi.create({ name, parentId }),
      rename: (id, name) => godownsApi.update(id, { name }),
      remove: (id) => godownsApi.remove(id),
      locked: isGodownLocked,
    }),
    [companyId],
  );
  return <TreeMasterPage {...config} />;
}
