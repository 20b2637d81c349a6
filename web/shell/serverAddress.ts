// Checking and normalising the server address typed on the server settings screen.

export const ADDRESS_ERROR = "Enter the full server address, starting with http:// or https://";
export const UNREACHABLE_ERROR = "Server did not respond. Check the address and that the Quorvantix API is running.";

/** Trims blanks at both ends and removes every trailing "/". */
export function normaliseAddress(text: string): string {
  return text.trim().replace(/\/+$/, "");
}

/** True for an address that starts with exactly "http://" or "https://" and has something after it. */
export function isFullAddress(candidate: string): boolean {
  return /^https?:\/\/.+/.test(candidate);
}

/** The origin (scheme, host, port) of an address; the text itself when it cannot be parsed. */
export function addressOrigin(address: string): string {
  try {
    return new URL(address).origin;
  } catch {
    return address;
  }
}

/**
 * Asks the candidate server for its interface description. Any answer, whatever
 * its status, means a server is there; only a request that gets no answer fails.
 */
export async function serverAnswers(candidate: string, fetchFn: typeof fetch = fetch): Promise<boolean> {
  try {
    await fetchFn(`${candidate}/v1/openapi.json`);
    return true;
  } catch {
    return false;
  }
}
