import { useSyncExternalStore } from "react";
import { deriveSyncStatus, syncEngine, type SyncEngine, type SyncState, type SyncStatus } from "./syncEngine";

export type SyncStatusView = SyncState & { status: SyncStatus };

/** The engine's state while the calling screen is shown, with the derived status. */
export function useSyncStatus(engine: SyncEngine = syncEngine): SyncStatusView {
  const state = useSyncExternalStore(
    (onChange) => engine.subscribe(() => onChange()),
    () => engine.getState(),
  );
  return { ...state, status: deriveSyncStatus(state) };
}
