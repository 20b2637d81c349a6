// Inside the desktop host under Xvfb: the backup goes through the native save dialog and lands on
// disk as the server sent it; the import's "Browse files" opens the native chooser filtered to XML,
// takes a file of exactly 20 MB and refuses one byte more, then previews and imports the fixture.
import { execFile } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { call } from "../../double/test-client";
import { startDouble, type RunningDouble } from "../../double/server";
import { removeHostDirs, startHost, type HostDriver } from "../host/hostDriver";
import { clickOn, keys, tabTo, until } from "../support/hostKeys";
import { openSignedIn } from "../support/hostSignIn";

const run = promisify(execFile);
const EXE = process.env.QV_HOST_EXE ?? fileURLToPath(new URL("../../build/quorvantix-test", import.meta.url));
const FIXTURE = fileURLToPath(new URL("./fixtures/daybook.xml", import.meta.url));
const SHOTS = "/tmp/qv-admin";

let double: RunningDouble;
let host: HostDriver | null = null;
let token = "";
let companyId = "";

interface DialogInfo {
  kind: string;
  currentName?: string;
  filters?: { name: string; patterns: string[]; mimeTypes?: string[] }[];
  multiple?: boolean;
}

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  double = await startDouble({ port: 0 });
  const seed = await double.control.seed();
  const login = await call(double.url, "POST", "/v1/auth/login", { body: { ...seed.demo, tenantId: null } });
  const { accessToken, refreshToken } = login.json as { accessToken: string; refreshToken: string };
  token = accessToken;
  companyId = seed.tenants[0].companies[0].id;
  await double.control.fault("* /v1/**", { delayMs: 200 });
  if (!existsSync(EXE)) return;
  host = await startHost({ executable: EXE });
  await openSignedIn(host, { apiUrl: double.url, accessToken, refreshToken, companyId }, "#/app/settings/company");
});

afterAll(async () => {
  const dirs = host?.dirs.root;
  await host?.stop();
  if (dirs) removeHostDirs(dirs);
  await double?.close();
});

