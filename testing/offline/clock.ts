// The one clock of the page-side measurements, in milliseconds. Inside the
// host's web view `performance.now()` ticks in whole milliseconds; the test
// executable gives its pages a native monotonic clock (`hostTestClock`, in
// microseconds), which is used whenever the page has it.

declare global {
  var hostTestClock: (() => number) | undefined;
}

/** Where the figures' times come from: "native" inside the test executable, else "performance.now()". */
export function clockSource(): "native" | "performance.now()" {
  return typeof globalThis.hostTestClock === "function" ? "native" : "performance.now()";
}

export function now(): number {
  const native = globalThis.hostTestClock;
  return typeof native === "function" ? native() / 1000 : performance.now();
}
