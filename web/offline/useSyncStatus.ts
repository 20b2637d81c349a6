import { useCallback, useSyncExternalStore } from "react";
import { deriveSyncStatus, syncEngine, type SyncEngine, type SyncState, type SyncStatus } from "./syncEngine";

export type SyncStatusView = SyncState & { status: SyncStatus };

/** The engine's state while the calling screen is shown, with the derived status. */
export function useSyncStatus(engine: SyncEngine = syncEngine): SyncStatusView {
  const subscribe = useCallback((onChange: () => void) => engine.subscribe(() => onChange()), [engine]);
  const state = useSyncExternalStore(subscribe, () => engine.getState());
  return { ...state, status: deriveSyncStatus(state) };
}
