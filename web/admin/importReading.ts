// The page's side of reading a chosen import file: the work runs in a worker; where the engine
// has none (the component tests' document), on this thread in slices with a pause between them.
import { encodeImportFile, type EncodedImport } from "./importEncoding";

export type ImportWorkerAnswer =
  | { kind: "read"; bytes: number }
  | ({ kind: "done" } & EncodedImport)
  | { kind: "failed" };

/** The reading was cancelled (Escape, another file, the page left). */
export class ReadingCancelled extends Error {
  constructor() {
    super("Reading cancelled");
  }
}

export interface ImportReading {
  /** The encoded file; fails with `ReadingCancelled` after `cancel`, else with an unreadable file. */
  done: Promise<EncodedImport>;
  cancel(): void;
}

// Slices small enough that one stays well inside a frame on the page's own thread.
const PAGE_THREAD_SLICE_BYTES = 256 * 1024;

export function startImportReading(file: Blob, onRead: (bytes: number) => void): ImportReading {
  if (typeof Worker === "undefined") return readOnThisThread(file, onRead);
  const worker = new Worker(new URL("./importWorker.ts", import.meta.url), { type: "module" });
  let settle: { resolve: (v: EncodedImport) => void; reject: (e: Error) => void } | null = null;
  const done = new Promise<EncodedImport>((resolve, reject) => (settle = { resolve, reject }));
  const finish = (outcome: EncodedImport | Error) => {
    if (!settle) return;
    const { resolve, reject } = settle;
    settle = null;
    worker.terminate();
    if (outcome instanceof Error) reject(outcome);
    else resolve(outcome);
  };
  worker.onmessage = (event: MessageEvent<ImportWorkerAnswer>) => {
    const answer = event.data;
    if (answer.kind === "read") {
      if (settle) onRead(answer.bytes);
    } else if (answer.kind === "done") finish({ base64: answer.base64, utf8Bytes: answer.utf8Bytes });
    else finish(new Error("unreadable"));
  };
  worker.onerror = () => finish(new Error("unreadable"));
  worker.postMessage({ file });
  return { done, cancel: () => finish(new ReadingCancelled()) };
}

function readOnThisThread(file: Blob, onRead: (bytes: number) => void): ImportReading {
  let cancelled = false;
  const done = encodeImportFile(file, {
    sliceBytes: PAGE_THREAD_SLICE_BYTES,
    onRead: (bytes) => {
      if (!cancelled) onRead(bytes);
    },
    between: async () => {
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (cancelled) throw new ReadingCancelled();
    },
  }).then((encoded) => {
    if (cancelled) throw new ReadingCancelled();
    return encoded;
  });
  return {
    done,
    cancel: () => {
      cancelled = true;
    },
  };
}
