import { useCallback, useEffect, useRef, useState } from "react";
import { CloudOff, RefreshCw, Trash2, TriangleAlert, Wifi, WifiOff } from "lucide-react";
import { unknownOutcomeText } from "@/api";
import { SYNC_STATUS_DOT, UNREADABLE_ANSWER_ERROR, syncEngine, useSyncStatus, type OutboxRecord } from "@/offline";
import { Kbd, askUser, cn, useEscapeLayer } from "@/ui";
import {
  DISCARD_QUESTION,
  DISCARD_UNKNOWN_QUESTION,
  NOT_OFFERED_LINE,
  WAITING_FOR_SERVER,
  WAITING_FOR_USER,
  groupOutbox,
  syncStatusText,
  type OutboxGroupKind,
} from "./syncStatusText";

const OPEN_STATUSES = ["pending", "syncing", "conflict"] as const;

export function SyncStatusMenu() {
  const { online, pending, held, status } = useSyncStatus();
  const [popoverOpen, setPopoverOpen] = useState(false);
  const [records, setRecords] = useState<OutboxRecord[]>([]);
  const [hasConflict, setHasConflict] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);

  // Loads may answer out of turn: only the one asked last is shown, never an older reading over it.
  const lastLoad = useRef(0);
  const loadRecords = useCallback(async () => {
    const ticket = ++lastLoad.current;
    try {
      // Every waiting voucher is shown: the user's other companies' and other servers' too.
      const found = await syncEngine.listAllOutbox([...OPEN_STATUSES]);
      if (ticket === lastLoad.current) setRecords(found);
    } catch {
      // A store failure leaves the list as it was.
    }
  }, []);

  // The warning mark follows the engine's rejected records on every change of
  // its state, so a voucher refused in the background never reads as all-clear.
  useEffect(() => {
    let alive = true;
    let asked = 0;
    const unsubscribe = syncEngine.subscribe(() => {
      const ticket = ++asked;
      syncEngine
        .listAllOutbox(["conflict"])
        .then((found) => alive && ticket === asked && setHasConflict(found.length > 0))
        .catch(() => undefined);
    });
    return () => {
      alive = false;
      unsubscribe();
    };
  }, []);

  useEffect(() => {
    if (popoverOpen) void loadRecords();
  }, [popoverOpen, pending, held, status, loadRecords]);

  useEscapeLayer(() => setPopoverOpen(false), popoverOpen);

  useEffect(() => {
    if (!popoverOpen) return;
    const onPress = (event: MouseEvent) => {
      if (!rootRef.current?.contains(event.target as Node)) setPopoverOpen(false);
    };
    window.addEventListener("mousedown", onPress, true);
    return () => {
      window.removeEventListener("mousedown", onPress, true);
    };
  }, [popoverOpen]);

  const afterward = (work: () => Promise<unknown>) => async () => {
    try {
      await work();
    } catch {
      // A store failure changes nothing on screen.
    }
    await loadRecords();
  };

  const text = syncStatusText(status, pending);
  const waiting = pending + held;
  const groups = groupOutbox(records, {
    origin: syncEngine.origin(),
    userId: syncEngine.userNow()?.id ?? null,
    companyId: syncEngine.companyIdNow(),
    companies: syncEngine.companyNames(),
  });
  const dot = SYNC_STATUS_DOT[status];
  const StatusIcon = status === "offline" ? WifiOff : status === "syncing" ? RefreshCw : Wifi;

  return (
    <div ref={rootRef} className="relative">
      <button
        type="button"
        aria-label={`Sync status: ${text}`}
        aria-expanded={popoverOpen}
        onClick={() => setPopoverOpen((open) => !open)}
        className="flex h-8 items-center gap-2 rounded-md border bg-background px-2.5 text-xs text-muted-foreground hover:bg-accent"
      >
        <span className={cn("h-2 w-2 rounded-full", dot)} />
        <StatusIcon className={cn("h-3.5 w-3.5", status === "syncing" && "animate-spin")} />
        <span className="hidden sm:inline">{text}</span>
        {waiting > 0 && (
          <span className="tnum flex h-4 min-w-4 items-center justify-center rounded-full bg-primary px-1 text-[10px] font-semibold text-primary-foreground">
            {waiting}
          </span>
        )}
        {hasConflict && <TriangleAlert aria-label="Rejected vouchers" className="h-3.5 w-3.5 text-destructive" />}
      </button>

      {popoverOpen && (
        <div
          role="dialog"
          aria-label="Sync status"
          className="absolute right-0 top-full z-50 mt-1 w-[320px] rounded-md border bg-popover text-popover-foreground shadow-popover"
        >
          <div className="flex items-center gap-2 border-b px-3 py-2">
            <span className={cn("h-2 w-2 rounded-full", dot)} />
            <span className="flex-1 text-sm font-medium">{online ? "Connected" : "Working offline"}</span>
            <button
              type="button"
              disabled={!online}
              onClick={afterward(() => syncEngine.syncNow())}
              className="flex h-7 items-center gap-1.5 rounded border px-2 text-xs hover:bg-accent disabled:pointer-events-none disabled:opacity-50"
            >
              <RefreshCw className={cn("h-3 w-3", status === "syncing" && "animate-spin")} />
              Sync now
            </button>
          </div>
          <div className="max-h-[288px] overflow-y-auto">
            {records.length === 0 ? (
              <p className="px-3 py-6 text-center text-sm text-muted-foreground">
                {online ? "All vouchers are synced." : "No queued vouchers. New entries will sync when you reconnect."}
              </p>
            ) : (
              groups.map((group) => (
                <section key={group.key} aria-label={group.title ?? undefined}>
                  {group.title && (
                    <h3 className="truncate border-b bg-muted/50 px-3 py-1 text-[11px] font-semibold text-muted-foreground">
                      {group.title}
                    </h3>
                  )}
                  <ul>
                    {group.records.map((record) => (
                      <OutboxRow key={record.clientId} record={record} kind={group.kind} act={afterward} />
                    ))}
                  </ul>
                </section>
              ))
            )}
          </div>
          {!online && (
            <div className="flex items-center gap-2 border-t px-3 py-2 text-xs text-muted-foreground">
              <CloudOff className="h-3.5 w-3.5 shrink-0" />
              <span className="flex-1">Vouchers save locally and sync automatically on reconnect.</span>
              <Kbd>Esc</Kbd>
            </div>
          )}
        </div>
      )}
    </div>
  );
}

