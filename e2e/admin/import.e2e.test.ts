// The import of an XML export by keyboard in Chromium against a late double: the dry run, Back,
// the handling of an unbalanced voucher, the import and a second run that only matches; refused
// and unreadable files; a UTF-16 export; a dropped file; the server down; a company switch.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, describe, expect, it } from "vitest";
import { ImportScreen } from "./adminScreens";
import { LATE_MS, lastLogId, masterHarness, requests, signIn } from "../masters/support";

const { h } = masterHarness();
const SHOTS = "/tmp/qv-admin";
const FIXTURE = fileURLToPath(new URL("./fixtures/daybook.xml", import.meta.url));
const XML = readFileSync(FIXTURE);
const work = mkdtempSync(join(tmpdir(), "qv-import-"));
afterAll(() => rmSync(work, { recursive: true, force: true }));

const importBodies = async (since: number) =>
  (await requests(h(), since, "POST", /^\/v1\/imports\/tally$/)).map((r) => JSON.parse(r.body) as { dryRun: boolean; onUnbalanced: string; xmlBase64: string });

const SKIP_COUNTS = {
  "Account groups": ["2", "1", "0"],
  Ledgers: ["3", "1", "0"],
  Units: ["1", "1", "0"],
  "Stock items": ["2", "0", "0"],
  Vouchers: ["3", "0", "1"],
  "Opening balances applied to masters": ["1"],
};

describe("importing the fixture export", () => {
  it("previews, goes back, previews with suspense, imports, and matches everything on a second run", async () => {
    const screen = await ImportScreen.open(await signIn(h()));
    expect(await screen.currentStep()).toBe("1 Choose file");
    expect(await screen.main().getByRole("button", { name: "Preview import" }).isDisabled()).toBe(true);
    const since = await lastLogId(h());
    await screen.chooseFile(FIXTURE);
    expect(await screen.chosenFile()).toBe(`daybook.xml ${(XML.length / 1024).toFixed(1)} KB`);

    await screen.preview();
    expect(await screen.currentStep()).toBe("2 Preview");
    expect(await screen.countHeader()).toBe("Will create");
    expect(await screen.counts()).toEqual(SKIP_COUNTS);
    expect(await screen.confirmButton().textContent()).toBe("Import 11 records");
    await screen.screenshot(`${SHOTS}/import-preview.png`);

    await screen.tabTo("Back", { back: true });
    await screen.press("Enter");
    expect(await screen.chosenFile()).toContain("daybook.xml");
    await screen.chooseHandling("Ba");
    await screen.preview();
    expect((await screen.counts()).Vouchers).toEqual(["4", "0", "0"]);
    expect(await screen.focusedName()).toBe("Import 12 records");
    await screen.press("Enter");
    await screen.main().getByText("Import complete — your Tally data is now in Quorvantix.").waitFor();
    expect(await screen.toast("success", "Import complete")).toBe("Import complete");
    expect(await screen.currentStep()).toBe("3 Imported");
    expect(await screen.countHeader()).toBe("Created");
    expect((await screen.counts()).Vouchers).toEqual(["4", "0", "0"]);
    await screen.screenshot(`${SHOTS}/import-done.png`);

    const sent = await importBodies(since);
    expect(sent.map((b) => [b.dryRun, b.onUnbalanced])).toEqual([
      [true, "skip"],
      [true, "suspense"],
      [false, "suspense"],
    ]);
    expect(sent.map((b) => Object.keys(b))).toEqual(sent.map(() => ["dryRun", "onUnbalanced", "xmlBase64"]));
    expect(new Set(sent.map((b) => b.xmlBase64))).toEqual(new Set([XML.toString("base64")]));

    // Again: the handling stays as chosen, everything is matched, and nothing is offered to import.
    expect(await screen.focusedName()).toBe("Import another file");
    await screen.press("Enter");
    await screen.chooseFile(FIXTURE);
    await screen.preview();
    expect(await screen.counts()).toMatchObject({ "Account groups": ["0", "3", "0"], Ledgers: ["0", "4", "0"], Vouchers: ["0", "4", "0"] });
    expect(await screen.confirmButton().textContent()).toBe("Import 0 records");
    expect(await screen.confirmButton().isDisabled()).toBe(true);
    expect((await importBodies(since)).at(-1)).toMatchObject({ dryRun: true, onUnbalanced: "suspense" });
  });
});

