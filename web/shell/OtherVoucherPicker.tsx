import { useState, type KeyboardEvent } from "react";
import { FileMinus, FilePlus, NotebookPen, type LucideIcon } from "lucide-react";
import { Kbd, cn } from "@/ui";
import { ShellDialog } from "./ShellDialog";

export type OtherBaseType = "debit_note" | "credit_note" | "journal";

export const OTHER_VOUCHER_TYPES: { baseType: OtherBaseType; label: string; key: string; icon: LucideIcon }[] = [
  { baseType: "debit_note", label: "Debit Note", key: "Alt+F5", icon: FilePlus },
  { baseType: "credit_note", label: "Credit Note", key: "Alt+F6", icon: FileMinus },
  { baseType: "journal", label: "Journal", key: "F7", icon: NotebookPen },
];

export function OtherVoucherPicker({ onPick, onClose }: { onPick: (baseType: OtherBaseType) => void; onClose: () => void }) {
  const [highlight, setHighlight] = useState(0);

  const pick = (index: number) => {
    onClose();
    onPick(OTHER_VOUCHER_TYPES[index].baseType);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "ArrowDown") {
      event.preventDefault();
      setHighlight((h) => Math.min(h + 1, OTHER_VOUCHER_TYPES.length - 1));
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setHighlight((h) => Math.max(h - 1, 0));
    } else if (event.key === "Enter") {
      event.preventDefault();
      pick(highlight);
    }
  };

  return (
    <ShellDialog title="Other vouchers" onClose={onClose} onKeyDown={onKeyDown}>
      <div className="flex flex-col gap-1">
        {OTHER_VOUCHER_TYPES.map((row, index) => (
          <button
            key={row.baseType}
            type="button"
            data-autofocus={index === 0 ? "" : undefined}
            onClick={() => pick(index)}
            onMouseMove={() => setHighlight(index)}
            className={cn(
              "relative flex h-9 items-center gap-3 rounded px-3 text-left text-sm",
              index === highlight && "bg-focus-row before:absolute before:inset-y-0 before:left-0 before:w-0.5 before:bg-primary",
            )}
          >
            <row.icon className="h-4 w-4 text-muted-foreground" />
            <span className="flex-1">{row.label}</span>
            <Kbd>{row.key}</Kbd>
          </button>
        ))}
      </div>
      <p className="mt-3 text-xs text-muted-foreground">↑↓ navigate · Enter opens · Esc closes</p>
    </ShellDialog>
  );
}
