export * from "./qr";
export { QrCodeSvg } from "./QrCodeSvg";
export type { QrCodeSvgProps } from "./QrCodeSvg";
