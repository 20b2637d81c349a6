// What the vouchers folder offers to other screens: the entry widgets (amount box,
// ledger picker, entries grid, TDS/TCS panel, cost-centre dialog), the voucher
// entry screen, its rules and state, and its queries and save.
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
  DISCARD_VOUCHER_QUESTION,
  initialVoucherForm,
  voucherFormReducer,
  hasEnteredData,
} from "./voucherForm";
export type { AccountingVoucherBody, VoucherEntry, VoucherFormState, VoucherFormAction } from "./voucherForm";
export { useVoucherTypes, useCostCentres, useSaveVoucher, VOUCHER_SAVE_INVALIDATES } from "./queries";
export type { SaveVoucherInput } from "./queries";
export { canEditVoucher, statusLabel, timestampsLine } from "./voucherRecord";
export type { Voucher, VoucherEntryRecord, GstLineRecord, VoucherWithholding } from "./voucherRecord";
export { voucherRecordQueryOptions, useUpdateVoucher, VOUCHER_UPDATE_INVALIDATES } from "./queries";
export { FormError, SaveBar } from "./FormFooter";
export type { SaveBarProps } from "./FormFooter";
export { WithholdingSwitch, WithholdingFields, WithholdingPreview } from "./WithholdingParts";
