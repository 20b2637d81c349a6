// Inside the desktop host under Xvfb: a unit delete confirmed through the native message box, and
// the stock items with a row below its reorder level, as drawn by the real window.
import { existsSync, mkdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDouble, type RunningDouble } from "../../double/server";
import { removeHostDirs, startHost, type HostDriver } from "../host/hostDriver";
import { demoSession, openSignedIn } from "../support/hostSignIn";
import { pressDelete, until } from "./hostSupport";

const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));
const SHOTS = "/tmp/qv-inventory";

let double: RunningDouble;
let host: HostDriver | null = null;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  double = await startDouble({ port: 0 });
});
afterAll(async () => {
  const dirs = host?.dirs.root;
  await host?.stop();
  if (dirs) removeHostDirs(dirs);
  await double?.close();
});

const unitRow = (symbol: string) => `[...document.querySelectorAll("main tbody tr")].some((tr) => tr.cells[0]?.textContent === ${JSON.stringify(symbol)})`;

describe.skipIf(!existsSync(EXE))("inventory masters in the desktop host", () => {
  it("deletes a unit only after OK in the native box, and draws the stock items with a row below its reorder level", async () => {
    const session = await demoSession(double);
    await double.control.fault("* /v1/**", { delayMs: 200 });

    host = await startHost({ executable: EXE });
    await openSignedIn(host, session, "#/app/masters/units");
    await until(host, unitRow("Mtr"));
    const deletes = async () => (await double.control.log()).filter((e) => e.method === "DELETE" && e.path.startsWith("/v1/units/")).length;

    expect((await pressDelete(host, "Delete Mtr")).message).toBe("Delete unit 'Mtr'?");
    await host.send("respond_message", { button: "Cancel" });
    // Proves nothing happened: a cancelled delete has had its chance to be sent.
    await new Promise((r) => setTimeout(r, 800));
    expect(await deletes()).toBe(0);

    await pressDelete(host, "Delete Mtr");
    await host.send("respond_message", { button: "Ok" });
    await until(host, `!(${unitRow("Mtr")})`);
    await until(host, `document.body.textContent.includes("Unit deleted")`);
    expect(await deletes()).toBe(1);

    await host.eval(`location.hash = "#/app/masters/stock-items"; return true;`);
    await until(host, `document.querySelector('main [aria-label="Below reorder level"]')`);
    await host.send("screenshot", { path: `${SHOTS}/host-stock-items.png` });
    const below = await host.eval<string[]>(
      `return [...document.querySelectorAll("main tbody tr")].filter((tr) => tr.querySelector('[aria-label="Below reorder level"]')).map((tr) => tr.cells[0].textContent.trim());`,
    );
    expect(below.length).toBeGreaterThan(0);
  });
});
