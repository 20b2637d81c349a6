import { describe, expect, it } from "vitest";
import {
  QrMatrix,
  encodeQr,
  gfMultiply,
  qrDataCodewords,
  qrRawDataModules,
  rsDivisor,
  rsRemainder,
  toUtf8Bytes,
  type QrEcc,
} from "./qr";

/** The 15 format bits as drawn around the top-left finder. */
function formatWord(qr: QrMatrix): number {
  const at = (x: number, y: number) => (qr.modules[y][x] ? 1 : 0);
  let bits = 0;
  for (let i = 0; i <= 5; i++) bits |= at(8, i) << i;
  bits |= at(8, 7) << 6;
  bits |= at(8, 8) << 7;
  bits |= at(7, 8) << 8;
  for (let i = 9; i < 15; i++) bits |= at(14 - i, 8) << i;
  return bits;
}

/** The 18 version bits of the area above the bottom-left finder. */
function versionWord(qr: QrMatrix): number {
  let bits = 0;
  for (let i = 0; i < 18; i++) if (qr.modules[qr.size - 11 + (i % 3)][Math.floor(i / 3)]) bits |= 1 << i;
  return bits;
}

function blank(version: number, ecc: QrEcc, mask: number): QrMatrix {
  return new QrMatrix(version, ecc, new Array(qrDataCodewords(version, ecc)).fill(0), mask);
}

describe("QR tables and arithmetic", () => {
  it.each([
    ["M", 0, 0x5412],
    ["L", 0, 0x77c4],
    ["Q", 0, 0x355f],
    ["H", 4, 0x0762],
  ] as const)("writes the format word of level %s with mask %i as %s", (ecc, mask, word) => {
    expect(formatWord(blank(1, ecc, mask))).toBe(word);
  });

  it("writes the version words of versions 7 and 40, and none below 7", () => {
    expect(versionWord(blank(7, "M", 0))).toBe(0x07c94);
    expect(versionWord(blank(40, "M", 0))).toBe(0x28c69);
    expect(blank(6, "M", 0).isFunction[0][41 - 11]).toBe(false);
  });

  it("knows the capacities", () => {
    expect([qrDataCodewords(1, "L"), qrDataCodewords(1, "M"), qrDataCodewords(1, "H")]).toEqual([19, 16, 9]);
    expect([qrDataCodewords(40, "M"), qrDataCodewords(40, "L")]).toEqual([2334, 2956]);
    expect([qrRawDataModules(1), qrRawDataModules(40)]).toEqual([208, 29648]);
  });

  it.each([
    [1, []],
    [2, [6, 18]],
    [7, [6, 22, 38]],
    [32, [6, 34, 60, 86, 112, 138]],
    [40, [6, 30, 58, 86, 114, 142, 170]],
  ])("places the alignment patterns of version %i at %j", (version, positions) => {
    expect(blank(version, "L", 0).getAlignmentPatternPositions()).toEqual(positions);
  });

  it("multiplies in GF(256) and divides by the generator polynomial", () => {
    expect(gfMultiply(0x80, 2)).toBe(0x1d);
    expect(gfMultiply(0x53, 0xca)).toBe(gfMultiply(0xca, 0x53));
    expect(gfMultiply(0, 0xff)).toBe(0);
    // (x - 1)(x - 2) = x^2 + 3x + 2 in GF(256).
    expect(rsDivisor(2)).toEqual([3, 2]);
    // A codeword with its error correction is divisible by the generator: its remainder is zero.
    const divisor = rsDivisor(10);
    const data = [32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17];
    expect(rsRemainder([...data, ...rsRemainder(data, divisor)], divisor)).toEqual(new Array(10).fill(0));
  });
});

describe("toUtf8Bytes", () => {
  it.each([
    ["", []],
    ["A", [0x41]],
    ["₹", [0xe2, 0x82, 0xb9]],
    ["क", [0xe0, 0xa4, 0x95]],
    ["😀", [0xf0, 0x9f, 0x98, 0x80]],
    ["\ud800", [0xed, 0xa0, 0x80]],
    ["\udc00x", [0xed, 0xb0, 0x80, 0x78]],
    ["\ud83d\ud83d\ude00", [0xed, 0xa0, 0xbd, 0xf0, 0x9f, 0x98, 0x80]],
    ["é", [0xc3, 0xa9]],
  ])("encodes %j", (text, bytes) => {
    expect(toUtf8Bytes(text)).toEqual(bytes);
  });
});

