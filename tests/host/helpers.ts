import type { HostDriver } from "../../e2e/host/hostDriver";

export function sleep(ms: number): Promise<void> {
  return new Promise((r) => setTimeout(r, ms));
}

/**
 * Polls `read` until `done` holds for its value, or fails with the last value. The default wait is
 * long: on a busy machine the window manager and a starting X client take many seconds.
 */
export async function until<T>(read: () => Promise<T>, done: (value: T) => boolean, timeoutMs = 30_000): Promise<T> {
  const end = Date.now() + timeoutMs;
  let value = await read();
  while (!done(value)) {
    if (Date.now() > end) throw new Error(`condition not met; last value: ${JSON.stringify(value)}`);
    await sleep(50);
    value = await read();
  }
  return value;
}

/** Calls a bridge command from the page; answers {ok, value} or {ok:false, error}. */
export function invokeFromPage(host: HostDriver, command: string, args?: unknown, options?: unknown) {
  return host.eval<{ ok: boolean; value?: unknown; error?: unknown }>(
    `try {
       const value = await window.hostBridge.invoke(${JSON.stringify(command)}, ${JSON.stringify(args ?? null) === "null" ? "undefined" : JSON.stringify(args)}, ${JSON.stringify(options ?? {})});
       return { ok: true, value: value === undefined ? null : value };
     } catch (error) { return { ok: false, error: typeof error === "string" ? error : String(error) }; }`,
  );
}

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
  decorated: boolean;
  maximized: boolean;
  minimized: boolean;
  title: string;
  frame: { x: number; y: number; width: number; height: number };
  monitor: { x: number; y: number; width: number; height: number };
  webView: { x: number; y: number; width: number; height: number };
}
