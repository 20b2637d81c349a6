import { Suspense, useCallback, useEffect, useMemo, useState } from "react";
import { NavLink, Outlet, useLocation, useNavigate } from "react-router-dom";
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Building2, LogOut, Moon, Search, Settings, Sun } from "lucide-react";
import { companiesApi, financialYearKeys, useAuth, usePermissions } from "@/api";
import { syncEngine } from "@/offline";
import { Kbd, ScreenFrame, askUser, cn, confirmLeave, emitShellCommand, hasUnsavedWork, onShellCommand, useKeyRegistration, useTheme, useToast } from "@/ui";
import { CommandPalette, type PaletteLedger, type PaletteMode } from "./CommandPalette";
import { CompanyFeaturesDialog } from "./CompanyFeaturesDialog";
import { ConfigurationDialog } from "./ConfigurationDialog";
import { FINANCIAL_YEARS_STALE_MS, currentFinancialYear } from "./financialYear";
import { FIRST_RUN_HINT_KEY, navSectionsFor, type NavItem } from "./navSections";
import { OtherVoucherPicker } from "./OtherVoucherPicker";
import { buildPaletteActions, ledgerTarget } from "./paletteActions";
import { shellKeyAction } from "./shellKeys";
import { SyncStatusMenu } from "./SyncStatusMenu";
import { signOutQuestion } from "./syncStatusText";

type ShellDialogName = "features" | "configure" | "other";

export const FIRST_RUN_HINT =
  "Press F5 to make a payment — Quorvantix keeps your books from the keyboard, online or off.";

/** The selected company's financial years, shared with the Gateway. */
export function useFinancialYears(companyId: string | null) {
  return useQuery({
    queryKey: financialYearKeys.list(companyId),
    queryFn: async () => (await companiesApi.financialYears(companyId!)).data,
    enabled: Boolean(companyId),
    staleTime: FINANCIAL_YEARS_STALE_MS,
  });
}

