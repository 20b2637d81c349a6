import { createContext, useCallback, useContext, useEffect, useRef, useState, type ReactNode } from "react";
import { CircleAlert, CircleCheck, Info, type LucideIcon } from "lucide-react";
import { cn } from "./cn";

export type ToastKind = "success" | "error" | "info";

export interface Toast {
  id: number;
  kind: ToastKind;
  message: string;
}

export type ShowToast = (kind: ToastKind, message: string) => void;

/** How long each toast stays, from the moment it was shown. */
export const TOAST_LIFETIME_MS = 3000;

export const TOAST_ICONS: Record<ToastKind, LucideIcon> = {
  success: CircleCheck,
  error: CircleAlert,
  info: Info,
};

const TOAST_ICON_COLOURS: Record<ToastKind, string> = {
  success: "text-credit",
  error: "text-destructive",
  info: "text-info",
};

const noop: ShowToast = () => {};

export const ToastContext = createContext<ShowToast>(noop);

// The showToast of the most recently mounted provider, for code outside the component tree.
let mountedShowToast: ShowToast | null = null;

/** Shows a toast through the mounted provider; does nothing while none is mounted. */
export const showToast: ShowToast = (kind, message) => {
  mountedShowToast?.(kind, message);
};

export function ToastProvider({ children }: { children?: ReactNode }) {
  const [toasts, setToasts] = useState<Toast[]>([]);
  const nextId = useRef(1);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  const show = useCallback<ShowToast>((kind, message) => {
    const id = nextId.current++;
    setToasts((list) => [...list, { id, kind, message }]);
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setToasts((list) => list.filter((toast) => toast.id !== id));
    }, TOAST_LIFETIME_MS);
    timers.current.add(timer);
  }, []);

  useEffect(() => {
    const pending = timers.current;
    mountedShowToast = show;
    return () => {
      if (mountedShowToast === show) mountedShowToast = null;
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, [show]);

  return (
    <ToastContext.Provider value={show}>
      {children}
      <div
        aria-live="polite"
        className="pointer-events-none fixed bottom-14 right-4 z-50 flex flex-col gap-2"
      >
        {toasts.map((toast) => {
          const Icon = TOAST_ICONS[toast.kind];
          return (
            <div
              key={toast.id}
              data-kind={toast.kind}
              className="pointer-events-auto flex items-center gap-2 rounded-md border bg-popover px-3 py-2 text-popover-foreground shadow-popover"
            >
              <Icon aria-hidden className={cn("h-4 w-4 shrink-0", TOAST_ICON_COLOURS[toast.kind])} />
              <span className="text-sm">{toast.message}</span>
            </div>
          );
        })}
      </div>
    </ToastContext.Provider>
  );
}

/** The provider's showToast (the same function for the provider's whole life); a no-op outside one. */
export function useToast(): ShowToast {
  return useContext(ToastContext);
}
