import { Moon, Settings, Sun } from "lucide-react";
import { Kbd } from "@/ui";
import { ShellDialog } from "./ShellDialog";

interface Props {
  theme: "light" | "dark";
  onToggleTheme: () => void;
  onToggleSidebar: () => void;
  onOpenSettings: () => void;
  onClose: () => void;
}

const rowClass = "flex h-9 w-full items-center gap-3 rounded px-3 text-left text-sm hover:bg-accent";

export function ConfigurationDialog({ theme, onToggleTheme, onToggleSidebar, onOpenSettings, onClose }: Props) {
  const dark = theme === "dark";
  const ThemeIcon = dark ? Sun : Moon;
  return (
    <ShellDialog title="Configuration" onClose={onClose}>
      <div className="flex flex-col gap-1">
        <button type="button" className={rowClass} onClick={onToggleTheme}>
          <ThemeIcon className="h-4 w-4 text-muted-foreground" />
          <span>Switch to {dark ? "light" : "dark"} theme</span>
        </button>
        <button
          type="button"
          className={rowClass}
          onClick={() => {
            onToggleSidebar();
            onClose();
          }}
        >
          <span className="w-4" />
          <span className="flex-1">Toggle sidebar</span>
          <Kbd>Ctrl+B</Kbd>
        </button>
        <button
          type="button"
          className={rowClass}
          onClick={() => {
            onClose();
            onOpenSettings();
          }}
        >
          <Settings className="h-4 w-4 text-muted-foreground" />
          <span>Server and session settings</span>
        </button>
      </div>
    </ShellDialog>
  );
}
