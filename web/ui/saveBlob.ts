import { getHostBridge } from "@/host/bridge";

/** How long a download's object address is kept: releasing it sooner makes WebKit abort the download. */
export const DOWNLOAD_URL_LIFETIME_MS = 10_000;

// eslint-disable-next-line no-control-regex -- control characters are exactly what is removed
const CONTROL_CHARACTERS = /[\u0000-\u001f\u007f-\u009f]/g;

/**
 * Reduces a suggested file name (it may come from the server or a company name)
 * to a safe base name: no control characters, no folder part, no "..".
 */
export function safeFileName(name: string): string {
  const withoutControls = name.replace(CONTROL_CHARACTERS, "");
  const base = withoutControls.slice(Math.max(withoutControls.lastIndexOf("/"), withoutControls.lastIndexOf("\\")) + 1);
  const cleaned = base.replace(/\.{2,}/g, ".").trim();
  return cleaned === "" || cleaned === "." ? "download" : cleaned;
}

export interface SaveDialogFilter {
  name: string;
  extensions: string[];
}

/** The save dialog's options for a suggested name: one filter named by its extension, if it has one. */
export function saveDialogOptions(name: string): { defaultPath: string; filters?: SaveDialogFilter[] } {
  const dot = name.lastIndexOf(".");
  const extension = dot >= 0 ? name.slice(dot + 1) : "";
  if (extension === "") return { defaultPath: name };
  return { defaultPath: name, filters: [{ name: `${extension.toUpperCase()} file`, extensions: [extension] }] };
}

/**
 * Hands the user a file. Inside the desktop host: the native save dialog, then
 * the blob's bytes written at the chosen path; answers false when the dialog was
 * cancelled. In a plain browser: a download, answering true at once. Failures of
 * the dialog or the write reach the caller.
 */
export async function saveBlob(blob: Blob, suggestedName: string): Promise<boolean> {
  const name = safeFileName(suggestedName);
  if (getHostBridge()) {
    const [{ save }, { writeFile }] = await Promise.all([import("@/host/dialog"), import("@/host/fs")]);
    const path = await save(saveDialogOptions(name));
    if (path === null || path === undefined) return false;
    const bytes = new Uint8Array(await blob.arrayBuffer());
    await writeFile(path, bytes);
    return true;
  }
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.style.display = "none";
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
  return true;
}
