// Inside the desktop host under Xvfb: a tree-master delete asks through the native message box
// and sends nothing on Cancel; a ledger is created with Alt+N and Ctrl+A typed into the real window.
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { call } from "../../double/test-client";
import { startDouble, type RunningDouble } from "../../double/server";
import { removeHostDirs, startHost, type HostDriver } from "../host/hostDriver";
import { demoSession, openSignedIn } from "../support/hostSignIn";
import { keys, pressDelete, until } from "./hostSupport";

const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));
const SHOTS = "/tmp/qv-masters";

let double: RunningDouble;
let host: HostDriver | null = null;

beforeAll(async () => {
  double = await startDouble({ port: 0 });
});
afterAll(async () => {
  const dirs = host?.dirs.root;
  await host?.stop();
  if (dirs) removeHostDirs(dirs);
  await double?.close();
});

describe.skipIf(!existsSync(EXE))("masters in the desktop host", () => {
  it("asks before a tree-master delete through the native box, and creates a ledger with Alt+N and Ctrl+A", async () => {
    const session = await demoSession(double);
    const { accessToken, companyId } = session;
    await call(double.url, "POST", "/v1/cost-centres", { token: accessToken, company: companyId, body: { name: "Temp Centre", parentId: null } });
    await double.control.fault("* /v1/**", { delayMs: 200 });

    host = await startHost({ executable: EXE });
    await openSignedIn(host, session, "#/app/masters/cost-centres");
    await until(host, `document.querySelector('[role="row"][aria-label="Temp Centre"]')`);
    const deletes = async () => (await double.control.log()).filter((e) => e.method === "DELETE" && e.path.startsWith("/v1/cost-centres/")).length;

    // Cancel in the native box: nothing is sent, the centre stays.
    expect((await pressDelete(host, "Delete Temp Centre")).message).toBe("Delete 'Temp Centre'?");
    await host.send("respond_message", { button: "Cancel" });
    // Proves nothing happened: a cancelled delete has had its chance to be sent.
    await new Promise((r) => setTimeout(r, 800));
    expect(await deletes()).toBe(0);
    expect(await host.eval<boolean>(`return Boolean(document.querySelector('[role="row"][aria-label="Temp Centre"]'));`)).toBe(true);

    // OK: the delete is sent once and the row goes.
    await pressDelete(host, "Delete Temp Centre");
    await host.send("respond_message", { button: "Ok" });
    await until(host, `!document.querySelector('[role="row"][aria-label="Temp Centre"]')`);
    expect(await deletes()).toBe(1);

    // A ledger typed into the real window.
    await host.eval(`location.hash = "#/app/ledgers"; return true;`);
    await until(host, `[...document.querySelectorAll("main td")].some((td) => td.textContent === "Cash")`);
    await keys(host, "key", "alt+n");
    await until(host, `document.activeElement?.id === "ledger-name"`);
    await keys(host, "type", "--delay", "40", "Host Made Traders");
    await keys(host, "key", "Tab");
    // Down through the groups to Sundry Debtors (the web view's type-ahead does not look past the
    // indent of the nested groups).
    const chosen = `document.getElementById("ledger-group").selectedOptions[0].text.trim()`;
    for (let i = 0; i < 40 && (await host.eval<string>(`return ${chosen};`)) !== "Sundry Debtors"; i++) await keys(host, "key", "Down");
    expect(await host.eval<string>(`return ${chosen};`)).toBe("Sundry Debtors");
    await keys(host, "key", "Tab");
    await keys(host, "type", "--delay", "40", "2500");
    await host.send("screenshot", { path: `${SHOTS}/host-ledger-dialog.png` });
    const since = (await double.control.log()).at(-1)?.id ?? 0;
    await keys(host, "key", "ctrl+a");
    await until(host, `document.body.textContent.includes("Ledger 'Host Made Traders' created")`);
    await host.send("screenshot", { path: `${SHOTS}/host-ledger-created.png` });
    const posts = (await double.control.log(since)).filter((e) => e.method === "POST" && e.path === "/v1/ledgers");
    expect(posts).toHaveLength(1);
    expect(JSON.parse(posts[0].body)).toMatchObject({ name: "Host Made Traders", openingBalance: "2500.00", openingDrCr: "dr" });
  });
});