describe("files that are refused or unreadable", () => {
  it("refuses a file over 20 MB and a .txt by their own texts, keeping the file chosen before", async () => {
    const big = join(work, "too-big.xml");
    writeFileSync(big, Buffer.alloc(20 * 1024 * 1024 + 1, 0x20));
    const screen = await ImportScreen.open(await signIn(h()));
    await screen.chooseFile(FIXTURE);
    await screen.chosenFile();

    // The chooser is reached again after "Choose a different file".
    await screen.tabTo("Choose a different file");
    await screen.press("Enter");
    await screen.chooseFile(big);
    expect(await screen.fileError()).toBe("That file is 20.0 MB — the import limit is 20 MB. Export a smaller date range from Tally and try again.");
    await screen.chooseFile({ name: "notes.txt", mimeType: "text/plain", buffer: Buffer.from("<ENVELOPE></ENVELOPE>") });
    expect(await screen.fileError()).toBe("Please choose the .xml file that Tally exports.");
    expect(await screen.main().getByRole("button", { name: "Preview import" }).isDisabled()).toBe(true);

    // An upper-case .XML of no particular type passes.
    await screen.chooseFile({ name: "DAYBOOK.XML", mimeType: "application/octet-stream", buffer: XML });
    expect(await screen.chosenFile()).toContain("DAYBOOK.XML");
    expect(await screen.main().getByRole("alert").count()).toBe(0);
  });

  it("shows the server's refusal of a file that is not an export, and of a truncated export", async () => {
    const screen = await ImportScreen.open(await signIn(h()));
    await screen.chooseFile({ name: "page.xml", mimeType: "text/xml", buffer: Buffer.from("<html><body>Not an export</body></html>") });
    await screen.tabTo("Preview import");
    await screen.press("Enter");
    expect(await screen.toast("error", "The file is not an XML export (no ENVELOPE element)")).toContain("not an XML export");
    expect(await screen.currentStep()).toBe("1 Choose file");

    await screen.tabTo("Choose a different file");
    await screen.press("Enter");
    await screen.chooseFile({ name: "cut.xml", mimeType: "text/xml", buffer: XML.subarray(0, Math.floor(XML.length * 0.6)) });
    await screen.tabTo("Preview import");
    await screen.press("Enter");
    expect(await screen.toast("error", "The export is incomplete")).toBe("The export is incomplete: it ends before its closing ENVELOPE. Export the file again.");
    expect(await screen.currentStep()).toBe("1 Choose file");
  });

  it("reads a UTF-16 LE export with its mark as its UTF-8 twin", async () => {
    const text = XML.toString("utf8").replace('encoding="UTF-8"', 'encoding="UTF-16"');
    const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, "utf16le")]);
    const screen = await ImportScreen.open(await signIn(h()));
    const since = await lastLogId(h());
    await screen.chooseFile({ name: "daybook-utf16.xml", mimeType: "text/xml", buffer: utf16 });
    await screen.preview();
    expect(await screen.counts()).toEqual(SKIP_COUNTS);
    const [body] = await importBodies(since);
    expect(Buffer.from(body.xmlBase64, "base64").toString("utf8")).toBe(XML.toString("utf8"));
  });
});

