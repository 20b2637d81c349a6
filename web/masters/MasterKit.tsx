// The parts the master screens share: heading with the "New …" button, the four-state body, the
// hover row actions, the form dialog with its fields (text, parent and option choices) and Alt+N.
import { useMemo, useRef, type FormEvent, type ReactNode } from "react";
import type { LucideIcon } from "lucide-react";
import { useNavigate } from "react-router-dom";
import { Pencil, Plus, Trash2 } from "lucide-react";
import {
  Button,
  Dialog,
  DialogContent,
  DialogFooter,
  DialogHeading,
  FieldLabel,
  Input,
  Kbd,
  LoadError,
  Select,
  cn,
  useHotkeys,
  useScreenFocus,
  type HotkeyBinding,
  type InputProps,
} from "@/ui";
import { indentedOption } from "./trees";
import { useModalKeys } from "./ModalPanel";

/** Alt+N opens the create form for a user who may write masters; swallowed for everyone else. */
export function useNewHotkey(canWrite: boolean, open: () => void, allowInInputs = false): void {
  const openRef = useRef(open);
  openRef.current = open;
  const bindings = useMemo<HotkeyBinding[]>(
    () => [{ combo: "alt+n", allowInInputs, handler: () => (canWrite ? openRef.current() : undefined) }],
    [canWrite, allowInInputs],
  );
  useHotkeys(bindings);
}

/** The "New …" button with its plus icon and the Alt+N key cap. */
export function NewButton({ label, onClick, size = "sm", disabled }: { label: string; onClick: () => void; size?: "sm" | "default"; disabled?: boolean }) {
  return (
    <Button size={size} onClick={onClick} disabled={disabled}>
      <Plus className="h-4 w-4" aria-hidden />
      {label}
      <Kbd className="ml-1 border-primary-foreground/30 bg-primary-foreground/10 text-primary-foreground">Alt+N</Kbd>
    </Button>
  );
}

export interface MasterHeaderProps {
  icon: LucideIcon;
  title: string;
  /** Shown only when set: the caller leaves it out for a user without "masters:write". */
  newLabel?: string;
  onNew?: () => void;
  /** The button shows but cannot be pressed (nothing chosen yet that a new record belongs to). */
  newDisabled?: boolean;
  /** Filters shown before the button. */
  children?: ReactNode;
  description?: ReactNode;
}

export function MasterHeader({ icon: Icon, title, newLabel, onNew, newDisabled, children, description }: MasterHeaderProps) {
  return (
    <header className="flex flex-col gap-1">
      <div className="flex items-center justify-between gap-3">
        <h1 className="flex items-center gap-2 text-lg font-semibold tracking-tight">
          <Icon className="h-5 w-5 text-muted-foreground" aria-hidden />
          {title}
        </h1>
        <div className="flex items-center gap-2">
          {children}
          {newLabel && onNew ? <NewButton label={newLabel} onClick={onNew} disabled={newDisabled} /> : null}
        </div>
      </div>
      {description ? <p className="text-sm text-muted-foreground">{description}</p> : null}
    </header>
  );
}

/** A card on the screen's body. */
export function MasterCard({ className, children }: { className?: string; children?: ReactNode }) {
  return <div className={cn("rounded-lg border bg-card text-card-foreground shadow-sm", className)}>{children}</div>;
}

/** A failed read with nothing to show: the kit's shared error panel, with "Retry". */
export function LoadFailure({ error, onRetry, className, what = "the list", onBack }: { error: unknown; onRetry: () => void; className?: string; what?: string; onBack?: () => void }) {
  return <LoadError error={error} what={what} onRetry={onRetry} onBack={onBack} className={className} />;
}

export interface MasterQueryState {
  isPending: boolean;
  isError: boolean;
  error: unknown;
  refetch: () => unknown;
}

export interface MasterBodyProps {
  query: MasterQueryState;
  loadingText: string;
  /** Whether there is nothing to list (after any filter). */
  isEmpty: boolean;
  empty: ReactNode;
  children: ReactNode;
}

/** "Loading ledgers…" names what a failure could not load: "the ledgers". */
function readingOf(loadingText: string): string {
  const name = /^Loading (.+?)…?$/.exec(loadingText)?.[1];
  return name ? `the ${name}` : "the list";
}

/** One of four: loading, the failure with "Retry", the empty state, the rows. */
export function MasterBody({ query, loadingText, isEmpty, empty, children }: MasterBodyProps) {
  // The screen opens on its list (marked as the first key's place) once the first answer is in.
  useScreenFocus({ ready: !query.isPending || query.isError, marked: true });
  const navigate = useNavigate();
  if (query.isError) {
    return (
      <MasterCard className="p-4">
        <LoadFailure error={query.error} onRetry={() => void query.refetch()} what={readingOf(loadingText)} onBack={() => navigate("/app")} />
      </MasterCard>
    );
  }
  if (query.isPending) return <MasterCard className="p-4 text-sm text-muted-foreground">{loadingText}</MasterCard>;
  if (isEmpty) return <>{empty}</>;
  return <>{children}</>;
}

/** The empty state: an icon, a text and, for a user who may write, a create button. */
export function MasterEmpty({ icon: Icon, text, action }: { icon: LucideIcon; text: string; action?: ReactNode }) {
  return (
    <MasterCard className="flex flex-col items-center gap-3 p-8 text-center text-sm text-muted-foreground">
      <Icon className="h-8 w-8" aria-hidden />
      <p>{text}</p>
      {action}
    </MasterCard>
  );
}

