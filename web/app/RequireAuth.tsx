import type { ReactNode } from "react";
import { Navigate } from "react-router-dom";
import { useAuth } from "@/api/AuthProvider";

/** Guard of the signed-in routes: waits for the restore, sends signed-out users to the login screen. */
export function RequireAuth({ children }: { children: ReactNode }) {
  const { status } = useAuth();
  if (status === "loading") {
    return (
      <div className="flex h-full items-center justify-center text-sm text-muted-foreground">
        Opening your books…
      </div>
    );
  }
  if (status === "signed-out") return <Navigate to="/login" replace />;
  return <>{children}</>;
}