function OutboxRow({
  record,
  kind,
  act,
}: {
  record: OutboxRecord;
  kind: OutboxGroupKind;
  act: (work: () => Promise<unknown>) => () => Promise<void>;
}) {
  // Records of another server wait for it, and another user's for that user: neither is
  // sent, retried or discarded from here (who saved a record for another server is known
  // only there). A company this server no longer offers can only be discarded.
  const sendable = kind === "company" || kind === "otherCompany";
  const own = sendable || kind === "notOffered";
  // Not refused: the server may hold it, and entering it again could make it twice.
  const mayBeSaved = record.status === "conflict" && record.lastError === UNREADABLE_ANSWER_ERROR;
  const line =
    record.status === "conflict"
      ? mayBeSaved
        ? unknownOutcomeText()
        : record.lastError || "Rejected by server"
      : kind === "otherServer"
        ? WAITING_FOR_SERVER
        : kind === "otherUser"
          ? WAITING_FOR_USER
          : kind === "notOffered"
            ? NOT_OFFERED_LINE
            : record.status === "syncing"
              ? "Syncing…"
              : "Waiting to sync";
  return (
    <li className="flex items-center gap-2 border-b px-3 py-2 last:border-b-0">
      <span
        className={cn(
          "h-2 w-2 shrink-0 rounded-full",
          record.status === "conflict" ? "bg-destructive" : record.status === "syncing" ? "bg-primary" : "bg-muted-foreground",
        )}
      />
      <div className="min-w-0 flex-1">
        <div className="truncate text-sm font-medium">{record.label || "Voucher"}</div>
        {/* The server's reason in full: wrapped, and on hover as well. */}
        <div
          className="whitespace-normal break-words text-xs text-muted-foreground"
          title={record.status === "conflict" ? record.lastError || undefined : undefined}
        >
          {line}
        </div>
      </div>
      {record.status === "conflict" && sendable && (
        <button
          type="button"
          aria-label="Retry"
          title="Retry"
          onClick={act(() => syncEngine.retry(record.clientId))}
          className="rounded p-1 text-muted-foreground hover:bg-accent hover:text-foreground"
        >
          <RefreshCw className="h-3.5 w-3.5" />
        </button>
      )}
      {((record.status === "conflict" && own) || kind === "notOffered") && (
        <button
          type="button"
          aria-label="Discard"
          title="Discard"
          onClick={act(async () => {
            if (await askUser(mayBeSaved ? DISCARD_UNKNOWN_QUESTION : DISCARD_QUESTION)) await syncEngine.discard(record.clientId);
          })}
          className="rounded p-1 text-muted-foreground hover:bg-accent hover:text-destructive"
        >
          <Trash2 className="h-3.5 w-3.5" />
        </button>
      )}
    </li>
  );
}
