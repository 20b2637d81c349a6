// What the masters' host tests share: keys typed through the X server into the real window, and
// waits on the page and on the host's native message boxes.
import type { HostDriver } from "../host/hostDriver";
import { keys, tabTo } from "../support/hostKeys";

export { keys, tabTo, until } from "../support/hostKeys";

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

/** Tabs to a row's delete button, presses Enter and waits for the one native message box it opens. */
export async function pressDelete(h: HostDriver, buttonLabel: string): Promise<{ kind: string; message: string }> {
  await tabTo(h, buttonLabel);
  await keys(h, "key", "Return");
  await waitFor(async () => (await messageBoxes(h)).length === 1);
  return (await messageBoxes(h))[0];
}

