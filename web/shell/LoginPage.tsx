import { useState, type FormEvent, type KeyboardEvent } from "react";
import { Link, useNavigate } from "react-router-dom";
import { useQueryClient } from "@tanstack/react-query";
import { BookOpen, Server } from "lucide-react";
// Files, not the folders' indexes: this screen loads before sign-in (see main.tsx).
import { useAuth } from "@/api/AuthProvider";
import { authApi } from "@/api/endpoints/auth";
import { ApiError } from "@/api/errors";
import { requiresTenantSelection, type TenantChoice } from "@/api/session";
import { localSettings } from "@/api/settings";
import { Button } from "@/ui/Button";
import { FieldLabel, Input } from "@/ui/form";

/** The text shown for a failed sign-in. */
export function signInErrorText(error: unknown): string {
  if (error instanceof ApiError) return error.code === "INVALID_CREDENTIALS" ? "Wrong email or password." : error.message;
  return "Something went wrong. Try again.";
}

export function LoginPage() {
  const navigate = useNavigate();
  const { hydrate } = useAuth();
  const queryClient = useQueryClient();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [tenants, setTenants] = useState<TenantChoice[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  // The firm chooser opens on the first firm; the arrow keys move between firms.
  const moveBetweenFirms = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
    const firms = [...event.currentTarget.querySelectorAll<HTMLButtonElement>("button[data-firm]")];
    const at = firms.indexOf(document.activeElement as HTMLButtonElement);
    if (at < 0) return;
    event.preventDefault();
    const next = event.key === "ArrowDown" ? Math.min(at + 1, firms.length - 1) : Math.max(at - 1, 0);
    firms[next].focus();
  };

  const signIn = async (tenantId: string | null) => {
    setError(null);
    setBusy(true);
    try {
      const answer = await authApi.login(email, password, tenantId);
      if (requiresTenantSelection(answer)) {
        setTenants(answer.tenants);
        setBusy(false);
        return;
      }
      // A sign-in over a live session starts from an empty cache, so the new
      // user never sees what the previous one had loaded.
      queryClient.clear();
      localSettings.setTokens(answer.accessToken, answer.refreshToken);
      await hydrate();
      navigate("/app", { replace: true });
    } catch (failure) {
      setBusy(false);
      setError(signInErrorText(failure));
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void signIn(null);
  };

  const errorLine = error && (
    <p role="alert" className="text-xs text-destructive">
      {error}
    </p>
  );

  return (
    <div className="flex h-full items-center justify-center overflow-y-auto bg-background p-6">
      <div className="w-full max-w-[384px]">
        <div className="mb-6 flex flex-col items-center text-center">
          <div className="mb-3 flex h-10 w-10 items-center justify-center rounded-lg bg-primary text-primary-foreground">
            <BookOpen className="h-5 w-5" />
          </div>
          <h1 className="text-lg font-semibold">Quorvantix</h1>
          <p className="mt-1 text-sm text-muted-foreground">Sign in to your books</p>
        </div>

        {tenants ? (
          <div className="rounded-lg border bg-card p-5 shadow-sm">
            <h2 className="text-sm font-semibold">Choose a firm</h2>
            <p className="mt-1 text-xs text-muted-foreground">Your account belongs to more than one firm.</p>
            <div className="mt-4 flex flex-col gap-2" onKeyDown={moveBetweenFirms}>
              {tenants.map((firm, index) => (
                <button
                  key={firm.id}
                  type="button"
                  autoFocus={index === 0}
                  data-firm=""
                  disabled={busy}
                  onClick={() => void signIn(firm.id)}
                  className="flex items-center justify-between rounded-md border px-3 py-2 text-left text-sm hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:pointer-events-none disabled:opacity-50"
                >
                  <span className="font-medium">{firm.name}</span>
                  <span className="text-xs text-muted-foreground">{firm.role}</span>
                </button>
              ))}
            </div>
            {errorLine && <div className="mt-3">{errorLine}</div>}
          </div>
        ) : (
          <form onSubmit={submit} className="flex flex-col gap-4 rounded-lg border bg-card p-5 shadow-sm">
            <div>
              <FieldLabel htmlFor="email" required>
                Email
              </FieldLabel>
              <Input
                id="email"
                type="email"
                autoFocus
                autoComplete="username"
                placeholder="you@example.in"
                required
                value={email}
                onChange={(event) => setEmail(event.target.value)}
              />
            </div>
            <div>
              <FieldLabel htmlFor="password" required>
                Password
              </FieldLabel>
              <Input
                id="password"
                type="password"
                autoComplete="current-password"
                required
                value={password}
                onChange={(event) => setPassword(event.target.value)}
              />
            </div>
            {errorLine}
            <Button type="submit" disabled={busy} className="w-full">
              {busy ? "Signing in…" : "Sign in"}
            </Button>
          </form>
        )}

        <div className="mt-4 text-center">
          <Link to="/settings" className="inline-flex items-center gap-1.5 text-xs text-muted-foreground hover:text-foreground">
            <Server className="h-3.5 w-3.5" />
            Server: {localSettings.getApiUrl()}
          </Link>
        </div>
      </div>
    </div>
  );
}
