// Accounting masters: the master kit (shared by every master screen, inventory and administration
// included), the tree master page and the accounting master screens.
export { askUser } from "@/ui";
export { TreeMasterPage, MasterTreeRows } from "./TreeMasterPage";
export type { TreeMasterConfig, MasterTreeNode, MasterTreeRowsProps } from "./TreeMasterPage";
export {
  useNewHotkey,
  NewButton,
  MasterHeader,
  MasterCard,
  MasterBody,
  MasterEmpty,
  LoadFailure,
  RowActions,
  ErrorLine,
  Field,
  MasterFormDialog,
  TextField,
  ChoiceOptions,
  ParentSelect,
} from "./MasterKit";
export type { MasterHeaderProps, MasterBodyProps, MasterQueryState, RowActionsProps, MasterFormDialogProps, TextFieldProps } from "./MasterKit";
export { MasterListBody, MasterTable, MasterRow, RowActionsCell, MasterSearchBox, MasterPager, usePagedSearch } from "./MasterList";
export type { MasterListBodyProps, MasterColumn, MasterTableProps, RowActionsCellProps, MasterPagerProps } from "./MasterList";
export { FlatMasterScreen, useFlatMaster } from "./FlatMasterPage";
export type { FlatMasterScreenProps, FlatMasterTexts, FlatMasterHandle, FlatMasterOptions } from "./FlatMasterPage";
export { useModalKeys } from "./ModalPanel";
export { useMasterForm, useToggledIds } from "./useMasterForm";
export type { MasterFormState, MasterSave } from "./useMasterForm";
export { deleteAfterAsking } from "./deleteFlow";
export type { DeleteAfterAsking } from "./deleteFlow";
export { masterErrorText, loadFailureText, capitalise } from "./masterText";
export type { MasterErrorTexts } from "./masterText";
export { flattenTree, flattenTreeNodes, indentedOption, treeRowIndent } from "./trees";
export type { TreeNodeLike, FlatTreeItem, FlatTreeNode } from "./trees";
export { DrCrToggle } from "./DrCrToggle";
export type { DrCrToggleProps } from "./DrCrToggle";
export { LedgersPage, ledgerDrillPath } from "./LedgersPage";
export { CreateLedgerDialog } from "./CreateLedgerDialog";
export { AccountGroupsPage, AccountGroupRow, NATURE_BADGE_CLASS } from "./AccountGroupsPage";
export { CostCentresPage } from "./CostCentresPage";
export { CostCategoriesPage } from "./CostCategoriesPage";
export { CurrenciesPage } from "./CurrenciesPage";
export { ExchangeRatesPanel } from "./ExchangeRatesPanel";
export { BudgetsPage } from "./BudgetsPage";
export { TdsSectionsPage } from "./TdsSectionsPage";
export * from "./forms";
// Inventory masters.
export { StockItemsPage } from "./StockItemsPage";
export { StockItemForm } from "./StockItemForm";
export type { StockItemFormProps } from "./StockItemForm";
export { StockGroupsPage, StockCategoriesPage, GodownsPage } from "./InventoryTreePages";
export { UnitsPage } from "./UnitsPage";
export { BatchesPage } from "./BatchesPage";
export { QuantityInput, commitFocusedQuantity, commitFocusedNumber, formatQuantityBox } from "./QuantityInput";
export * from "./inventoryForms";
