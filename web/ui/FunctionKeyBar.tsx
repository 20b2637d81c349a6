import { cn } from "./cn";
import { useKeyRegistration } from "./escapeLayers";
import { matchesKeySpec } from "./keys";

export interface FunctionKeyItem {
  /** The key as shown on its cap: "F2", "Esc", "Alt+E", "Ctrl+F5". */
  key: string;
  label: string;
  onTrigger?: () => void;
  disabled?: boolean;
  /** Shown highlighted (for example the voucher kind being entered). */
  active?: boolean;
}

export interface FunctionKeyButtonProps {
  item: FunctionKeyItem;
  className?: string;
}

/** One bar item: its key cap and label; a click runs the item's action. */
export function FunctionKeyButton({ item, className }: FunctionKeyButtonProps) {
  return (
    <button
      type="button"
      disabled={item.disabled}
      aria-pressed={item.active ? true : undefined}
      onClick={() => item.onTrigger?.()}
      className={cn(
        "flex shrink-0 items-center gap-1.5 whitespace-nowrap rounded px-1.5 py-1 transition-colors duration-[120ms] " +
          "hover:bg-white/5 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring " +
          "disabled:pointer-events-none disabled:opacity-40",
        className,
      )}
    >
      <span
        className={cn(
          "rounded-sm px-1.5 py-px font-mono text-[11px] font-medium leading-4",
          item.active
            ? "bg-primary text-primary-foreground"
            : "border border-white/10 border-b-black/40 bg-fnbar-key text-fnbar-key-foreground",
        )}
      >
        {item.key}
      </span>
      <span className={cn("text-xs", item.active && "font-medium text-white")}>{item.label}</span>
    </button>
  );
}

export interface FunctionKeyBarProps {
  keys: ReadonlyArray<FunctionKeyItem>;
  rightKeys?: ReadonlyArray<FunctionKeyItem>;
  className?: string;
}

/**
 * The strip of a screen's keys at the bottom of the window. Its keys are live
 * while it exists and no modal overlay is open above it, also inside text fields: the first enabled item with an
 * action whose key matches acts; the key press is not stopped.
 */
export function FunctionKeyBar({ keys, rightKeys, className }: FunctionKeyBarProps) {
  useKeyRegistration((event) => {
    for (const item of rightKeys ? [...keys, ...rightKeys] : keys) {
      if (item.disabled || !item.onTrigger || !matchesKeySpec(item.key, event)) continue;
      event.preventDefault();
      item.onTrigger();
      return true;
    }
    return false;
  });

  return (
    <footer
      className={cn(
        "fixed inset-x-0 bottom-0 z-30 flex h-10 items-center gap-2 overflow-hidden border-t border-white/5 " +
          "bg-fnbar px-2 text-fnbar-foreground",
        className,
      )}
    >
      {keys.map((item, index) => (
        <FunctionKeyButton key={`${item.key}:${index}`} item={item} />
      ))}
      {rightKeys && rightKeys.length > 0 ? (
        <div className="ml-auto flex shrink-0 items-center gap-2">
          {rightKeys.map((item, index) => (
            <FunctionKeyButton key={`${item.key}:${index}`} item={item} />
          ))}
        </div>
      ) : null}
    </footer>
  );
}
