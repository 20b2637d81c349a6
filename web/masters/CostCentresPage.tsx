import { useMemo } from "react";
import { Network } from "lucide-react";
import { costCentreKeys, costCentresApi, useAuth } from "@/api";
import { TreeMasterPage, type TreeMasterConfig } from "./TreeMasterPage";

/** The cost-centre tree on the tree master; every centre may be changed by a user who may write. */
export function CostCentresPage() {
  const { companyId } = useAuth();
  const config = useMemo<TreeMasterConfig>(
    () => ({
      icon: Network,
      title: "Cost Centres",
      description: "Departments, branches or projects you allocate spend to. Nest them for roll-up reporting.",
      entity: "cost centre",
      queryKey: costCentreKeys.tree(companyId),
      fetchTree: () => costCentresApi.tree(),
      create: (name, parentId) => costCentresApi.create({ name, parentId }),
      rename: (id, name) => costCentresApi.update(id, { name }),
      remove: (id) => costCentresApi.remove(id),
    }),
    [companyId],
  );
  return <TreeMasterPage {...config} />;
}
