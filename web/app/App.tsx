import { Suspense } from "react";
import { HashRouter, Navigate, Route, Routes } from "react-router-dom";
import { AuthProvider } from "@/api/AuthProvider";
import { TitleBar } from "@/shell/TitleBar";
import { RequireAuth } from "./RequireAuth";
import { ScreenBoundary } from "./ScreenBoundary";
import { SessionCacheReset } from "./SessionCacheReset";
import { AppShell, GatewayPage, LoginPage, SHELL_ROUTES, ServerSettingsPage } from "./routes";

export function AppRoutes() {
  return (
    <Routes>
      <Route path="/settings" element={<ServerSettingsPage />} />
      <Route path="/login" element={<LoginPage />} />
      <Route
        path="/app"
        element={
          <RequireAuth>
            <AppShell />
          </RequireAuth>
        }
      >
        <Route
          index
          element={
            <ScreenBoundary>
              <GatewayPage />
            </ScreenBoundary>
          }
        />
        {SHELL_ROUTES.map(({ path, screen: Screen }) => (
          <Route
            key={path}
            path={path}
            element={
              <ScreenBoundary>
                <Screen />
              </ScreenBoundary>
            }
          />
        ))}
        <Route path="*" element={<Navigate to="/app" replace />} />
      </Route>
      <Route path="*" element={<Navigate to="/app" replace />} />
    </Routes>
  );
}

export function App() {
  return (
    <AuthProvider>
      <SessionCacheReset />
      <HashRouter>
        <div className="flex h-full flex-col">
          <TitleBar />
          <div className="min-h-0 flex-1">
            <Suspense fallback={null}>
              <AppRoutes />
            </Suspense>
          </div>
        </div>
      </HashRouter>
    </AuthProvider>
  );
}
