// The chosen file turned into what the import sends: its text (decoded as the screen promises)
// encoded as UTF-8 and then as Base64, slice by slice so that the work can report how far it has
// come and run in a worker. Imports nothing of the application: the worker bundles this alone.
import { Base64Stream } from "./base64";

/** Bytes read from the file at a time: one progress step. */
export const READ_SLICE_BYTES = 1 << 20;

/** The largest piece of Base64 held in one Blob. */
const PIECE_CHARS = 1 << 20;

// An XML declaration that names UTF-16: once decoded, the text is no longer UTF-16.
const UTF16_DECLARATION = /^(\s*<\?xml\b[^>]*?\bencoding\s*=\s*)(["'])UTF-16(?:LE|BE)?\2/i;

function utf16Label(bytes: Uint8Array): "utf-16le" | "utf-16be" | null {
  if (bytes.length < 2) return null;
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return "utf-16le";
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return "utf-16be";
  return null;
}

/**
 * The file's text. A UTF-16 byte-order mark (either order) decodes the bytes as UTF-16 and
 * rewrites a UTF-16 encoding in the declaration to UTF-8, since the text travels as UTF-8;
 * everything else is UTF-8, a leading mark dropped and invalid bytes turned into U+FFFD.
 */
export function decodeImportBytes(bytes: Uint8Array): string {
  const label = utf16Label(bytes);
  if (label) return new TextDecoder(label).decode(bytes).replace(UTF16_DECLARATION, "$1$2UTF-8$2");
  return new TextDecoder("utf-8").decode(bytes);
}

export interface EncodedImport {
  /** The Base64 text, ASCII only. */
  base64: Blob;
  /** Length of the UTF-8 text it encodes (0: the file holds no text). */
  utf8Bytes: number;
}

export interface EncodeOptions {
  sliceBytes?: number;
  /** Called after every slice with the bytes of the file read so far. */
  onRead?: (bytes: number) => void;
  /** Awaited between slices (a caller on the page's own thread yields there). */
  between?: () => Promise<void>;
}

/**
 * `utf8ToBase64(decodeImportBytes(bytes of file))`, byte for byte, read a slice at a time.
 * UTF-8 (the usual export) is decoded, re-encoded and turned into Base64 as it is read, the
 * decoder carrying a character cut by a slice's end into the next slice. A UTF-16 file is decoded
 * whole, since its declaration is rewritten at the start of the complete text.
 */
export async function encodeImportFile(file: Blob, options: EncodeOptions = {}): Promise<EncodedImport> {
  const { sliceBytes = READ_SLICE_BYTES, onRead, between } = options;
  // The Base64 is kept as many small Blobs, one per slice, joined at the end: a web view may
  // register a Blob made in a worker on the page's thread, and one Blob of the whole text would
  // stall that thread for as long as it takes to copy it.
  const out: Blob[] = [];
  const keep = (piece: string) => {
    for (let at = 0; at < piece.length; at += PIECE_CHARS) out.push(new Blob([piece.slice(at, at + PIECE_CHARS)]));
  };
  const base64 = new Base64Stream();
  const encoder = new TextEncoder();
  let utf8Bytes = 0;
  const emit = (text: string) => {
    const utf8 = encoder.encode(text);
    utf8Bytes += utf8.length;
    keep(base64.push(utf8));
  };

  const head = new Uint8Array(await file.slice(0, 2).arrayBuffer());
  const utf16: Uint8Array[] | null = utf16Label(head) ? [] : null;
  const decoder = utf16 ? null : new TextDecoder("utf-8");
  for (let at = 0; at < file.size; at += sliceBytes) {
    if (at > 0 && between) await between();
    const bytes = new Uint8Array(await file.slice(at, at + sliceBytes).arrayBuffer());
    if (utf16) utf16.push(bytes);
    else emit(decoder!.decode(bytes, { stream: true }));
    onRead?.(Math.min(file.size, at + bytes.length));
  }
  if (decoder) emit(decoder.decode());
  if (utf16) {
    const whole = new Uint8Array(file.size);
    let at = 0;
    for (const part of utf16) {
      whole.set(part, at);
      at += part.length;
    }
    emit(decodeImportBytes(whole));
  }
  keep(base64.end());
  return { base64: new Blob(out, { type: "text/plain" }), utf8Bytes };
}

/**
 * The JSON body of the import's request, members in the server's order, with the Base64 put in
 * as it stands (its alphabet needs no escaping in JSON): the same bytes as
 * `JSON.stringify({ dryRun, onUnbalanced, xmlBase64 })`, without ever holding the Base64 as one
 * string on the page's thread.
 */
export function tallyImportBody(dryRun: boolean, onUnbalanced: string, xmlBase64: Blob): Blob {
  return new Blob([`{"dryRun":${dryRun},"onUnbalanced":${JSON.stringify(onUnbalanced)},"xmlBase64":"`, xmlBase64, '"}'], {
    type: "application/json",
  });
}
