// Inside the desktop host under Xvfb: Alt+E on GSTR-1 and GSTR-3B, typed through the X server past
// the native menu, opens the native save dialog with the suggested name and a "JSON file" filter;
// answered with a path, the file on disk is the double's answer; cancelled, nothing is written and
// nothing is said.
import { existsSync } from "node:fs";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { call } from "../../double/test-client";
import { startDouble, type RunningDouble } from "../../double/server";
import { startHost, type HostDriver } from "../host/hostDriver";
import { pressKey as key, until } from "../host/typing";
import { reloadAt, storeDemoSession } from "../support/hostSignIn";

const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));

let double: RunningDouble;
let host: HostDriver | null = null;
let dir: string;

beforeAll(async () => {
  double = await startDouble({ port: 0 });
  await double.control.fault("GET /v1/reports/**", { delayMs: 200 });
  dir = await mkdtemp(join(tmpdir(), "qv-returns-"));
});
afterAll(async () => {
  await host?.stop();
  await double?.close();
  await rm(dir, { recursive: true, force: true });
});

interface SaveDialog {
  kind: string;
  currentName?: string;
  filters?: { name: string; patterns: string[] }[];
}

async function untilSaveDialog(h: HostDriver, what: string): Promise<SaveDialog> {
  const end = Date.now() + 20000;
  while (Date.now() < end) {
    const open = (await h.send("dialogs")) as SaveDialog[];
    const save = open.find((d) => d.kind === "save");
    if (save) return save;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no save dialog for ${what}`);
}

const exportReady = `[...document.querySelectorAll("button")].some((b) => b.textContent.includes("Export JSON") && !b.disabled)`;

describe.skipIf(!existsSync(EXE))("return exports in the desktop host", () => {
  it("Alt+E saves GSTR-1 and GSTR-3B through the native dialog; a cancelled dialog writes nothing", async () => {
    const seed = await double.control.seed();
    const companyId = seed.tenants[0].companies[0].id;
    host = await startHost({ executable: EXE });
    await storeDemoSession(host, double);
    const token = await host.eval<string>(`return localStorage.getItem("qv.accessToken");`);
    await reloadAt(host, "#/app/reports/gstr-1");

    for (const [hash, prefix, title] of [["#/app/reports/gstr-1", "gstr1", "GSTR-1"], ["#/app/reports/gstr-3b", "gstr3b", "GSTR-3B"]] as const) {
      await host.eval(`location.hash = ${JSON.stringify(hash)}; return true;`);
      await until(host, `document.querySelector("h1")?.textContent.startsWith(${JSON.stringify(title)}) && ${exportReady}`);
      // The boxes show DD-MM-YYYY; the file is named by the period as YYYY-MM-DD.
      const [from, to] = (
        await host.eval<[string, string]>(
          `return [document.querySelector('[aria-label="From date"]').value, document.querySelector('[aria-label="To date"]').value];`,
        )
      ).map((shown) => shown.split("-").reverse().join("-"));
      const name = `${prefix}-${from}-to-${to}.json`;
      const answer = (
        await call(double.url, "GET", `/v1/reports/${prefix === "gstr1" ? "gstr-1" : "gstr-3b"}?from=${from}&to=${to}`, {
          headers: { authorization: `Bearer ${token}` },
          company: companyId,
        })
      ).json;

      const path = join(dir, name);
      // Cancelled: no file, no error.
      await key(host, "alt+e");
      const first = await untilSaveDialog(host, name);
      expect(first.currentName).toBe(name);
      expect(first.filters?.map((f) => f.name)).toEqual(["JSON file"]);
      await host.send("respond_save", { path: null });
      // Proves nothing happened: a cancelled save has had its chance to write or complain.
      await new Promise((r) => setTimeout(r, 500));
      expect(existsSync(path)).toBe(false);
      expect(await host.eval<string>(`return document.body.innerText;`)).not.toMatch(/Could not save/);

      // Answered: the bytes land at the path, equal to the double's answer.
      await host.send("answer_next_save", { path });
      await key(host, "alt+e");
      const end = Date.now() + 15000;
      while (!existsSync(path) && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
      const text = await readFile(path, "utf8");
      expect(text).toBe(JSON.stringify(answer, null, 2));
    }
  });
});
