// Inside the desktop host under Xvfb: the trial balance's keys arrive through WebKitGTK from the
// X server as a user types them. T opens it, F1 switches the level and back, F2 focuses the From
// field and Escape leaves it, the arrows walk the tree, Enter drills, Backspace goes up and
// Escape leaves for the Gateway.
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { startHost, type HostDriver } from "../host/hostDriver";
import { pressKey as key } from "../host/typing";
import { demoSession, openSignedIn } from "../support/hostSignIn";

const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));

let double: RunningDouble;
let host: HostDriver | null = null;

beforeAll(async () => {
  double = await startDouble({ port: 0 });
  await double.control.fault("GET /v1/reports/**", { delayMs: 200 });
});
afterAll(async () => {
  await host?.stop();
  await double?.close();
});

async function waitFor(h: HostDriver, expression: string, what: string): Promise<void> {
  const end = Date.now() + 20000;
  while (Date.now() < end) {
    if (await h.eval<boolean>(`return Boolean(${expression});`)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}`);
}

const hash = `decodeURIComponent(location.hash)`;
const focusedRow = `document.querySelector('[aria-label="Trial balance"] [aria-selected="true"]')?.innerText.split("\\n")[0]`;

describe.skipIf(!existsSync(EXE))("trial balance in the desktop host", () => {
  it("takes the round trip of keys: T, F1, F2, Escape, arrows, Enter, Backspace, Escape", async () => {
    const session = await demoSession(double);

    host = await startHost({ executable: EXE });
    await openSignedIn(host, session, "#/app");
    await waitFor(host, `[...document.querySelectorAll("h1,h2")].some((h) => h.textContent.includes("Gateway of Quorvantix"))`, "the Gateway");

    await key(host, "t");
    await waitFor(host, `document.querySelector('[aria-label="Trial balance"] [aria-level]')`, "the tree");
    expect(await host.eval<string>(`return ${hash};`)).toBe("#/app/reports/trial-balance");
    const level = `document.querySelector('nav[aria-label="Breadcrumb"]').innerText`;

    await key(host, "F1");
    await waitFor(host, `${level}.includes("Group-wise")`, "condensed");
    await key(host, "F1");
    await waitFor(host, `${level}.includes("Ledger-wise") && document.querySelector('[aria-label="Trial balance"] [aria-level]')`, "detailed");

    await key(host, "F2");
    await waitFor(host, `document.activeElement?.id === "tb-from"`, "the From field focused");
    await key(host, "Escape");
    await waitFor(host, `document.activeElement?.id !== "tb-from"`, "the From field left");
    expect(await host.eval<string>(`return ${hash};`)).toBe("#/app/reports/trial-balance");

    expect(await host.eval<string>(`return ${focusedRow};`)).toBe("Capital Account");
    await key(host, "Down");
    await waitFor(host, `${focusedRow} === "Share Capital"`, "the arrow to Share Capital");
    await key(host, "Return");
    await waitFor(host, `${hash}.includes("ledgerName=Share") && document.body.innerText.includes("Closing balance")`, "the drill");

    await key(host, "BackSpace");
    await waitFor(host, `${hash} === "#/app/reports/trial-balance" && document.querySelector('[aria-label="Trial balance"] [aria-level]')`, "the tree again");
    await key(host, "Escape");
    await waitFor(host, `${hash} === "#/app"`, "the Gateway");
  });
});
