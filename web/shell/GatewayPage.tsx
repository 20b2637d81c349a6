import { useNavigate } from "react-router-dom";
import { useQuery } from "@tanstack/react-query";
import {
  BookOpen, Calendar, FolderTree, Hourglass, Landmark, Scale, TrendingUp, Wallet, type LucideIcon,
} from "lucide-react";
import { reportsApi, trialBalanceKeys, useAuth } from "@/api";
import { FunctionKeyBar, Kbd, LoadError, StatCard, cn, useKeyRegistration, type FunctionKeyItem, useScreenFocus } from "@/ui";
import { useFinancialYears } from "./AppShell";
import { currentFinancialYear } from "./financialYear";
import { groupClosingBalance, type BalanceNode } from "./gatewayBalances";

export interface GatewayMenuRow {
  hotkey: string;
  label: string;
  icon?: LucideIcon;
  onOpen?: () => void;
  disabled?: boolean;
}

export const GATEWAY_CARDS: { label: string; group: string; icon: LucideIcon }[] = [
  { label: "Cash", group: "Cash-in-Hand", icon: Wallet },
  { label: "Bank", group: "Bank Accounts", icon: Landmark },
  { label: "Receivable", group: "Sundry Debtors", icon: Hourglass },
  { label: "Payable", group: "Sundry Creditors", icon: Hourglass },
];

const LETTER_ROUTES: Record<string, string> = {
  v: "/app/vouchers",
  l: "/app/ledgers",
  t: "/app/reports/trial-balance",
};

/** The route a plain letter opens on the Gateway, or null. */
export function gatewayLetterRoute(event: Pick<KeyboardEvent, "key" | "ctrlKey" | "altKey" | "metaKey" | "target">): string | null {
  const target = event.target as Element | null;
  const tag = target && "tagName" in target ? target.tagName : "";
  if (tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT") return null;
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  return LETTER_ROUTES[event.key.toLowerCase()] ?? null;
}

export function GatewayMenu({ title, rows }: { title: string; rows: GatewayMenuRow[] }) {
  return (
    <section className="rounded-lg border bg-card p-3">
      <h2 className="mb-2 px-1 text-sm font-semibold">{title}</h2>
      <div className="flex flex-col">
        {rows.map((row) => (
          <button
            key={row.label}
            type="button"
            disabled={row.disabled}
            title={row.disabled ? `${row.label} — coming soon` : undefined}
            onClick={row.disabled ? undefined : row.onOpen}
            className={cn(
              "flex h-8 items-center gap-2.5 rounded px-1 text-left text-sm hover:bg-accent " +
                "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
              row.disabled && "cursor-default opacity-40 hover:bg-transparent",
            )}
          >
            <Kbd className="w-8 justify-center text-center">{row.hotkey}</Kbd>
            {row.icon && <row.icon className="h-4 w-4 text-muted-foreground" />}
            <span>{row.label}</span>
          </button>
        ))}
      </div>
    </section>
  );
}

export function GatewayPage() {
  // The Gateway takes its letter and function keys on the page itself; Tab starts at its first menu row.
  useScreenFocus();
  const navigate = useNavigate();
  const { companyId, companies } = useAuth();
  const years = useFinancialYears(companyId);
  const fy = currentFinancialYear(years.data);
  const companyName = companies.find((c) => c.id === companyId)?.name;

  const trialBalance = useQuery({
    queryKey: trialBalanceKeys.gateway(companyId),
    queryFn: () => reportsApi.trialBalance<{ rows?: BalanceNode[] }>(),
    enabled: Boolean(companyId),
    staleTime: 60000,
  });
  const rows = companyId ? trialBalance.data?.rows : undefined;

  // Plain letters open their screens, unless a modal overlay (the palette, a shell dialog) is open.
  useKeyRegistration((event) => {
    const to = gatewayLetterRoute(event);
    if (!to) return false;
    event.preventDefault();
    navigate(to);
    return true;
  });

  const open = (to: string) => () => navigate(to);
  const voucher = (type: string) => open(`/app/vouchers?type=${type}`);

  const transactions: GatewayMenuRow[] = [
    { hotkey: "V", label: "Vouchers", onOpen: open("/app/vouchers") },
    { hotkey: "F5", label: "Payment", onOpen: voucher("payment") },
    { hotkey: "F6", label: "Receipt", onOpen: voucher("receipt") },
    { hotkey: "F8", label: "Sales", onOpen: voucher("sales") },
    { hotkey: "F9", label: "Purchase", onOpen: voucher("purchase") },
  ];
  const masters: GatewayMenuRow[] = [
    { hotkey: "L", label: "Ledgers", icon: BookOpen, onOpen: open("/app/ledgers") },
    { hotkey: "G", label: "Groups", icon: FolderTree, disabled: true },
  ];
  const reports: GatewayMenuRow[] = [
    { hotkey: "T", label: "Trial Balance", icon: Scale, onOpen: open("/app/reports/trial-balance") },
    { hotkey: "D", label: "Day Book", icon: Calendar, disabled: true },
    { hotkey: "P", label: "Profit & Loss", icon: TrendingUp, disabled: true },
    { hotkey: "B", label: "Balance Sheet", icon: Landmark, disabled: true },
    { hotkey: "O", label: "Outstanding", icon: Hourglass, disabled: true },
  ];

  const keys: FunctionKeyItem[] = [
    { key: "F4", label: "Contra", onTrigger: voucher("contra") },
    { key: "F5", label: "Payment", onTrigger: voucher("payment") },
    { key: "F6", label: "Receipt", onTrigger: voucher("receipt") },
    { key: "F7", label: "Journal", onTrigger: voucher("journal") },
    { key: "F8", label: "Sales", onTrigger: voucher("sales") },
    { key: "F9", label: "Purchase", onTrigger: voucher("purchase") },
  ];
  const rightKeys: FunctionKeyItem[] = [
    { key: "F11", label: "Features", disabled: true },
    { key: "F12", label: "Configure", disabled: true },
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-baseline justify-between">
        <h1 className="text-lg font-semibold">Gateway of Quorvantix</h1>
        {companyName && (
          <span className="text-xs uppercase tracking-wide text-muted-foreground">
            {companyName}
            {fy ? ` · FY ${fy.label}` : ""}
          </span>
        )}
      </div>
      <div className="grid grid-cols-2 gap-3 xl:grid-cols-4">
        {GATEWAY_CARDS.map((card) => (
          <StatCard
            key={card.label}
            label={card.label}
            icon={card.icon}
            value={groupClosingBalance(rows, card.group)}
            loading={Boolean(companyId) && trialBalance.isLoading}
          />
        ))}
      </div>
      {companyId && trialBalance.isError ? (
        <LoadError error={trialBalance.error} what="the balances" onRetry={() => void trialBalance.refetch()} />
      ) : null}
      <div className="grid grid-cols-1 gap-3 lg:grid-cols-2">
        <div className="flex flex-col gap-3">
          <GatewayMenu title="Transactions" rows={transactions} />
          <GatewayMenu title="Masters" rows={masters} />
        </div>
        <GatewayMenu title="Reports" rows={reports} />
      </div>
      <FunctionKeyBar keys={keys} rightKeys={rightKeys} />
    </div>
  );
}
