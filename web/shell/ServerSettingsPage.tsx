import { useEffect, useRef, useState, type FormEvent } from "react";
import { useLocation, useNavigate } from "react-router-dom";
import { Check, Server } from "lucide-react";
import { DEFAULT_API_URL, SESSION_EXPIRED_EVENT, localSettings } from "@/api";
import { Button, FieldLabel, Input, Kbd, askUser, cn, useHotkeys, useToast, type HotkeyBinding } from "@/ui";
import { syncEngine } from "@/offline";
import { serverChangeQuestion } from "./syncStatusText";
import { ADDRESS_ERROR, UNREACHABLE_ERROR, addressOrigin, isFullAddress, normaliseAddress, serverAnswers } from "./serverAddress";

/**
 * Vouchers saved for the server being left stay on this computer and go only
 * there; the user is told how many before the address changes. True to go on.
 */
async function keepWaitingVouchers(origin: string): Promise<boolean> {
  let count = 0;
  try {
    count = await syncEngine.countUnsent(origin);
  } catch {
    // Without a count the change goes on: the records keep their server either way.
  }
  return count === 0 || askUser(serverChangeQuestion(count, origin));
}

export function ServerSettingsPage() {
  const navigate = useNavigate();
  const showToast = useToast();
  const [address, setAddress] = useState(() => localSettings.getApiUrl());
  const [error, setError] = useState<string | null>(null);
  const [checking, setChecking] = useState(false);
  const fieldRef = useRef<HTMLInputElement>(null);

  // A check still running when the user leaves (Cancel, Escape) stores nothing.
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  useEffect(() => fieldRef.current?.focus(), []);

  // Cancel goes back where the user came from; opened first (no history inside the
  // application), it goes to the login screen rather than out of the application.
  const location = useLocation();
  const firstEntry = location.key === "default";
  const cancel = () => {
    if (firstEntry) navigate("/login", { replace: true });
    else navigate(-1);
  };
  const keys: HotkeyBinding[] = [{ combo: "escape", handler: cancel, allowInInputs: true }];
  useHotkeys(keys);

  const save = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    const candidate = normaliseAddress(address);
    if (!isFullAddress(candidate)) {
      setError(ADDRESS_ERROR);
      return;
    }
    setChecking(true);
    const answered = await serverAnswers(candidate);
    if (!shown.current) return;
    if (!answered) {
      setError(UNREACHABLE_ERROR);
      setChecking(false);
      return;
    }
    const leftOrigin = addressOrigin(localSettings.getApiUrl());
    const movedServer = addressOrigin(candidate) !== leftOrigin;
    if (movedServer && !(await keepWaitingVouchers(leftOrigin))) {
      if (shown.current) setChecking(false);
      return;
    }
    if (!shown.current) return;
    localSettings.setApiUrl(candidate);
    if (movedServer) {
      // Tokens issued by one server are never sent to another: drop them and
      // end the session, which also drops the cached answers of the old server.
      localSettings.clearTokens();
      window.dispatchEvent(new CustomEvent(SESSION_EXPIRED_EVENT));
    }
    setChecking(false);
    showToast("success", "Server saved");
    navigate("/app", { replace: true });
  };

  const defaultHost = DEFAULT_API_URL.replace(/^https:\/\//, "");

  return (
    <div className="flex h-full items-center justify-center overflow-y-auto bg-background p-6">
      <div className="w-full max-w-[496px]">
        <div className="mb-6 flex flex-col items-center text-center">
          <div className="mb-3 flex h-10 w-10 items-center justify-center rounded-lg bg-primary text-primary-foreground">
            <Server className="h-5 w-5" />
          </div>
          <h1 className="text-lg font-semibold">Server settings</h1>
          <p className="mt-1 text-sm text-muted-foreground">
            Quorvantix connects to {defaultHost} out of the box. Change this only if you run your own server.
          </p>
        </div>
        <form onSubmit={save} className="rounded-lg border bg-card p-5 shadow-sm">
          <FieldLabel htmlFor="server-url" required>
            API server URL
          </FieldLabel>
          <Input
            id="server-url"
            ref={fieldRef}
            value={address}
            onChange={(event) => setAddress(event.target.value)}
            placeholder={DEFAULT_API_URL}
            aria-invalid={error ? true : undefined}
            className={cn(error && "border-destructive")}
          />
          {error ? (
            <p role="alert" className="mt-2 text-xs text-destructive">
              {error}
            </p>
          ) : (
            <p className="mt-2 text-xs text-muted-foreground">Requests go to /v1 on this host.</p>
          )}
          {/* Wraps rather than pushing a button out of the card (a larger system font, a longer label). */}
          <div className="mt-5 flex flex-wrap items-center justify-end gap-2">
            <Button variant="ghost" size="sm" onClick={() => setAddress(DEFAULT_API_URL)}>
              Reset to default
            </Button>
            <div className="flex-1" />
            <Button variant="secondary" onClick={cancel}>
              Cancel <Kbd className="opacity-70">Esc</Kbd>
            </Button>
            <Button type="submit" disabled={checking}>
              <Check className="h-4 w-4" />
              {checking ? "Checking…" : "Save and continue"}
            </Button>
          </div>
        </form>
      </div>
    </div>
  );
}