describe("encodeQr", () => {
  it("chooses the smallest version that holds the text, never raising the level", () => {
    expect(encodeQr("")).toMatchObject({ version: 1, ecc: "M", size: 21 });
    expect(encodeQr("a".repeat(14))?.version).toBe(1);
    expect(encodeQr("a".repeat(15))?.version).toBe(2);
    expect(encodeQr("a".repeat(2331))).toMatchObject({ version: 40, ecc: "M" });
    expect(encodeQr("a".repeat(2332))).toBeNull();
    // Three bytes a character: 4 Devanagari letters are 12 bytes, 5 are 15.
    expect(encodeQr("कखगघ")?.version).toBe(1);
    expect(encodeQr("कखगघङ")?.version).toBe(2);
    expect(encodeQr("a".repeat(17), "L")).toMatchObject({ version: 1, ecc: "L" });
  });

  it("undoes a mask applied twice and leaves the function modules alone", () => {
    const qr = encodeQr("https://einvoice.example/irn/0123456789abcdef")!;
    const before = qr.modules.map((row) => [...row]);
    for (let mask = 0; mask < 8; mask++) {
      qr.applyMask(mask);
      expect(qr.modules.some((row, y) => row.some((m, x) => m !== before[y][x] && qr.isFunction[y][x]))).toBe(false);
      qr.applyMask(mask);
      expect(qr.modules).toEqual(before);
    }
  });

  it("picks the lowest penalty and, on equal penalties, the lower mask", () => {
    class Scored extends QrMatrix {
      static scores: number[] = [];
      private static drawn = -1;
      override drawFormatBits(mask: number): void {
        Scored.drawn = mask;
        super.drawFormatBits(mask);
      }
      override getPenaltyScore(): number {
        return Scored.scores[Scored.drawn];
      }
    }
    const data = new Array(qrDataCodewords(1, "M")).fill(0x11);
    Scored.scores = [9, 9, 9, 4, 9, 4, 9, 4];
    expect(new Scored(1, "M", data).mask).toBe(3);
    Scored.scores = new Array(8).fill(100);
    expect(new Scored(1, "M", data).mask).toBe(0);
    // Without the stand-in scores, the automatic choice equals the best forced mask.
    const penalties = [0, 1, 2, 3, 4, 5, 6, 7].map((m) => new QrMatrix(1, "M", data, m).getPenaltyScore());
    expect(new QrMatrix(1, "M", data).mask).toBe(penalties.indexOf(Math.min(...penalties)));
  });

  it.each([
    [[4, 1, 1, 3, 1, 1, 1], 1],
    [[1, 1, 1, 3, 1, 1, 4], 1],
    [[4, 1, 1, 3, 1, 1, 4], 2],
    [[3, 1, 1, 3, 1, 1, 3], 0],
    [[8, 2, 2, 6, 2, 2, 2], 1],
    [[8, 2, 2, 5, 2, 2, 8], 0],
  ])("counts finder-like patterns in the run history %j as %i", (history, count) => {
    expect(blank(1, "M", 0).finderPenaltyCountPatterns(history)).toBe(count);
  });

  it("counts the outside of the symbol as light at both ends of a line", () => {
    const qr = blank(1, "M", 0);
    // A line that starts with a dark 1:1:3:1:1 at the very edge: the outside gives the four light modules.
    const history = new Int32Array(7);
    for (const run of [0, 1, 1, 3, 1, 1]) qr.finderPenaltyAddHistory(run, history);
    expect(history[5]).toBe(21); // the first (light, empty) run gained the symbol's width
    // Light on both sides, four or more each: the pattern counts once for each side.
    expect(qr.finderPenaltyTerminateAndCount(false, 4, history)).toBe(2);
  });

  it("refuses data of the wrong length, an unknown version or mask", () => {
    expect(() => new QrMatrix(1, "M", new Array(15).fill(0))).toThrow(RangeError);
    expect(() => new QrMatrix(41, "M", [])).toThrow(RangeError);
    expect(() => blank(1, "M", 8)).toThrow(RangeError);
  });

  it("draws the always-dark module and answers false outside the symbol", () => {
    const qr = encodeQr("x")!;
    expect(qr.getModule(8, qr.size - 8)).toBe(true);
    expect([qr.getModule(-1, 0), qr.getModule(0, qr.size), qr.getModule(0, 0)]).toEqual([false, false, true]);
  });
});
