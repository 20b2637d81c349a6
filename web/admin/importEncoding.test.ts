// @vitest-environment node
// The sliced reading must send exactly what the one-go encoding of the decoded text sends.
import { describe, expect, it } from "vitest";
import { Base64Stream, bytesToBase64, utf8ToBase64 } from "./base64";
import { decodeImportBytes, encodeImportFile, tallyImportBody } from "./importEncoding";
import { ReadingCancelled, startImportReading } from "./importReading";

/** A small deterministic generator, so that a failing case can be run again. */
function random(seed: number) {
  let state = seed >>> 0;
  return (below: number) => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state % below;
  };
}

const PIECES = ["a", "<LEDGER>", "₹", "नमस्ते", "😀", "é", "\n", " "];

function sampleFiles(seed: number): [string, Uint8Array<ArrayBuffer>][] {
  const next = random(seed);
  const text = (chars: number) => {
    let out = "";
    while (out.length < chars) out += PIECES[next(PIECES.length)];
    return out;
  };
  const rawBytes = (n: number) => Uint8Array.from({ length: n }, () => next(256));
  const utf16le = (t: string) => new Uint8Array([0xff, 0xfe, ...Buffer.from(t, "utf16le")]);
  const utf16be = (t: string) => {
    const le = Buffer.from(t, "utf16le");
    for (let i = 0; i < le.length; i += 2) [le[i], le[i + 1]] = [le[i + 1], le[i]];
    return new Uint8Array([0xfe, 0xff, ...le]);
  };
  const declared = (t: string) => `<?xml version="1.0" encoding="UTF-16"?>\n${t}`;
  const files: [string, Uint8Array<ArrayBuffer>][] = [
    ["empty", new Uint8Array(0)],
    ["one byte", new Uint8Array([0x3c])],
    ["only a UTF-8 mark", new Uint8Array([0xef, 0xbb, 0xbf])],
    ["a cut-off rupee sign at the end", new Uint8Array([0x41, 0xe2, 0x82])],
  ];
  for (let i = 0; i < 6; i++) {
    const n = 1 + next(i < 3 ? 1_000 : 40_000);
    files.push([`UTF-8 text of ${n} characters`, new Uint8Array(Buffer.from(text(n), "utf8"))]);
    files.push([`UTF-8 with its mark, ${n} characters`, new Uint8Array([0xef, 0xbb, 0xbf, ...Buffer.from(text(n), "utf8")])]);
    files.push([`${n} random bytes (invalid UTF-8)`, rawBytes(n)]);
  }
  files.push(["UTF-16 LE with a declaration", utf16le(declared(text(5_000)))]);
  files.push(["UTF-16 BE with a declaration", utf16be(declared(text(5_001)))]);
  files.push(["UTF-16 LE, odd length (a cut-off unit)", new Uint8Array([...utf16le(text(301)), 0x41])]);
  return files;
}

describe("reading a file slice by slice", () => {
  const files = sampleFiles(20_260_401);

  it("has lengths of every remainder by three among the samples", () => {
    expect(new Set(files.map(([, bytes]) => bytes.length % 3))).toEqual(new Set([0, 1, 2]));
  });

  it.each([1, 2, 3, 7, 4_096, 32_768, 1 << 20])("sends the one-go Base64 of the decoded text with slices of %d bytes", async (sliceBytes) => {
    // Tiny slices on the smaller files only: a byte at a time over 100 KB proves no more.
    for (const [name, bytes] of files.filter(([, b]) => b.length <= sliceBytes * 4_000)) {
      const oneGo = utf8ToBase64(decodeImportBytes(bytes));
      const encoded = await encodeImportFile(new Blob([bytes]), { sliceBytes });
      expect(await encoded.base64.text(), name).toBe(oneGo);
      expect(encoded.utf8Bytes, name).toBe(Buffer.byteLength(decodeImportBytes(bytes), "utf8"));
    }
  });

  it("reports the bytes read after every slice and pauses only between slices", async () => {
    const bytes = new Uint8Array(Buffer.from("₹".repeat(1_000), "utf8"));
    const read: number[] = [];
    let pauses = 0;
    await encodeImportFile(new Blob([bytes]), {
      sliceBytes: 1_000,
      onRead: (n) => read.push(n),
      between: async () => void pauses++,
    });
    expect(read).toEqual([1_000, 2_000, 3_000]);
    expect(pauses).toBe(2);
  });

  it("counts a file that holds no text as empty", async () => {
    for (const bytes of [[], [0xef, 0xbb, 0xbf], [0xff, 0xfe]]) {
      expect((await encodeImportFile(new Blob([new Uint8Array(bytes)]))).utf8Bytes).toBe(0);
    }
  });

  it("without a worker reads on the page's thread, and a cancel ends it with ReadingCancelled", async () => {
    const bytes = new Uint8Array(Buffer.from("<E>₹</E>".repeat(100_000), "utf8"));
    const whole = startImportReading(new Blob([bytes]), () => {});
    expect(await (await whole.done).base64.text()).toBe(utf8ToBase64(decodeImportBytes(bytes)));

    const seen: number[] = [];
    const cut = startImportReading(new Blob([bytes]), (n) => {
      seen.push(n);
      cut.cancel();
    });
    await expect(cut.done).rejects.toBeInstanceOf(ReadingCancelled);
    expect(seen).toHaveLength(1);
  });
});

describe("Base64 in pieces", () => {
  it("joins to the Base64 of the whole, however the pieces fall", () => {
    const next = random(7);
    for (let round = 0; round < 50; round++) {
      const bytes = Uint8Array.from({ length: next(5_000) }, () => next(256));
      const stream = new Base64Stream();
      let out = "";
      for (let at = 0; at < bytes.length; ) {
        const end = Math.min(bytes.length, at + next(40));
        out += stream.push(bytes.subarray(at, end));
        at = end;
      }
      out += stream.end();
      expect(out).toBe(Buffer.from(bytes).toString("base64"));
      expect(bytesToBase64(bytes)).toBe(out);
    }
  });
});

describe("the request body", () => {
  it.each([
    [true, "skip"],
    [false, "suspense"],
  ])("dryRun %s, %s: the same bytes as the JSON of the body object", async (dryRun, onUnbalanced) => {
    const xmlBase64 = utf8ToBase64("<ENVELOPE>₹ नमस्ते</ENVELOPE>");
    const body = tallyImportBody(dryRun, onUnbalanced, new Blob([xmlBase64]));
    expect(await body.text()).toBe(JSON.stringify({ dryRun, onUnbalanced, xmlBase64 }));
    expect(body.type).toBe("application/json");
  });
});
