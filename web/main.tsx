import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { QueryClientProvider } from "@tanstack/react-query";
import "@fontsource-variable/inter";
import "@fontsource-variable/jetbrains-mono";
import "./ui/styles.css";
// The entry and the login screen import the files they use, not the folders' indexes: an index
// would pull every module of the kit and the server operations into the script loaded before
// sign-in. The rest arrives with the first signed-in screen.
import { localSettings } from "@/api/settings";
import { ToastProvider } from "@/ui/toast";
import { App } from "@/app/App";
import { queryClient } from "@/app/queryClient";

// The theme class goes on before anything is drawn (the start page's inline
// script has already done the same for the very first frame).
document.documentElement.classList.toggle("dark", localSettings.getTheme() === "dark");

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <QueryClientProvider client={queryClient}>
      <ToastProvider>
        <App />
      </ToastProvider>
    </QueryClientProvider>
  </StrictMode>,
);