describe("a 20 MB export", () => {
  /** An export of just under 20 MB whose text is mostly three-byte characters. */
  function largeExport(): { file: string; bytes: Buffer } {
    const parts = ['<?xml version="1.0" encoding="UTF-8"?>\n<ENVELOPE><BODY><IMPORTDATA><REQUESTDATA>\n'];
    let size = Buffer.byteLength(parts[0]);
    for (let i = 0; size < 20 * 1024 * 1024 - 4096; i++) {
      const p = `<TALLYMESSAGE><LEDGER NAME="शर्मा ट्रेडर्स ${i} ₹"><PARENT>Sundry Debtors</PARENT></LEDGER></TALLYMESSAGE>\n`;
      parts.push(p);
      size += Buffer.byteLength(p);
    }
    parts.push("</REQUESTDATA></IMPORTDATA></BODY></ENVELOPE>\n");
    const bytes = Buffer.from(parts.join(""), "utf8");
    const file = join(work, "large-export.xml");
    writeFileSync(file, bytes);
    return { file, bytes };
  }

  it("shows how far the reading has come and the sending; Escape cancels either; the dry run sends the file's exact Base64", async () => {
    const { file, bytes } = largeExport();
    const screen = await ImportScreen.open(await signIn(h()));
    // The first reading's worker script is held back, so that the reading outlasts any machine's
    // moment before its progress shows, and Escape surely comes while it runs.
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    await screen.page.route(/\/importWorker-[^/]*\.js$/, async (route) => {
      await held;
      await route.continue().catch(() => undefined);
    }, { times: 1 });
    await screen.chooseFile(file);
    await screen.progress().filter({ hasText: "Reading file… 0.0 of 20.0 MB" }).waitFor();
    expect(await screen.main().getByRole("progressbar", { name: "Reading file" }).getAttribute("aria-valuemax")).toBe(String(bytes.length));
    await screen.screenshot(`${SHOTS}/import-reading.png`);
    await screen.press("Escape");
    await screen.progress().waitFor({ state: "detached" });
    // Nothing was chosen and nothing went wrong.
    expect(await screen.main().getByRole("button", { name: "Browse files" }).isVisible()).toBe(true);
    expect(await screen.main().getByRole("alert").count()).toBe(0);
    release();

    await screen.chooseFile(file);
    expect(await screen.chosenFile()).toBe("large-export.xml 20.0 MB");
    // The dry run is never answered (the late answers stay for the other routes).
    await h().double.control.clearFaults();
    await h().double.control.fault("POST /v1/imports/tally", { hang: true, times: 1 });
    await h().double.control.fault("* /v1/**", { delayMs: LATE_MS });
    const since = await lastLogId(h());
    await screen.tabTo("Preview import");
    await screen.press("Enter");
    await screen.progress().filter({ hasText: "Sending…" }).waitFor();
    await screen.screenshot(`${SHOTS}/import-sending.png`);
    await screen.press("Escape");
    await screen.progress().waitFor({ state: "detached" });
    expect(await screen.currentStep()).toBe("1 Choose file");
    expect(await screen.page.locator('[aria-live="polite"] [data-kind="error"]').count()).toBe(0);
    expect(await screen.chosenFile()).toBe("large-export.xml 20.0 MB");

    await screen.preview();
    const sent = await importBodies(since);
    expect(sent.at(-1)!.xmlBase64 === bytes.toString("base64")).toBe(true);
  });
});

describe("other ways in and out", () => {
  it("takes a dropped file", async () => {
    const screen = await ImportScreen.open(await signIn(h()));
    await screen.dropFile("dropped.xml", XML.toString("utf8"));
    expect(await screen.chosenFile()).toContain("dropped.xml");
    await screen.preview();
    expect(await screen.confirmButton().textContent()).toBe("Import 11 records");
  });

  it("says nothing was imported when the server is down", async () => {
    const screen = await ImportScreen.open(await signIn(h()));
    await screen.chooseFile(FIXTURE);
    await h().double.control.down(true);
    await screen.tabTo("Preview import");
    await screen.press("Enter");
    expect(await screen.toast("error", "The Quorvantix API is not reachable. Nothing was imported.")).toContain("Nothing was imported");
    await h().double.control.down(false);
    expect(await screen.currentStep()).toBe("1 Choose file");
    expect(await screen.chosenFile()).toContain("daybook.xml");
  });

  it("drops the preview and its file when the company is switched, says why, and previews the file chosen again for the new company", async () => {
    const gateway = await signIn(h());
    const exportsId = await gateway.page.evaluate(
      () => [...document.querySelectorAll<HTMLOptionElement>("header select option")].find((o) => o.textContent === "Kaveri Exports LLP")!.value,
    );
    const screen = await ImportScreen.open(gateway);
    await screen.chooseFile(FIXTURE);
    await screen.preview();
    await screen.switchCompany("Kaveri Exports LLP");
    await screen.main().getByText("The company changed; choose the file again to preview it for Kaveri Exports LLP.").waitFor();
    await screen.screenshot(`${SHOTS}/import-company-changed.png`);
    expect(await screen.currentStep()).toBe("1 Choose file");
    expect(await screen.main().getByRole("button", { name: "Preview import" }).isDisabled()).toBe(true);
    const since = await lastLogId(h());
    await screen.chooseFile(FIXTURE);
    expect(await screen.chosenFile()).toContain("daybook.xml");
    expect(await screen.main().getByText(/The company changed/).count()).toBe(0);
    await screen.preview();
    const [entry] = (await h().double.control.log(since)).filter((e) => e.method === "POST" && e.path === "/v1/imports/tally");
    expect(entry.headers["x-company-id"]).toBe(exportsId);
    expect(JSON.parse(entry.body).dryRun).toBe(true);
  });
});
