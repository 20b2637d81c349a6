import type { ReactNode } from "react";
import { useLocation, useNavigate } from "react-router-dom";
import { FailureBoundary } from "@/ui/FailureBoundary";

/** Around each screen inside the shell: a failing screen shows its failure, the shell stays usable. */
export function ScreenBoundary({ children }: { children: ReactNode }) {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  return (
    <FailureBoundary what="This screen" onBack={() => navigate("/app")} resetKey={pathname}>
      {children}
    </FailureBoundary>
  );
}
