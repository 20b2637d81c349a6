import { useEffect, useState } from "react";
import { Copy, Minus, Scale, Square, X } from "lucide-react";
import { hasHostFlag } from "@/host/bridge";
import { WINDOW_RESIZED_EVENT, appWindow, listenWindowEvent } from "@/host/window";

const buttonClass =
  "flex h-full w-11 items-center justify-center text-muted-foreground transition-colors hover:bg-accent hover:text-foreground";

/** The window's own title bar, drawn only inside the desktop host. */
export function TitleBar() {
  if (!hasHostFlag()) return null;
  return <HostTitleBar />;
}

function HostTitleBar() {
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    let alive = true;
    let unlisten: (() => Promise<void>) | undefined;
    const refresh = () => {
      appWindow.isMaximized().then(
        (value) => alive && setMaximized(value === true),
        () => undefined,
      );
    };
    refresh();
    listenWindowEvent(WINDOW_RESIZED_EVENT, refresh).then(
      (stop) => {
        if (alive) unlisten = stop;
        else void stop().catch(() => undefined);
      },
      () => undefined,
    );
    return () => {
      alive = false;
      void unlisten?.().catch(() => undefined);
    };
  }, []);

  const ignore = (command: () => Promise<unknown>) => () => void command().catch(() => undefined);

  return (
    <div
      data-drag-region
      data-testid="title-bar"
      className="flex h-9 shrink-0 select-none items-center border-b bg-card print:hidden"
    >
      <div data-drag-region className="flex h-full flex-1 items-center gap-2 pl-3">
        <span data-drag-region="deep" className="flex h-5 w-5 items-center justify-center rounded bg-primary text-primary-foreground">
          <Scale className="h-3 w-3" />
        </span>
        <span data-drag-region className="text-xs font-medium text-muted-foreground">
          Quorvantix
        </span>
      </div>
      <button type="button" aria-label="Minimize" title="Minimize" className={buttonClass} onClick={ignore(appWindow.minimize)}>
        <Minus className="h-4 w-4" />
      </button>
      <button
        type="button"
        aria-label={maximized ? "Restore" : "Maximize"}
        title={maximized ? "Restore" : "Maximize"}
        className={buttonClass}
        onClick={ignore(appWindow.toggleMaximize)}
      >
        {maximized ? <Copy className="h-3.5 w-3.5 -scale-x-100" /> : <Square className="h-3.5 w-3.5" />}
      </button>
      <button
        type="button"
        aria-label="Close"
        title="Close"
        className={`${buttonClass} hover:bg-[#e81123] hover:text-white`}
        onClick={ignore(appWindow.close)}
      >
        <X className="h-4 w-4" />
      </button>
    </div>
  );
}
