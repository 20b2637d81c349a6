// Saving a file: the native save dialog answered by the test, then the raw
// bytes written through the bridge to the chosen path, and nowhere else.
import { execFile, spawn } from "node:child_process";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { startHost, type HostDriver } from "../../e2e/host/hostDriver";
import { until } from "./helpers";

const run = promisify(execFile);

let host: HostDriver;
let folder: string;

interface SaveDialogInfo {
  kind: string;
  title: string;
  currentName: string;
  folder: string;
  overwriteConfirmation: boolean;
  filters: { name: string; patterns: string[] }[];
}

beforeAll(async () => {
  host = await startHost();
  folder = join(host.dirs.root, "saved");
  mkdirSync(folder);
});

afterAll(async () => {
  await host?.stop();
});

/** Starts a save from the page the way saveBlob does; the answer is read later. */
function openSave(defaultPath: string, extension?: string) {
  const filters = extension ? [{ name: `${extension.toUpperCase()} file`, extensions: [extension] }] : [];
  return host.eval(`
    window.__save = window.hostBridge.invoke("plugin:dialog|save", { options: { defaultPath: ${JSON.stringify(defaultPath)}, filters: ${JSON.stringify(filters)} } })
      .then((v) => ({ ok: true, value: v }), (e) => ({ ok: false, error: String(e) }));
    return null;`);
}

const saveAnswer = () => host.eval<{ ok: boolean; value?: string | null; error?: string }>("return await window.__save");
const openDialog = () =>
  until(() => host.send<SaveDialogInfo[]>("dialogs"), (d) => d.length === 1).then((d) => d[0]);

/** Writes bytes from the page as saveBlob does: raw body, path header. */
function writeFromPage(path: string, bytes: number[] | { size: number }) {
  const data = Array.isArray(bytes)
    ? `new Uint8Array(${JSON.stringify(bytes)})`
    : `(() => { const b = new Uint8Array(${bytes.size}); for (let i = 0; i < b.length; i++) b[i] = (i * 31 + 7) & 255; return b; })()`;
  return host.eval<{ ok: boolean; value?: unknown; error?: string }>(`
    try {
      const value = await window.hostBridge.invoke("plugin:fs|write_file", ${data}, { headers: { path: encodeURIComponent(${JSON.stringify(path)}) } });
      return { ok: true, value: value === undefined ? null : value };
    } catch (e) { return { ok: false, error: String(e) }; }`);
}

describe("the save dialog", () => {
  it("opens with the suggested name, a filter matching the extension in any case, and overwrite confirmation", async () => {
    await openSave("Invoice INV-7.2025.pdf", "pdf");
    const dialog = await openDialog();
    expect(dialog).toMatchObject({
      kind: "save",
      currentName: "Invoice INV-7.2025.pdf",
      overwriteConfirmation: true,
      filters: [{ name: "PDF file", patterns: ["*.[pP][dD][fF]"] }],
    });
    await host.screenshot(join(host.dirs.root, "save-dialog.png"), "screen");
    await host.send("respond_save", { path: join(folder, "Invoice INV-7.2025.pdf") });
    expect(await saveAnswer()).toEqual({ ok: true, value: join(folder, "Invoice INV-7.2025.pdf") });
  });

  it("answers null when cancelled, and offers no filter for a name without an extension", async () => {
    await openSave("backup");
    const dialog = await openDialog();
    expect(dialog.filters).toEqual([]);
    expect(dialog.currentName).toBe("backup");
    await host.send("respond_save", { path: null });
    expect(await saveAnswer()).toEqual({ ok: true, value: null });
  });

  it("gives the keys back to the window when it closes, even if the window manager never focused it", async () => {
    // Another window takes the focus while the dialog is up, as when a dialog closes before the
    // window manager has given it the focus: the focus is then given back to no one.
    const env = { ...process.env, DISPLAY: host.display };
    const other = spawn("xmessage", ["-name", "qv-other", "-geometry", "+0+0", "elsewhere"], { env, stdio: "ignore" });
    try {
      await openSave("backup");
      await openDialog();
      await until(
        () => run("xdotool", ["search", "--sync", "--classname", "qv-other", "windowactivate", "--sync"], { env }).then(() => true, () => false),
        (done) => done,
      );
      expect(await host.eval<boolean>("return document.hasFocus();")).toBe(false);
      await host.send("respond_save", { path: null });
      expect(await saveAnswer()).toEqual({ ok: true, value: null });
      await until(() => host.eval<boolean>("return document.hasFocus();"), (focused) => focused);
    } finally {
      other.kill();
    }
  });

  it("adds the filter's extension to a chosen name without one", async () => {
    await host.send("answer_next_save", { path: join(folder, "march-invoice") });
    await openSave("invoice.pdf", "pdf");
    expect(await saveAnswer()).toEqual({ ok: true, value: join(folder, "march-invoice.pdf") });
  });
});

describe("write_file", () => {
  it("writes the exact bytes to the path the dialog answered, once", async () => {
    const path = join(folder, "₹ statement.pdf");
    await host.send("answer_next_save", { path });
    await openSave("statement.pdf", "pdf");
    expect((await saveAnswer()).value).toBe(path);

    expect(await writeFromPage(path, [37, 80, 68, 70, 0, 255, 10])).toEqual({ ok: true, value: null });
    expect([...readFileSync(path)]).toEqual([37, 80, 68, 70, 0, 255, 10]);

    const again = await writeFromPage(path, [1]);
    expect(again.ok).toBe(false);
    expect(again.error).toBe(`forbidden path: ${path} (a file can be written only once, to a path chosen in the save dialog)`);
    expect([...readFileSync(path)]).toEqual([37, 80, 68, 70, 0, 255, 10]);
  });

  it("refuses every path the dialog did not answer", async () => {
    for (const path of [join(folder, "elsewhere.pdf"), join(host.dirs.config, "evil.sh"), "/etc/cron.d/x", "relative.pdf"]) {
      const r = await writeFromPage(path, [1, 2, 3]);
      expect(r.ok, path).toBe(false);
      expect(r.error, path).toContain(`forbidden path: ${path}`);
      expect(existsSync(path), path).toBe(false);
    }
  });

  it("writes a large file whole without stalling the page", async () => {
    const path = join(folder, "backup.zip");
    await host.send("answer_next_save", { path });
    await openSave("backup.zip", "zip");
    await saveAnswer();
    const size = 24 * 1024 * 1024;
    // The page keeps running while the host reads and writes the body.
    const outcome = await host.eval<{ ok: boolean; ticks: number; error?: string }>(`
      const bytes = new Uint8Array(${size});
      for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 31 + 7) & 255;
      let ticks = 0;
      const timer = setInterval(() => ticks++, 5);
      try {
        await window.hostBridge.invoke("plugin:fs|write_file", bytes, { headers: { path: encodeURIComponent(${JSON.stringify(path)}) } });
        return { ok: true, ticks };
      } catch (e) { return { ok: false, ticks, error: String(e) }; } finally { clearInterval(timer); }`);
    expect(outcome.ok, outcome.error).toBe(true);
    expect(outcome.ticks).toBeGreaterThan(0);
    const back = readFileSync(path);
    expect(back.length).toBe(size);
    for (const i of [0, 1, 4095, size - 1]) expect(back[i]).toBe((i * 31 + 7) & 255);
  });
});