export function AppShell() {
  const navigate = useNavigate();
  const location = useLocation();
  const queryClient = useQueryClient();
  const showToast = useToast();
  const { user, tenant, companies, companyId, setCompanyId, signOut } = useAuth();
  const { can } = usePermissions();
  const { theme, toggleTheme } = useTheme();
  const [collapsed, setCollapsed] = useState(false);
  const [paletteMode, setPaletteMode] = useState<PaletteMode | null>(null);
  const [dialog, setDialog] = useState<ShellDialogName | null>(null);

  const years = useFinancialYears(companyId);
  const fy = currentFinancialYear(years.data);
  const companyName = companies.find((c) => c.id === companyId)?.name;

  const toggleSidebar = useCallback(() => setCollapsed((c) => !c), []);
  const closePalette = useCallback(() => setPaletteMode(null), []);
  const closeDialog = useCallback(() => setDialog(null), []);

  // The sync engine works for the selected company and sends only the signed-in
  // user's vouchers. A start that fails (the local store refusing) needs no
  // message of its own here: the engine's state stays as the failure left it,
  // and its timers try again.
  const userId = user?.id;
  const userEmail = user?.email ?? null;
  useEffect(() => {
    if (!companyId) return;
    const outboxUser = userId ? { id: userId, email: userEmail } : undefined;
    syncEngine.start(companyId, companies, outboxUser).catch(() => {});
  }, [companyId, companies, userId, userEmail]);

  // First-run hint, once per browser storage.
  useEffect(() => {
    if (localStorage.getItem(FIRST_RUN_HINT_KEY) !== null) return;
    localStorage.setItem(FIRST_RUN_HINT_KEY, "1");
    showToast("info", FIRST_RUN_HINT);
  }, [showToast]);

  useEffect(
    () =>
      onShellCommand((command) => {
        if (command === "palette") setPaletteMode("command");
        else if (command === "goto") setPaletteMode("goto");
        else if (command === "features") setDialog("features");
        else if (command === "configure") setDialog("configure");
        else if (command === "other-vouchers") setDialog("other");
      }),
    [],
  );

  // Everything that leaves the screen asks first when the screen holds entered work.
  const go = useCallback(
    (to: string) => {
      void confirmLeave().then((ok) => {
        if (ok) navigate(to);
      });
    },
    [navigate],
  );
  const chooseCompany = useCallback(
    (id: string) => {
      void confirmLeave().then((ok) => {
        if (ok) setCompanyId(id);
      });
    },
    [setCompanyId],
  );

  // The shell's keys, heard only while no modal overlay is open.
  useKeyRegistration((event) => {
    const action = shellKeyAction(event);
    if (!action) return false;
    event.preventDefault();
    switch (action.kind) {
      case "toggle-sidebar":
        toggleSidebar();
        break;
      case "palette":
        setPaletteMode(action.mode);
        break;
      case "print":
        window.print();
        break;
      case "export":
        emitShellCommand("export");
        break;
      case "open":
        go(action.to);
        break;
    }
    return true;
  });

  const actions = useMemo(
    () =>
      buildPaletteActions({
        open: go,
        theme,
        toggleTheme,
        toggleSidebar,
        print: () => window.print(),
        exportReport: () => emitShellCommand("export"),
        openFeatures: () => setDialog("features"),
        openConfiguration: () => setDialog("configure"),
        can,
      }),
    [go, theme, toggleTheme, toggleSidebar, can],
  );

  const sections = useMemo(() => navSectionsFor(can), [can]);

  const doSignOut = async () => {
    // The user's vouchers that have not gone out stay here and go only under
    // their own session: whoever signs in next does not send them.
    let waiting = 0;
    try {
      waiting = await syncEngine.waitingToSend();
    } catch {
      // Without a count the sign-out goes on: the records stay theirs either way.
    }
    if (waiting > 0 && !(await askUser(signOutQuestion(waiting)))) return;
    // The engine stops with the session; its records stay in the outbox and go
    // out after the user's next sign-in starts it again.
    syncEngine.stop();
    await signOut();
    queryClient.clear();
    navigate("/login", { replace: true });
  };

  return (
    <div className="flex h-full flex-col">
      <header className="flex h-12 shrink-0 items-center gap-3 border-b bg-card px-4">
        <span className="text-sm font-semibold">Quorvantix</span>
        <label className="flex items-center gap-1.5 text-sm">
          <Building2 className="h-4 w-4 text-muted-foreground" />
          <select
            aria-label="Company"
            value={companyId ?? ""}
            onChange={(event) => chooseCompany(event.target.value)}
            className="h-8 rounded-md border bg-card px-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          >
            {companyId === null && <option value="" />}
            {companies.map((c) => (
              <option key={c.id} value={c.id}>
                {c.name}
              </option>
            ))}
          </select>
        </label>
        {fy && <span className="text-xs text-muted-foreground">FY {fy.label}</span>}
        <div className="flex-1" />
        <SyncStatusMenu />
        <button
          type="button"
          onClick={() => setPaletteMode("command")}
          className="flex h-8 w-56 items-center gap-2 rounded-md border bg-background px-2.5 text-sm text-muted-foreground hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
        >
          <Search className="h-4 w-4" />
          <span className="flex-1 text-left">Search…</span>
          <Kbd>Ctrl+K</Kbd>
        </button>
        <span className="hidden text-xs text-muted-foreground md:inline">
          {user?.name}
          {tenant?.name ? ` · ${tenant.name}` : ""}
        </span>
        <button
          type="button"
          aria-label="Toggle theme"
          title="Toggle theme"
          onClick={toggleTheme}
          className="rounded-md p-1.5 text-muted-foreground hover:bg-accent hover:text-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
        >
          {theme === "dark" ? <Sun className="h-4 w-4" /> : <Moon className="h-4 w-4" />}
        </button>
        <button
          type="button"
          aria-label="Sign out"
          title="Sign out"
          onClick={() => void doSignOut()}
          className="rounded-md p-1.5 text-muted-foreground hover:bg-accent hover:text-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
        >
          <LogOut className="h-4 w-4" />
        </button>
      </header>

      <div className="flex min-h-0 flex-1 pb-10">
        <nav
          aria-label="Sidebar"
          data-collapsed={collapsed}
          className={cn(
            "flex shrink-0 flex-col bg-sidebar text-sidebar-foreground transition-[width]",
            collapsed ? "w-14" : "w-56",
          )}
        >
          <div className="flex-1 overflow-y-auto py-2">
            {sections.map((section, index) => (
              <div key={section.label ?? index} className="mb-2">
                {section.label &&
                  (collapsed ? (
                    <div className="mx-3 my-2 h-px bg-white/10" />
                  ) : (
                    <div className="px-4 pb-1 pt-2 text-[11px] font-medium uppercase tracking-wide opacity-60">{section.label}</div>
                  ))}
                {section.items.map((item) => (
                  <SidebarLink key={item.to} item={item} collapsed={collapsed} />
                ))}
              </div>
            ))}
          </div>
          <div className="border-t border-white/10 py-2">
            <SidebarLink item={{ to: "/app/settings", label: "Settings", icon: Settings }} collapsed={collapsed} shortcut="Ctrl+B" />
          </div>
        </nav>
        <ScreenFrame path={location.pathname} className="min-w-0 flex-1 overflow-y-auto px-6 py-4">
          <Suspense fallback={null}>
            <Outlet />
          </Suspense>
        </ScreenFrame>
      </div>

      <CommandPalette
        open={paletteMode !== null}
        mode={paletteMode ?? "command"}
        actions={actions}
        onClose={closePalette}
        onOpenLedger={(ledger: PaletteLedger) => go(ledgerTarget(ledger))}
      />
      {dialog === "features" && <CompanyFeaturesDialog companyName={companyName} fyLabel={fy?.label} onClose={closeDialog} />}
      {dialog === "configure" && (
        <ConfigurationDialog
          theme={theme}
          onToggleTheme={toggleTheme}
          onToggleSidebar={toggleSidebar}
          onOpenSettings={() => go("/app/settings")}
          onClose={closeDialog}
        />
      )}
      {dialog === "other" && (
        <OtherVoucherPicker onPick={(type) => go(`/app/vouchers?type=${type}`)} onClose={closeDialog} />
      )}
    </div>
  );
}

function SidebarLink({ item, collapsed, shortcut }: { item: NavItem; collapsed: boolean; shortcut?: string }) {
  const Icon = item.icon;
  const navigate = useNavigate();
  return (
    <NavLink
      to={item.to}
      onClick={(event) => {
        if (!hasUnsavedWork()) return;
        event.preventDefault();
        void confirmLeave().then((ok) => {
          if (ok) navigate(item.to);
        });
      }}
      end={item.end}
      title={item.label}
      className={({ isActive }) =>
        cn(
          "relative mx-2 flex h-8 items-center gap-2.5 rounded px-2 text-sm hover:bg-white/5 " +
            "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
          collapsed && "justify-center",
          isActive && "bg-white/10 text-white before:absolute before:inset-y-1 before:left-0 before:w-0.5 before:bg-sidebar-active",
        )
      }
    >
      <Icon className="h-4 w-4 shrink-0" />
      {!collapsed && <span className="min-w-0 flex-1 truncate">{item.label}</span>}
      {!collapsed && shortcut && <Kbd className="border-white/10 bg-white/5 text-sidebar-foreground">{shortcut}</Kbd>}
    </NavLink>
  );
}
