// Reads and encodes a chosen import file away from the page's thread, so that a 20 MB export
// neither freezes the window nor loses keys; posts how far it has come, then the Base64.
import { encodeImportFile } from "./importEncoding";
import type { ImportWorkerAnswer } from "./importReading";

const scope = self as unknown as { onmessage: ((event: MessageEvent<{ file: Blob }>) => void) | null; postMessage(answer: ImportWorkerAnswer): void };

scope.onmessage = (event) => {
  encodeImportFile(event.data.file, { onRead: (bytes) => scope.postMessage({ kind: "read", bytes }) }).then(
    (encoded) => scope.postMessage({ kind: "done", ...encoded }),
    () => scope.postMessage({ kind: "failed" }),
  );
};
