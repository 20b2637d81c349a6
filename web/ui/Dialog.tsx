import { createContext, useContext, useRef, type HTMLAttributes, type KeyboardEvent, type ReactNode, type RefObject } from "react";
import { createPortal } from "react-dom";
import { cn } from "./cn";
import { KeyLayer } from "./escapeLayers";
import { FailureBoundary } from "./FailureBoundary";
import { useModal } from "./modal";

export interface DialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  children?: ReactNode;
}

interface DialogPanel {
  panel: RefObject<HTMLDivElement | null>;
  trapTab: (event: KeyboardEvent<HTMLElement>) => void;
}

const DialogPanelContext = createContext<DialogPanel | null>(null);

/**
 * A modal overlay. While open it closes on a click on the veil and on Escape,
 * and it takes every key: the screen below hears none of them (see `useModal`).
 * It is one layer of the overlays' stack: with another overlay opened over it,
 * one Escape closes only that one. The focus goes into its content on opening,
 * Tab stays inside, and the focus returns to the opener on closing.
 */
export function Dialog({ open, onOpenChange, children }: DialogProps) {
  const onOpenChangeRef = useRef(onOpenChange);
  onOpenChangeRef.current = onOpenChange;
  // Whether the mouse button went down on the veil itself. A press that starts in
  // the content (selecting a field's text) and is released over the veil ends in a
  // click on the veil too; that one must not close the dialog and lose the form.
  const pressedOnVeil = useRef(false);

  const panel = useRef<HTMLDivElement>(null);
  const { layer, trapTab } = useModal({ open, onClose: () => onOpenChangeRef.current(false), panel });

  if (!open) return null;
  return createPortal(
    <div
      data-dialog-overlay=""
      className="fixed inset-0 z-50 flex items-start justify-center overflow-y-auto bg-foreground/30 px-4 py-[10vh]"
      onMouseDown={(event) => {
        pressedOnVeil.current = event.target === event.currentTarget;
      }}
      onClick={(event) => {
        const onVeil = pressedOnVeil.current && event.target === event.currentTarget;
        pressedOnVeil.current = false;
        if (onVeil) onOpenChangeRef.current(false);
      }}
    >
      <KeyLayer layer={layer}>
        <DialogPanelContext.Provider value={{ panel, trapTab }}>
          <FailureBoundary
            what="This dialog"
            onBack={() => onOpenChangeRef.current(false)}
            frame={(failure) => <DialogContent>{failure}</DialogContent>}
          >
            {children}
          </FailureBoundary>
        </DialogPanelContext.Provider>
      </KeyLayer>
    </div>,
    document.body,
  );
}

/** The dialog's panel; clicks inside it never reach the veil. */
export function DialogContent({ className, onClick, onKeyDown, ...props }: HTMLAttributes<HTMLDivElement>) {
  const owner = useContext(DialogPanelContext);
  return (
    <div
      ref={owner?.panel}
      role="dialog"
      aria-modal="true"
      className={cn(
        "grid w-full max-w-lg gap-4 rounded-lg border bg-popover p-5 text-popover-foreground shadow-dialog",
        className,
      )}
      onClick={(event) => {
        event.stopPropagation();
        onClick?.(event);
      }}
      onKeyDown={(event) => {
        owner?.trapTab(event);
        onKeyDown?.(event);
      }}
      {...props}
    />
  );
}

export function DialogHeader({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return <div className={cn("flex flex-col gap-1", className)} {...props} />;
}

export function DialogTitle({ className, ...props }: HTMLAttributes<HTMLHeadingElement>) {
  return <h2 className={cn("text-base font-semibold tracking-tight", className)} {...props} />;
}

export function DialogDescription({ className, ...props }: HTMLAttributes<HTMLParagraphElement>) {
  return <p className={cn("text-xs text-muted-foreground", className)} {...props} />;
}

export interface DialogHeadingProps {
  title: ReactNode;
  /** The line under the title; none when absent. */
  description?: ReactNode;
  titleId?: string;
  titleClassName?: string;
}

/** The dialog's title over its description. */
export function DialogHeading({ title, description, titleId, titleClassName }: DialogHeadingProps) {
  return (
    <DialogHeader>
      <DialogTitle id={titleId} className={titleClassName}>
        {title}
      </DialogTitle>
      {description === undefined ? null : <DialogDescription>{description}</DialogDescription>}
    </DialogHeader>
  );
}

export function DialogFooter({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return <div className={cn("flex justify-end gap-2", className)} {...props} />;
}
