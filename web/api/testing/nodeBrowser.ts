/**
 * Browser storage and window events for tests that run under Node (real HTTP against the API
 * double): a small in-memory `localStorage` and an event target on the global object.
 * Installs nothing that already exists.
 */

class MemoryStorage implements Storage {
  private items = new Map<string, string>();
  get length(): number {
    return this.items.size;
  }
  clear(): void {
    this.items.clear();
  }
  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }
  key(index: number): string | null {
    return [...this.items.keys()][index] ?? null;
  }
  removeItem(key: string): void {
    this.items.delete(key);
  }
  setItem(key: string, value: string): void {
    this.items.set(key, String(value));
  }
}

export function installBrowserStandIns(): void {
  const g = globalThis as unknown as Record<string, unknown>;
  if (!("localStorage" in g) || g.localStorage === undefined) {
    Object.defineProperty(globalThis, "localStorage", { value: new MemoryStorage(), configurable: true });
  }
  if (typeof g.dispatchEvent !== "function") {
    const target = new EventTarget();
    g.addEventListener = target.addEventListener.bind(target);
    g.removeEventListener = target.removeEventListener.bind(target);
    g.dispatchEvent = target.dispatchEvent.bind(target);
  }
}
