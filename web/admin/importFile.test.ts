import { describe, expect, it } from "vitest";
import { ApiError } from "@/api";
import {
  IMPORT_MAX_BYTES,
  NOT_XML,
  confirmLabel,
  createdRecordCount,
  decodeImportBytes,
  formatBytes,
  IMPORT_OUTCOME_UNKNOWN,
  importErrorText,
  importFileRefusal,
  utf8ToBase64,
  type TallyImportResult,
} from "./importFile";

/** A text of exactly `bytes` UTF-8 bytes ending in the three-byte "₹". */
function endingInRupee(bytes: number): string {
  return "a".repeat(bytes - 3) + "₹";
}

describe("utf8ToBase64", () => {
  it.each([
    ["empty", ""],
    ["ASCII", "<ENVELOPE>Sharma & Sons</ENVELOPE>"],
    ["rupee sign", "₹"],
    ["32,767 bytes", endingInRupee(32_767)],
    ["32,768 bytes, ₹ the last of the first slice", endingInRupee(32_768)],
    ["32,769 bytes, ₹ across the slice boundary", endingInRupee(32_769)],
    ["32,770 bytes, ₹ across the slice boundary", "a".repeat(32_766) + "₹b"],
    ["three slices of mixed scripts", "₹ नमस्ते 😀 ".repeat(6_000)],
  ])("%s equals the Base64 of the whole UTF-8 encoding", (_name, text) => {
    expect(utf8ToBase64(text)).toBe(Buffer.from(text, "utf8").toString("base64"));
  });

  it("puts the rupee sign across the slice boundary in the 32,769-byte case", () => {
    const bytes = Buffer.from(endingInRupee(32_769), "utf8");
    expect(bytes.length).toBe(32_769);
    expect([...bytes.subarray(32_766, 32_769)]).toEqual([0xe2, 0x82, 0xb9]);
  });
});

describe("formatBytes", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1_048_575, "1024.0 KB"],
    [1_048_576, "1.0 MB"],
    [20_971_521, "20.0 MB"],
  ])("%d bytes read %s", (n, text) => expect(formatBytes(n)).toBe(text));
});

describe("file acceptance", () => {
  it.each([
    ["exactly the limit", { name: "books.xml", size: IMPORT_MAX_BYTES, type: "text/xml" }, null],
    [
      "one byte over",
      { name: "books.xml", size: IMPORT_MAX_BYTES + 1, type: "text/xml" },
      "That file is 20.0 MB — the import limit is 20 MB. Export a smaller date range from Tally and try again.",
    ],
    ["upper-case .XML", { name: "DAYBOOK.XML", size: 10, type: "application/octet-stream" }, null],
    [".txt of text/plain", { name: "notes.txt", size: 10, type: "text/plain" }, NOT_XML],
    ["empty MIME type, any name", { name: "export.dat", size: 10, type: "" }, null],
    ["an XML MIME type, any name", { name: "export", size: 10, type: "application/xml" }, null],
    ["size comes before the name", { name: "huge.txt", size: IMPORT_MAX_BYTES + 1, type: "text/plain" }, expect.stringContaining("20.0 MB")],
  ])("%s", (_name, file, refusal) => expect(importFileRefusal(file)).toEqual(refusal));
});

describe("reading the file's bytes", () => {
  const xml = '<?xml version="1.0" encoding="UTF-16"?>\n<ENVELOPE><LEDGER NAME="Café ₹"/></ENVELOPE>';
  const utf16le = (text: string) => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, "utf16le")]);
  const utf16be = (text: string) => {
    const le = Buffer.from(text, "utf16le");
    const be = Buffer.alloc(le.length);
    for (let i = 0; i < le.length; i += 2) [be[i], be[i + 1]] = [le[i + 1], le[i]];
    return Buffer.concat([Buffer.from([0xfe, 0xff]), be]);
  };
  const asUtf8 = xml.replace('encoding="UTF-16"', 'encoding="UTF-8"');

  it.each([
    ["UTF-8 without a mark", Buffer.from("<ENVELOPE>₹</ENVELOPE>", "utf8"), "<ENVELOPE>₹</ENVELOPE>"],
    ["UTF-8 with its mark dropped", Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from("<E>₹</E>")]), "<E>₹</E>"],
    ["invalid UTF-8 as U+FFFD", Buffer.from([0x3c, 0xff, 0x3e]), "<\uFFFD>"],
    ["UTF-16 LE with its mark, declaration rewritten", utf16le(xml), asUtf8],
    ["UTF-16 BE with its mark, declaration rewritten", utf16be(xml), asUtf8],
    ["UTF-16 without a declaration", utf16le("<ENVELOPE/>"), "<ENVELOPE/>"],
    ["empty file", Buffer.alloc(0), ""],
  ])("%s", (_name, bytes, text) => expect(decodeImportBytes(new Uint8Array(bytes))).toBe(text));

  it("sends a UTF-16 file as the same Base64 as its UTF-8 twin", () => {
    const twin = Buffer.from(asUtf8, "utf8");
    expect(utf8ToBase64(decodeImportBytes(new Uint8Array(utf16le(xml))))).toBe(twin.toString("base64"));
  });
});

describe("preview figures and texts", () => {
  const result = (created: number[]): TallyImportResult => ({
    dryRun: true,
    counts: {
      groups: { created: created[0], matched: 3, skipped: 1 },
      ledgers: { created: created[1], matched: 0, skipped: 0 },
      units: { created: created[2], matched: 0, skipped: 0 },
      stockItems: { created: created[3], matched: 0, skipped: 0 },
      vouchers: { created: created[4], matched: 9, skipped: 2 },
    },
    openingBalancesApplied: 0,
    warnings: [],
    errors: [],
    issues: [],
  });

  it.each([
    [[0, 0, 0, 0, 0], "Import 0 records"],
    [[0, 0, 0, 0, 1], "Import 1 record"],
    [[5, 40, 0, 300, 12_000], "Import 12,345 records"],
    [[0, 0, 0, 0, 1_234_567], "Import 12,34,567 records"],
  ])("%j created reads %s", (created, label) => expect(confirmLabel(createdRecordCount(result(created)))).toBe(label));

  it.each([
    [new ApiError(0, "NETWORK_ERROR", "offline"), "The Quorvantix API is not reachable. Nothing was imported."],
    [new ApiError(0, "NO_SERVER", "none"), "The Quorvantix API is not reachable. Nothing was imported."],
    [new ApiError(422, "INVALID_XML", "The file is not an XML export"), "The file is not an XML export"],
    [new Error("boom"), "The import could not be completed."],
  ])("error %#", (error, text) => expect(importErrorText(error)).toBe(text));

  it.each([
    [new ApiError(0, "NETWORK_ERROR", "dropped"), IMPORT_OUTCOME_UNKNOWN],
    [new ApiError(0, "TIMEOUT", "late"), IMPORT_OUTCOME_UNKNOWN],
    [new ApiError(200, "UNREADABLE_ANSWER", "x"), IMPORT_OUTCOME_UNKNOWN],
    [new ApiError(0, "NO_SERVER", "none"), "The Quorvantix API is not reachable. Nothing was imported."],
  ])("an import itself, failed with %s, may have been made unless no request left", (error, text) =>
    expect(importErrorText(error, true)).toBe(text),
  );
});