async function openDialog(h: HostDriver, kind: string): Promise<DialogInfo> {
  const end = Date.now() + 20000;
  while (Date.now() < end) {
    const open = ((await h.send("dialogs")) as DialogInfo[]).filter((d) => d.kind === kind);
    if (open.length === 1) return open[0];
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no ${kind} dialog`);
}

const mainText = (text: string) => `document.querySelector("main")?.textContent?.includes(${JSON.stringify(text)})`;

/** The archive with every header's modification time cleared: the server stamps each answer anew. */
function withoutZipTimes(zip: Buffer): Buffer {
  const out = Buffer.from(zip);
  for (let at = 0; at + 4 <= out.length; ) {
    const sig = out.readUInt32LE(at);
    if (sig === 0x04034b50) {
      out.fill(0, at + 10, at + 14);
      at += 30 + out.readUInt16LE(at + 26) + out.readUInt16LE(at + 28) + out.readUInt32LE(at + 18);
    } else if (sig === 0x02014b50) {
      out.fill(0, at + 12, at + 16);
      at += 46 + out.readUInt16LE(at + 28) + out.readUInt16LE(at + 30) + out.readUInt16LE(at + 32);
    } else break;
  }
  return out;
}

describe.skipIf(!existsSync(EXE))("administration in the desktop host", () => {
  it("saves the backup through the native dialog, byte for byte, and a cancelled dialog stores nothing", async () => {
    const h = host!;
    await until(h, mainText("No backup downloaded on this machine yet."));
    await clickOn(h, 'section[aria-label="Backup & export"] h2');
    const folder = join(h.dirs.root, "saved");
    mkdirSync(folder, { recursive: true });

    // Cancelled: nothing stored, no toast.
    await tabTo(h, "Download full backup");
    await keys(h, "key", "Return");
    const cancelled = await openDialog(h, "save");
    await h.send("respond_save", { path: null });
    await until(h, mainText("Download full backup"));
    // Proves nothing happened: a cancelled save has had its chance to store a date or show a toast.
    await new Promise((r) => setTimeout(r, 600));
    expect(await h.eval<string[]>(`return Object.keys(localStorage).filter((k) => k.startsWith("qv.lastBackup."));`)).toEqual([]);
    expect(await h.eval<number>(`return document.querySelectorAll('[aria-live="polite"] [data-kind]').length;`)).toBe(0);
    expect(cancelled.currentName).toMatch(/^kaveri-traders-pvt-ltd-backup-\d{4}-\d{2}-\d{2}\.zip$/);

    // Saved: the suggested name, one ZIP filter, the file on disk.
    await tabTo(h, "Download full backup");
    await keys(h, "key", "Return");
    const dialog = await openDialog(h, "save");
    expect(dialog.currentName).toBe(cancelled.currentName);
    expect(dialog.filters).toEqual([expect.objectContaining({ name: "ZIP file", patterns: [expect.stringMatching(/z.*i.*p/i)] })]);
    const path = join(folder, dialog.currentName!);
    await h.send("respond_save", { path });
    await until(h, `document.body.textContent.includes("Backup downloaded.")`);
    await until(h, mainText("Last downloaded "));
    await h.send("screenshot", { path: `${SHOTS}/host-backup.png` });

    const onDisk = readFileSync(path);
    const direct = await fetch(`${double.url}/v1/export/full`, { headers: { Authorization: `Bearer ${token}`, "X-Company-Id": companyId } });
    expect(withoutZipTimes(onDisk).equals(withoutZipTimes(Buffer.from(await direct.arrayBuffer())))).toBe(true);
    const { stdout } = await run("unzip", ["-t", path]);
    expect(stdout).toMatch(/testing: company\.json\s+OK/);
    expect(stdout).toMatch(/testing: vouchers\.json\s+OK/);
    expect(stdout).toMatch(/No errors detected/);
    expect(await h.eval<string[]>(`return Object.keys(localStorage).filter((k) => k.startsWith("qv.lastBackup."));`)).toEqual([`qv.lastBackup.${companyId}`]);
  });

  it("chooses import files through the native chooser: 20 MB taken, one byte more refused, then the fixture previewed and imported", async () => {
    const h = host!;
    const folder = join(h.dirs.root, "exports");
    mkdirSync(folder, { recursive: true });
    const limit = join(folder, "limit.xml");
    const over = join(folder, "over.xml");
    const body = (size: number) => {
      const head = Buffer.from("<ENVELOPE>");
      const tail = Buffer.from("</ENVELOPE>");
      return Buffer.concat([head, Buffer.alloc(size - head.length - tail.length, 0x20), tail]);
    };
    writeFileSync(limit, body(20_971_520));
    writeFileSync(over, body(20_971_521));

    await h.eval(`location.hash = "#/app/import"; return true;`);
    await until(h, mainText("Masters and vouchers, up to 20 MB."));

    // The first chooser is looked at: XML only, one file.
    await tabTo(h, "Browse files");
    await keys(h, "key", "Return");
    const chooser = await openDialog(h, "open");
    expect(chooser.multiple).toBe(false);
    expect(chooser.filters?.length).toBeGreaterThan(0);
    expect(JSON.stringify(chooser.filters)).toMatch(/xml/i);
    await h.send("respond_file", { path: limit });
    await until(h, mainText("limit.xml"));
    expect(await h.eval<string>(`return document.querySelector("main [data-testid=import-drop-zone]").innerText;`)).toContain("20.0 MB");
    expect(await h.eval<boolean>(`return Boolean(document.querySelector('main [role="alert"]'));`)).toBe(false);

    await tabTo(h, "Choose a different file");
    await keys(h, "key", "Return");
    await h.send("answer_next_file", { path: over });
    await tabTo(h, "Browse files");
    await keys(h, "key", "Return");
    await until(h, mainText("That file is 20.0 MB — the import limit is 20 MB."));

    await h.send("answer_next_file", { path: FIXTURE });
    await tabTo(h, "Browse files");
    await keys(h, "key", "Return");
    await until(h, mainText("daybook.xml"));
    await tabTo(h, "Preview import");
    await keys(h, "key", "Return");
    await until(h, mainText("This is a preview — nothing has been saved yet."));
    await h.send("screenshot", { path: `${SHOTS}/host-import-preview.png` });
    expect(await h.eval<string>(`return document.activeElement?.textContent ?? "";`)).toBe("Import 11 records");
    const since = (await double.control.log()).at(-1)?.id ?? 0;
    await keys(h, "key", "Return");
    await until(h, mainText("Import complete — your Tally data is now in Quorvantix."));
    await h.send("screenshot", { path: `${SHOTS}/host-import-done.png` });
    const sent = (await double.control.log(since)).filter((e) => e.method === "POST" && e.path === "/v1/imports/tally");
    expect(sent.map((e) => JSON.parse(e.body).dryRun)).toEqual([false]);
    expect(JSON.parse(sent[0].body).xmlBase64).toBe(readFileSync(FIXTURE).toString("base64"));
  });
});
