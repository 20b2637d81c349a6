// The UI kit: money and date formatting, theme, toasts, the shell command bus,
// form primitives, dialog parts and the Escape layering of overlays, where a
// screen's focus goes when it opens, display widgets, keys and saving a file.

export {
  formatAmount,
  formatRupees,
  formatQuantity,
  addAmounts,
  subtractAmounts,
  compareAmounts,
  sumAmounts,
  amountDifference,
  isZeroAmount,
  normalizeAmountInput,
  groupIndian,
  readDecimal,
  EMPTY_DISPLAY,
} from "./money";
export type { AmountString, AmountLike } from "./money";
export { formatDate, todayIso, financialYearStart } from "./dates";
export type { IsoDate } from "./dates";

export { cn, COLOR_TOKENS } from "./cn";
export { useTheme, applyThemeClass } from "./theme";
export type { Theme } from "./theme";
export { ToastProvider, ToastContext, useToast, showToast, TOAST_ICONS, TOAST_LIFETIME_MS } from "./toast";
export type { Toast, ToastKind, ShowToast } from "./toast";
export { SHELL_EVENT, emitShellCommand, onShellCommand } from "./shellBus";
export type { ShellCommand } from "./shellBus";

export { Button, buttonVariants } from "./Button";
export type { ButtonProps, ButtonVariant, ButtonSize } from "./Button";
export { Input, FieldLabel, Checkbox, Select, Textarea } from "./form";
export type { InputProps, FieldLabelProps, CheckboxProps, SelectProps, TextareaProps } from "./form";
export { SaveHold, focusToGiveBack } from "./SaveHold";
export type { SaveHoldProps } from "./SaveHold";
export { Dialog, DialogContent, DialogHeader, DialogTitle, DialogDescription, DialogFooter, DialogHeading } from "./Dialog";
export type { DialogProps, DialogHeadingProps } from "./Dialog";
export {
  useEscapeLayer,
  useOverlayLayer,
  useKeyRegistration,
  KeyLayer,
  KeyLayerContext,
  SCREEN_LAYER,
  activeKeyLayer,
  holdKeysUntil,
  keysHeld,
  moveFocusLikeTab,
  tabbableIn,
  setKeyGate,
} from "./escapeLayers";
export type { OverlayLayerOptions } from "./escapeLayers";
export { ScreenFrame, useScreenFocus, OPENING_HOLD_LIMIT_MS, FIRST_KEY_ATTRIBUTE } from "./screenFocus";
export type { ScreenFrameProps, ScreenFocusOptions } from "./screenFocus";
export { useModal } from "./modal";
export type { ModalOptions, ModalBehaviour } from "./modal";
export { askUser, confirmDiscard, confirmLeave, hasUnsavedWork, useUnsavedWork } from "./askUser";
export { usePickerSearch, useCloseDelay, rankByName, matchRank, PICK_WAIT_LIMIT_MS } from "./picker";
export type { PickerSearch, PickerSearchOptions, CloseDelay } from "./picker";
export { DateInput, parseDateText, DATE_TEXTS } from "./DateInput";
export { DecimalInput, createDecimalBoxRegistry, filterDecimalText } from "./DecimalInput";
export type { DecimalInputProps, DecimalBoxRegistry } from "./DecimalInput";
export type { DateInputProps, DateInputHandle } from "./DateInput";
export { Kbd, StatCard, Badge, BADGE_TONES, AmountCell } from "./display";
export { FitFigure } from "./FitFigure";
export type { FitFigureProps } from "./FitFigure";
export type { DrCr, StatCardProps, BadgeTone, AmountCellProps } from "./display";

export { matchesKeySpec, matchesCombo, isEditableTarget } from "./keys";
export { useHotkeys } from "./useHotkeys";
export type { HotkeyBinding } from "./useHotkeys";
export { FunctionKeyBar, FunctionKeyButton } from "./FunctionKeyBar";
export type { FunctionKeyItem, FunctionKeyBarProps, FunctionKeyButtonProps } from "./FunctionKeyBar";

export { saveBlob, safeFileName, saveDialogOptions } from "./saveBlob";

export { LoadError, readFailureText } from "./LoadError";
export type { LoadErrorProps } from "./LoadError";
export { FailureBoundary } from "./FailureBoundary";
export type { FailureBoundaryProps } from "./FailureBoundary";
