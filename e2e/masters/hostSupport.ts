// What the masters' host tests share: keys typed through the X server into the real window, and
// waits on the page and on the host's native message boxes.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import type { HostDriver } from "../host/hostDriver";

const run = promisify(execFile);

/** Keys sent by the X server to the host's window, as a user types them. */
export async function keys(h: HostDriver, ...args: string[]): Promise<void> {
  await run("xdotool", args, { env: { ...process.env, DISPLAY: h.display } });
  await new Promise((r) => setTimeout(r, 45));
}

export async function until(h: HostDriver, expression: string, timeoutMs = 20000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await h.eval<boolean>(`return Boolean(${expression});`)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${expression}`);
}

const focusedLabel = `(document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent ?? "")`;

export async function tabTo(h: HostDriver, label: string): Promise<void> {
  for (let i = 0; i < 80; i++) {
    if ((await h.eval<string>(`return ${focusedLabel};`)) === label) return;
    await keys(h, "key", "Tab");
  }
  throw new Error(`Tab never reached ${label}`);
}

export async function messageBoxes(h: HostDriver): Promise<{ kind: string; message: string }[]> {
  return ((await h.send("dialogs")) as { kind: string; message: string }[]).filter((d) => d.kind === "message");
}

export async function waitFor(check: () => Promise<boolean>, timeoutMs = 20000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("timed out");
}

