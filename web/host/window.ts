// Client of the host's window and event commands, used by the custom title bar.
import { currentWindowLabel, getHostBridge, invoke } from "./bridge";

/** The host's name for the window's resize event; its payload is the new size. */
export const WINDOW_RESIZED_EVENT = "window:resized";

export interface WindowSize {
  width: number;
  height: number;
}

function windowCommand<T = null>(name: string): Promise<T> {
  return invoke<T>(`plugin:window|${name}`, { label: currentWindowLabel() });
}

export const appWindow = {
  isMaximized: () => windowCommand<boolean>("is_maximized"),
  minimize: () => windowCommand("minimize"),
  toggleMaximize: () => windowCommand("toggle_maximize"),
  close: () => windowCommand("close"),
};

/**
 * Subscribes to an event of this window. Resolves with a function that ends
 * the subscription (the page's record first, then the host's).
 */
export async function listenWindowEvent<P>(event: string, handler: (payload: P) => void): Promise<() => Promise<void>> {
  const bridge = getHostBridge();
  if (!bridge) throw new Error("The desktop host is not available");
  const callbackId = bridge.transformCallback((message) => {
    handler((message as { payload: P }).payload);
  });
  const eventId = await invoke<number>("plugin:event|listen", {
    event,
    target: { kind: "Window", label: currentWindowLabel() },
    handler: callbackId,
  });
  return async () => {
    window.hostEventInternals?.unregisterListener(event, eventId);
    bridge.unregisterCallback(callbackId);
    await invoke("plugin:event|unlisten", { event, eventId });
  };
}
