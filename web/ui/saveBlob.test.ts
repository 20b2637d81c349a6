import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
// jsdom's Blob cannot be read back; the runtime's own can, as the web view's can.
import { Blob as NodeBlob } from "node:buffer";
import { safeFileName, saveBlob, saveDialogOptions, DOWNLOAD_URL_LIFETIME_MS } from "./saveBlob";

describe("save dialog options", () => {
  it.each<[string, object]>([
    ["invoice-INV-001.pdf", { defaultPath: "invoice-INV-001.pdf", filters: [{ name: "PDF file", extensions: ["pdf"] }] }],
    ["backup-acme.2025.zip", { defaultPath: "backup-acme.2025.zip", filters: [{ name: "ZIP file", extensions: ["zip"] }] }],
    ["data.Json", { defaultPath: "data.Json", filters: [{ name: "JSON file", extensions: ["Json"] }] }],
    ["README", { defaultPath: "README" }],
    ["report.", { defaultPath: "report." }],
  ])("%s → %j", (name, options) => {
    expect(saveDialogOptions(name)).toEqual(options);
  });
});

describe("safeFileName", () => {
  it.each<[string, string]>([
    ["invoice.pdf", "invoice.pdf"],
    ["../../etc/passwd", "passwd"],
    ["..\\..\\Windows\\evil.zip", "evil.zip"],
    ["/tmp/x.pdf", "x.pdf"],
    ["..", "download"],
    ["reports/", "download"],
    ["a..b...pdf", "a.b.pdf"],
    ["back\u0000up\n\u001b.zip", "backup.zip"],
    ["Acme & Sons Pvt. Ltd.-backup.zip", "Acme & Sons Pvt. Ltd.-backup.zip"],
    ["  spaced.pdf  ", "spaced.pdf"],
    ["", "download"],
  ])("%j → %j", (name, safe) => {
    expect(safeFileName(name)).toBe(safe);
  });
});

describe("saveBlob inside the host", () => {
  const calls: Array<{ command: string; args: unknown; headers?: Record<string, string> }> = [];
  let dialogAnswer: string | null = null;
  let failWrite: string | null = null;

  beforeEach(() => {
    calls.length = 0;
    dialogAnswer = null;
    failWrite = null;
    window.hostBridge = {
      invoke: async <T,>(command: string, args?: unknown, options?: { headers?: Record<string, string> }) => {
        calls.push({ command, args, headers: options?.headers });
        if (command === "plugin:dialog|save") return dialogAnswer as T;
        if (command === "plugin:fs|write_file") {
          if (failWrite) throw failWrite;
          return null as T;
        }
        throw new Error(`unexpected ${command}`);
      },
      transformCallback: () => 0,
      unregisterCallback: () => {},
      metadata: { currentWindow: { label: "main" }, currentWebview: { label: "main" } },
      plugins: {},
    };
  });
  afterEach(() => {
    delete window.hostBridge;
  });

  it("answers false on a cancel and writes nothing", async () => {
    await expect(saveBlob(new Blob(["x"]), "a.pdf")).resolves.toBe(false);
    expect(calls.map((c) => c.command)).toEqual(["plugin:dialog|save"]);
    expect(calls[0].args).toEqual({
      options: { defaultPath: "a.pdf", filters: [{ name: "PDF file", extensions: ["pdf"] }] },
    });
  });

  it("writes exactly the blob's bytes at the chosen path, then answers true", async () => {
    dialogAnswer = "/home/u/Documents/My Invoice #1.pdf";
    const bytes = new Uint8Array([0x25, 0x50, 0x44, 0x46, 0x00, 0xff, 0x0a]);
    await expect(saveBlob(new NodeBlob([bytes]) as unknown as Blob, "../My Invoice.pdf")).resolves.toBe(true);
    expect(calls[0].args).toEqual({
      options: { defaultPath: "My Invoice.pdf", filters: [{ name: "PDF file", extensions: ["pdf"] }] },
    });
    expect(calls[1].command).toBe("plugin:fs|write_file");
    expect(calls[1].headers).toEqual({ path: encodeURIComponent(dialogAnswer) });
    expect(Array.from(calls[1].args as Uint8Array)).toEqual(Array.from(bytes));
  });

  it("fails with the host's error", async () => {
    dialogAnswer = "/read-only/x.zip";
    failWrite = "Permission denied";
    await expect(saveBlob(new NodeBlob(["z"]) as unknown as Blob, "x.zip")).rejects.toBe("Permission denied");
  });
});

describe("saveBlob in a plain browser", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("downloads through a temporary link and releases the address later", async () => {
    vi.useFakeTimers();
    const create = vi.fn(() => "blob:quorvantix/1");
    const revoke = vi.fn();
    Object.assign(URL, { createObjectURL: create, revokeObjectURL: revoke });
    const clicked: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });
    const blob = new Blob(["{}"]);

    await expect(saveBlob(blob, "gstr1.json")).resolves.toBe(true);
    expect(create).toHaveBeenCalledWith(blob);
    expect(clicked).toHaveLength(1);
    expect(clicked[0].download).toBe("gstr1.json");
    expect(clicked[0].href).toBe("blob:quorvantix/1");
    expect(document.querySelector("a[download]")).toBeNull();
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(DOWNLOAD_URL_LIFETIME_MS);
    expect(revoke).toHaveBeenCalledWith("blob:quorvantix/1");
  });
});
