// A window-wide channel on which any screen can send a command word to the
// application shell without holding a reference to it.

export const SHELL_EVENT = "qv:shell";

/** Command words in use; the shell acts on the first five, nothing handles "export". */
export type ShellCommand = "palette" | "goto" | "features" | "configure" | "other-vouchers" | "export";

/** Dispatches the command to every current listener before returning. */
export function emitShellCommand(command: ShellCommand | (string & {})): void {
  window.dispatchEvent(new CustomEvent<string>(SHELL_EVENT, { detail: command }));
}

/** Calls `handler` with every command word sent; answers a function that stops it. */
export function onShellCommand(handler: (command: string) => void): () => void {
  const listener = (event: Event) => handler((event as CustomEvent<string>).detail);
  window.addEventListener(SHELL_EVENT, listener);
  return () => window.removeEventListener(SHELL_EVENT, listener);
}
