import { useEffect, useRef } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { useAuth } from "@/api/AuthProvider";

/**
 * Drops every cached server answer when a signed-in session ends (sign-out,
 * expiry, or a change of server), so the next user never sees the previous
 * firm's data.
 */
export function SessionCacheReset() {
  const { status } = useAuth();
  const queryClient = useQueryClient();
  const previous = useRef(status);
  useEffect(() => {
    if (previous.current === "signed-in" && status === "signed-out") queryClient.clear();
    previous.current = status;
  }, [status, queryClient]);
  return null;
}
