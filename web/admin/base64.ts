// The import's text as Base64, in a module of its own with no imports, so that the benchmark runs
// this very code in each engine.

/** Bytes handed to one `String.fromCharCode` call: engines refuse calls with too many arguments. */
const SLICE_BYTES = 32_768;

/** The standard Base64 of the bytes (RFC 4648 alphabet, "=" padding, no line breaks). */
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let at = 0; at < bytes.length; at += SLICE_BYTES) {
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + SLICE_BYTES) as unknown as number[]);
  }
  return btoa(binary);
}

/** The standard Base64 of the text's UTF-8 encoding. */
export function utf8ToBase64(text: string): string {
  return bytesToBase64(new TextEncoder().encode(text));
}

/**
 * Base64 of bytes that arrive in pieces: each `push` answers the Base64 of every whole group of
 * three bytes seen so far and keeps the rest for the next piece; `end` answers the padded tail.
 * The answers joined equal the Base64 of all the bytes in one go, however the pieces fall.
 */
export class Base64Stream {
  private carry = new Uint8Array(0);

  push(bytes: Uint8Array): string {
    let data = bytes;
    if (this.carry.length > 0) {
      data = new Uint8Array(this.carry.length + bytes.length);
      data.set(this.carry);
      data.set(bytes, this.carry.length);
    }
    const whole = data.length - (data.length % 3);
    this.carry = data.slice(whole);
    return bytesToBase64(data.subarray(0, whole));
  }

  end(): string {
    const tail = bytesToBase64(this.carry);
    this.carry = new Uint8Array(0);
    return tail;
  }
}
