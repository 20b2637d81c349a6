// The few calls of the npm package "qrcode" that the QR benchmark uses as its baseline.
declare module "qrcode" {
  interface Segment {
    data: Uint8Array;
    mode: "byte";
  }
  interface Options {
    errorCorrectionLevel?: "L" | "M" | "Q" | "H";
    version?: number;
    margin?: number;
    type?: "svg";
  }
  export function create(segments: Segment[], options: Options): { version: number; maskPattern: number };
  export function toString(segments: Segment[], options: Options, callback: (error: Error | null, svg: string) => void): void;
  const QRCode: { create: typeof create; toString: typeof toString };
  export default QRCode;
}
