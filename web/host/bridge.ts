// The page's view of the desktop host: the bridge object the host places into
// every page before the page's own scripts. Outside the host it is absent.

export interface InvokeOptions {
  headers?: Record<string, string>;
}

export interface HostBridge {
  invoke<T = unknown>(command: string, args?: unknown, options?: InvokeOptions): Promise<T>;
  transformCallback(callback: (payload: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  readonly metadata: {
    currentWindow: { label: string };
    currentWebview: { label: string };
  };
  readonly plugins: Record<string, unknown>;
}

export interface HostEventInternals {
  unregisterListener(event: string, eventId: number): void;
}

declare global {
  interface Window {
    hostBridge?: HostBridge;
    hostFlag?: boolean;
    hostEventInternals?: HostEventInternals;
    /** The test executable's monotonic clock in microseconds (host benchmarks only; absent elsewhere). */
    hostTestClock?: () => number;
  }
}

/** The bridge object, or undefined in a plain browser. */
export function getHostBridge(): HostBridge | undefined {
  return typeof window === "undefined" ? undefined : window.hostBridge;
}

/** Whether the page runs inside the desktop host's window (the host flag is set). */
export function hasHostFlag(): boolean {
  return typeof window !== "undefined" && window.hostFlag === true;
}

/** Sends one bridge command; rejects with the host's error text. */
export function invoke<T = unknown>(command: string, args?: unknown, options?: InvokeOptions): Promise<T> {
  const bridge = getHostBridge();
  if (!bridge) return Promise.reject(new Error("The desktop host is not available"));
  return bridge.invoke<T>(command, args, options);
}

/** The label of the window this page runs in ("main"). */
export function currentWindowLabel(): string {
  return getHostBridge()?.metadata.currentWindow.label ?? "main";
}
