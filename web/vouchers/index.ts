// Accounting voucher entry: the entry widgets and the voucher entry screen.
export { AmountInput, commitFocusedAmount, filterAmountText } from "./AmountInput";
export type { AmountInputProps } from "./AmountInput";
export { LedgerCombobox, MatchHighlight, CLOSE_DELAY_MS } from "./LedgerCombobox";
export type { LedgerComboboxHandle, LedgerComboboxProps } from "./LedgerCombobox";
export { EntryGrid } from "./EntryGrid";
export type { EntryGridHandle, EntryGridProps } from "./EntryGrid";
export { newEntryRow, entryTotals, withTrailingRow, updateRow, removeRow } from "./entries";
export type { EntryRow, LedgerRef, EntryTotals } from "./entries";
export { WithholdingPanel } from "./WithholdingPanel";
export { withholdingKindFor, withholdingAmount, partyLedgers, baseTotal, resolveWithholding } from "./withholding";
export type { WithholdingBlock, WithholdingKind, WithholdingChoices } from "./withholding";
export { CostCentreAllocationDialog } from "./CostCentreAllocationDialog";
export { sumAllocations, allocationSummary, applyAllocation, MAX_SPLIT_ROWS } from "./allocation";
export type { CostCentre, CostAllocation, CostCentreAssignment, AllocationMode } from "./allocation";
export { AccountingVoucherEntry } from "./AccountingVoucherEntry";
export {
  VOUCHER_TYPE_KEYS,
  FIRST_ROW_SIDE,
  initialEntries,
  voucherTypeFor,
  screenLabel,
  checkVoucher,
  buildVoucherBody,
  outboxLabel,
  usedRows,
  SAVE_TEXTS,
} from "./voucherForm";
export type { AccountingVoucherBody, VoucherEntry } from "./voucherForm";
