import { useMemo } from "react";
import { encodeQr, qrPathData, type QrEcc } from "./qr";

export interface QrCodeSvgProps {
  /** The text to encode. */
  value: string;
  /** Drawn width and height in pixels. */
  size?: number;
  ecc?: QrEcc;
  className?: string;
}

/**
 * A QR code as one SVG path with a quiet zone of 2 modules. Encoded again only
 * when the text or the level changes; draws nothing when the text does not fit.
 */
export function QrCodeSvg({ value, size = 128, ecc = "M", className }: QrCodeSvgProps) {
  const drawing = useMemo(() => {
    const qr = encodeQr(value, ecc);
    return qr ? { side: qr.size + 4, path: qrPathData(qr) } : null;
  }, [value, ecc]);
  if (!drawing) return null;
  const { side, path } = drawing;
  return (
    <svg
      role="img"
      aria-label="e-Invoice QR code"
      width={size}
      height={size}
      viewBox={`0 0 ${side} ${side}`}
      shapeRendering="crispEdges"
      className={className}
    >
      <rect x={0} y={0} width={side} height={side} fill="#ffffff" />
      <path d={path} fill="#000000" />
    </svg>
  );
}
