// What a page asks of its window besides the bridge, answered without blocking
// the main loop: printing, choosing a file for an <input type="file">, address
// downloads; and the test executable's native clock for benchmarks.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { startHost, type HostDriver } from "../../e2e/host/hostDriver";
import { sleep, until } from "./helpers";

interface DialogInfo {
  kind: string;
  title?: string;
  message?: string;
  filters?: { name: string; patterns: string[]; mimeTypes: string[] }[];
}

let host: HostDriver;
let out: string;

beforeAll(async () => {
  host = await startHost();
  out = mkdtempSync(join(tmpdir(), "qv-page-requests-"));
});

afterAll(async () => {
  await host?.stop();
  if (out) rmSync(out, { recursive: true, force: true });
});

describe("window.print()", () => {
  it("prints the page through our print dialog to an A4 PDF, without blocking the page", async () => {
    await host.send("load_html", {
      html: `<!doctype html><title>Invoice</title><body style="font: 32px sans-serif">
        <h1>Tax Invoice</h1><p>INV/26-27/0001</p><p>Grand total ₹1,18,000.00</p></body>`,
    });
    const pdf = join(out, "invoice.pdf");
    await host.send("answer_next_print", { path: pdf });
    // print() returns while the dialog is open: the main loop keeps running.
    const returned = await host.eval<boolean>(`window.print(); return true;`);
    expect(returned).toBe(true);
    await until(async () => existsSync(pdf) && statSync(pdf).size > 0, (ready) => ready);
    await until(async () => statSync(pdf).size, (() => { let last = -1; return (size: number) => { const same = size === last; last = size; return same; }; })(), 10_000);

    const info = spawnSync("pdfinfo", [pdf]).stdout.toString();
    expect(info).toMatch(/Page size:\s+595(\.\d+)? x 84[12](\.\d+)? pts \(A4\)/);
    const png = join(out, "invoice");
    expect(spawnSync("pdftoppm", ["-r", "50", "-png", "-singlefile", pdf, png]).status).toBe(0);
    expect(statSync(png + ".png").size).toBeGreaterThan(1000);
    expect(await host.send<DialogInfo[]>("dialogs")).toEqual([]);
  });

  it("prints nothing when the dialog is cancelled", async () => {
    await host.send("load_html", { html: "<!doctype html><p>Nothing to print</p>" });
    const pdf = join(out, "cancelled.pdf");
    await host.eval(`window.print(); return null;`);
    const dialogs = await until(() => host.send<DialogInfo[]>("dialogs"), (d) => d.length === 1);
    expect(dialogs[0].kind).toBe("print");
    await host.send("respond_print", { path: null });
    // Proves nothing happened: a cancelled print has had its chance to write a file.
    await sleep(500);
    expect(existsSync(pdf)).toBe(false);
    expect(await host.send<DialogInfo[]>("dialogs")).toEqual([]);
  });
});

describe("choosing a file for the page", () => {
  const page = `<!doctype html><input id="f" type="file" accept=".xml,text/xml,application/xml">
    <script>
      window.picked = new Promise((resolve) => {
        const input = document.getElementById("f");
        input.addEventListener("change", async () => {
          const file = input.files[0];
          resolve({ name: file.name, size: file.size, text: await file.text() });
        });
        input.addEventListener("cancel", () => resolve("cancelled"));
      });
    </script>`;

  it("answers the input with the file chosen in a native chooser filtered to what it accepts", async () => {
    await host.send("load_html", { html: page });
    const fixture = resolve("tests/host/fixtures/import-sample.xml");
    await host.eval(`document.getElementById("f").click(); return null;`);
    const dialogs = await until(() => host.send<DialogInfo[]>("dialogs"), (d) => d.length === 1);
    expect(dialogs[0].kind).toBe("open");
    const filter = dialogs[0].filters?.[0];
    expect(filter?.patterns).toContain("*.[xX][mM][lL]");
    expect(filter?.mimeTypes).toEqual(expect.arrayContaining(["text/xml", "application/xml"]));
    await host.send("respond_file", { path: fixture });
    const picked = await host.eval<{ name: string; size: number; text: string }>(`return await window.picked;`);
    expect(picked).toEqual({
      name: "import-sample.xml",
      size: statSync(fixture).size,
      text: readFileSync(fixture, "utf8"),
    });
  });

  it("takes the next chooser's answer from answer_next_file, and a cancel chooses nothing", async () => {
    await host.send("load_html", { html: page });
    await host.send("answer_next_file", { path: null });
    await host.eval(`document.getElementById("f").click(); return null;`);
    expect(await host.eval(`return await window.picked;`)).toBe("cancelled");
    expect(await host.eval(`return document.getElementById("f").files.length;`)).toBe(0);

    await host.send("load_html", { html: page });
    await host.send("answer_next_file", { path: resolve("tests/host/fixtures/import-sample.xml") });
    await host.eval(`document.getElementById("f").click(); return null;`);
    expect(await host.eval(`return (await window.picked).name;`)).toBe("import-sample.xml");
  });
});

describe("address downloads", () => {
  it("are refused with a visible message, never dropped in silence", async () => {
    await host.send("load_html", { html: "<!doctype html><p>page</p>" });
    const before = await host.send<string>("uri");
    await host.eval(`
      const a = document.createElement("a");
      a.href = URL.createObjectURL(new Blob(["{}"], { type: "application/json" }));
      a.download = "return.json";
      document.body.appendChild(a);
      a.click();
      return null;`);
    const dialogs = await until(() => host.send<DialogInfo[]>("dialogs"), (d) => d.length === 1);
    expect(dialogs[0]).toMatchObject({ kind: "message", message: "This file cannot be downloaded here. Nothing was saved." });
    await host.send("respond_message", { button: "Ok" });
    expect(await host.send<string>("uri")).toBe(before);
  });
});

describe("the test executable's page clock", () => {
  it("gives the page a monotonic clock in microseconds, finer than whole milliseconds", async () => {
    await host.send("load_html", { html: "<!doctype html><p>clock</p>" });
    const reads = await host.eval<number[]>(`
      const reads = [];
      for (let i = 0; i < 50; i++) {
        reads.push(window.hostTestClock());
        const until = performance.now() + 0.2;
        while (performance.now() < until) {}
      }
      return reads;`);
    for (let i = 1; i < reads.length; i++) expect(reads[i]).toBeGreaterThanOrEqual(reads[i - 1]);
    // Whole milliseconds would be multiples of 1000 microseconds.
    expect(reads.some((r) => r % 1000 !== 0)).toBe(true);
    expect(reads[reads.length - 1] - reads[0]).toBeLessThan(5_000_000);
  });
});