export interface RowActionsProps {
  canWrite: boolean;
  /** The edit button's accessible name ("Edit <x>", "Rename <x>"); no edit button when absent. */
  editLabel?: string;
  onEdit?: () => void;
  deleteLabel?: string;
  onDelete?: () => void;
}

/**
 * A row's edit and delete buttons. They show while the pointer is over the row (the row carries
 * the `group` class) or while one of them has the focus; without "masters:write" they stay
 * invisible and take neither clicks nor the focus.
 */
export function RowActions({ canWrite, editLabel, onEdit, deleteLabel, onDelete }: RowActionsProps) {
  const hidden = !canWrite;
  const shown = "opacity-0 transition-opacity group-hover:opacity-100 focus-visible:opacity-100";
  const cls = cn("h-7 w-7", hidden ? "invisible pointer-events-none" : shown);
  const button = (label: string, onClick: (() => void) | undefined, icon: ReactNode, className = cls) => (
    <Button
      size="icon"
      variant="ghost"
      className={className}
      aria-label={label}
      title={label}
      tabIndex={hidden ? -1 : undefined}
      onClick={hidden ? undefined : onClick}
    >
      {icon}
    </Button>
  );
  return (
    <span className="flex items-center justify-end gap-1" aria-hidden={hidden ? true : undefined}>
      {editLabel ? button(editLabel, onEdit, <Pencil className="h-3.5 w-3.5" aria-hidden />) : null}
      {deleteLabel ? button(deleteLabel, onDelete, <Trash2 className="h-3.5 w-3.5" aria-hidden />, cn(cls, "hover:text-destructive")) : null}
    </span>
  );
}

/** The destructive error line of a form. */
export function ErrorLine({ text }: { text: string }) {
  if (!text) return null;
  return (
    <p role="alert" className="text-sm text-destructive" ref={(el) => el?.scrollIntoView?.({ block: "nearest" })}>
      {text}
    </p>
  );
}

export interface MasterFormDialogProps {
  open: boolean;
  onClose: () => void;
  title: string;
  description: string;
  error: string;
  busy: boolean;
  submitLabel: string;
  busyLabel?: string;
  onSubmit: () => void;
  children: ReactNode;
  className?: string;
}

/**
 * A master's create/edit form in the kit's dialog: Escape or a click outside closes it; the
 * browser's own check of required fields runs before `onSubmit`; Enter in a text field submits.
 */
export function MasterFormDialog(props: MasterFormDialogProps) {
  return (
    <Dialog open={props.open} onOpenChange={(open) => (open ? undefined : props.onClose())}>
      {props.open ? <MasterFormPanel {...props} /> : null}
    </Dialog>
  );
}

function MasterFormPanel({
  onClose,
  title,
  description,
  error,
  busy,
  submitLabel,
  busyLabel = "Saving…",
  onSubmit,
  children,
  className,
}: MasterFormDialogProps) {
  const panelRef = useRef<HTMLFormElement>(null);
  const onKeyDown = useModalKeys(panelRef);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!busy) onSubmit();
  };
  return (
    <DialogContent aria-label={title} className={className}>
      <form ref={panelRef} className="grid gap-4" onSubmit={submit} onKeyDown={onKeyDown}>
        <DialogHeading title={title} description={description} />
        {children}
        <ErrorLine text={error} />
        <DialogFooter>
          <Button variant="secondary" onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" disabled={busy}>
            {busy ? busyLabel : submitLabel}
          </Button>
        </DialogFooter>
      </form>
    </DialogContent>
  );
}

/** A labelled field of a form. */
export function Field({ label, required, htmlFor, children, className }: { label: string; required?: boolean; htmlFor: string; children: ReactNode; className?: string }) {
  return (
    <div className={cn("grid gap-1.5", className)}>
      <FieldLabel htmlFor={htmlFor} required={required} className="mb-0">
        {label}
      </FieldLabel>
      {children}
    </div>
  );
}

export interface TextFieldProps extends Omit<InputProps, "id" | "onChange" | "required"> {
  label: string;
  id: string;
  /** Marks the label and lets the browser check the field before the form is sent. */
  required?: boolean;
  /** Marks the label only: the form checks the field itself. */
  starred?: boolean;
  onValue: (text: string) => void;
  fieldClassName?: string;
}

/** A labelled one-line text field; the browser offers no autocompletion in it. */
export function TextField({ label, id, required, starred, onValue, fieldClassName, ...input }: TextFieldProps) {
  return (
    <Field label={label} required={required || starred} htmlFor={id} className={fieldClassName}>
      <Input id={id} required={required} autoComplete="off" {...input} onChange={(e) => onValue(e.target.value)} />
    </Field>
  );
}

/** One option per item, the item's key as its value. */
export function ChoiceOptions<T>({ items, value, text }: { items: readonly T[]; value: (item: T) => string; text: (item: T) => string }) {
  return (
    <>
      {items.map((item) => (
        <option key={value(item)} value={value(item)}>
          {text(item)}
        </option>
      ))}
    </>
  );
}

/** The parent choice of a tree master's form: the nodes indented by depth under a first "none" option. */
export function ParentSelect<N extends { id: string; name: string }>({
  id,
  value,
  onValueChange,
  parents,
  none,
}: {
  id: string;
  value: string;
  onValueChange: (id: string) => void;
  parents: ReadonlyArray<{ node: N; depth: number }>;
  none: string;
}) {
  return (
    <Select id={id} value={value} onValueChange={onValueChange}>
      <option value="">{none}</option>
      <ChoiceOptions items={parents} value={({ node }) => node.id} text={({ node, depth }) => indentedOption(node.name, depth, 2)} />
    </Select>
  );
}
