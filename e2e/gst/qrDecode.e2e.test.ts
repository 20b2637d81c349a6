// The QR encoder against an independent reader: every symbol is rendered to an
// image with its 2-module quiet zone at 4 px a module and decoded by zbarimg,
// and the bytes read back must be exactly the text's UTF-8.
import { describe, expect, it } from "vitest";
import { QrMatrix, byteModeCodewords, encodeQr, qrDataCodewords, toUtf8Bytes, type QrEcc } from "../../web/gst/qr";
import { signedInvoiceToken } from "./signedToken";
import { hasZbar, inPool, zbarDecode } from "./zbar";

const LEVELS: QrEcc[] = ["L", "M", "Q", "H"];

/** The most bytes one byte-mode segment can carry in a version at a level. */
function largestFit(version: number, ecc: QrEcc): number {
  const countBits = version <= 9 ? 8 : 16;
  return Math.floor((qrDataCodewords(version, ecc) * 8 - 4 - countBits) / 8);
}

/** A text of `n` ASCII characters that is not one repeated letter. */
function textOf(n: number): string {
  const alphabet = "abcdefghijklmnopqrstuvwxyz0123456789-._~";
  let s = "";
  for (let i = 0; i < n; i++) s += alphabet[(i * 7 + Math.floor(i / 40)) % alphabet.length];
  return s;
}

async function decodes(qr: QrMatrix | null, text: string): Promise<void> {
  expect(qr).not.toBeNull();
  const read = await zbarDecode(qr!);
  expect(read, `version ${qr!.version}-${qr!.ecc} mask ${qr!.mask}`).toEqual(Buffer.from(toUtf8Bytes(text)));
}

describe.skipIf(!hasZbar)("QR codes read back by zbarimg", () => {
  it("decodes every forced mask", async () => {
    const text = "https://einvoice1.gst.gov.in/verify?irn=0123456789abcdef";
    const bytes = toUtf8Bytes(text);
    await inPool([0, 1, 2, 3, 4, 5, 6, 7], 4, async (mask) => {
      for (const [version, ecc] of [[4, "M"], [8, "H"]] as const) {
        const qr = new QrMatrix(version, ecc, byteModeCodewords(bytes, version, ecc)!, mask);
        expect(qr.mask).toBe(mask);
        await decodes(qr, text);
      }
    });
  });

  it("fills every version at every level to the last byte, and one byte more takes the next version", async () => {
    const cases = LEVELS.flatMap((ecc) => Array.from({ length: 40 }, (_, i) => ({ ecc, version: i + 1 })));
    await inPool(cases, 6, async ({ ecc, version }) => {
      const n = largestFit(version, ecc);
      const full = encodeQr(textOf(n), ecc);
      expect(full).toMatchObject({ version, ecc });
      await decodes(full, textOf(n));
      const over = encodeQr(textOf(n + 1), ecc);
      if (version === 40) {
        expect(over).toBeNull();
      } else {
        expect(over).toMatchObject({ version: version + 1, ecc });
        await decodes(over, textOf(n + 1));
      }
    });
  }, 600_000);

  it.each([
    ["the empty text", ""],
    ["digits only", "0123456789012345678901234567890123456789"],
    ["upper-case alphanumerics", "GSTIN 27AABCK1234F1Z5 $%*+-./:"],
    ["Devanagari", "कावेरी ट्रेडर्स प्राइवेट लिमिटेड, मुंबई"],
    ["emoji", "Paid 😀👍🏽 thanks"],
    ["the rupee sign", "₹ 1,18,000.00"],
    ["a signed e-invoice token", signedInvoiceToken(1000)],
    ["2,331 bytes, the most level M holds", textOf(2331)],
  ])("decodes %s", async (_name, text) => {
    const qr = encodeQr(text);
    if (text === "") expect(qr?.version).toBe(1);
    await decodes(qr, text);
  });

  it("gives nothing for 2,332 bytes at level M", () => {
    expect(encodeQr(textOf(2332))).toBeNull();
    expect(encodeQr("₹".repeat(778))).toBeNull(); // 2,334 bytes
  });
});
