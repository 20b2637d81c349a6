// The import's text as Base64, in a module of its own with no imports, so that the benchmark runs
// this very code in each engine.

/** Bytes handed to one `String.fromCharCode` call: engines refuse calls with too many arguments. */
const SLICE_BYTES = 32_768;

/** The standard Base64 of the text's UTF-8 encoding. */
export function utf8ToBase64(text: string): string {
  const bytes = new TextEncoder().encode(text);
  let binary = "";
  for (let at = 0; at < bytes.length; at += SLICE_BYTES) {
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + SLICE_BYTES) as unknown as number[]);
  }
  return btoa(binary);
}
