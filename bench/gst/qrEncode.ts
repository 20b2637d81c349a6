// QR benchmark: encoding a ~1,000-byte signed e-invoice token at level M and
// drawing it as SVG path text, median per symbol, side by side in one run with
// the npm package "qrcode" (byte mode, level M, forced to the same version) as
// the baseline. Goal: at most 1.5 times the baseline. RUNS=<n> changes the runs.
import QRCode from "qrcode";
import { encodeQr, qrPathData } from "../../web/gst/qr/qr";
import { signedInvoiceToken } from "../../e2e/gst/signedToken";

const RUNS = Number(process.env.RUNS ?? 300);
const token = signedInvoiceToken(1000);
const bytes = new Uint8Array(Buffer.from(token, "utf8"));
const ours = encodeQr(token, "M")!;
const version = ours.version;

function oursFull(): number {
  return qrPathData(encodeQr(token, "M")!).length;
}
function oursEncode(): number {
  return encodeQr(token, "M")!.size;
}
function baselineFull(): number {
  let svg = "";
  QRCode.toString([{ data: bytes, mode: "byte" }], { type: "svg", errorCorrectionLevel: "M", version, margin: 2 }, (error, text) => {
    if (error) throw error;
    svg = text;
  });
  return svg.length;
}
function baselineEncode(): number {
  return QRCode.create([{ data: bytes, mode: "byte" }], { errorCorrectionLevel: "M", version }).version;
}

const median = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

/** Alternates the two in every round, so both see the same machine load. */
function sideBySide(a: () => number, b: () => number): [number, number] {
  for (let i = 0; i < 30; i++) {
    a();
    b();
  }
  const ta: number[] = [];
  const tb: number[] = [];
  let sink = 0;
  for (let i = 0; i < RUNS; i++) {
    const first = i % 2 === 0;
    for (const [f, t] of first ? ([[a, ta], [b, tb]] as const) : ([[b, tb], [a, ta]] as const)) {
      const start = process.hrtime.bigint();
      sink += f();
      t.push(Number(process.hrtime.bigint() - start) / 1e3);
    }
  }
  if (sink === 0) console.log("");
  return [median(ta), median(tb)];
}

const [full, fullBase] = sideBySide(oursFull, baselineFull);
const [enc, encBase] = sideBySide(oursEncode, baselineEncode);
const fmt = (us: number) => `${us.toFixed(0).padStart(6)} µs`;
console.log(`QR of a ${bytes.length}-byte signed token at M: version ${version}, ${ours.size}×${ours.size} modules, mask ${ours.mask}; ${RUNS} runs each`);
console.log(`  encode + SVG path text   ours ${fmt(full)}   qrcode ${fmt(fullBase)}   ratio ${(full / fullBase).toFixed(2)}× (goal ≤ 1.50×)`);
console.log(`  encode only              ours ${fmt(enc)}   qrcode ${fmt(encBase)}   ratio ${(enc / encBase).toFixed(2)}×`);
if (full / fullBase > 1.5) process.exitCode = 1;
