import type { LucideIcon } from "lucide-react";
import {
  ArrowLeftRight, BadgePercent, BookOpen, Boxes, Building2, Calendar, Coins, Download, FileSpreadsheet,
  FileText, FolderTree, LayoutGrid, Landmark, Layers, Network, Package, ReceiptIndianRupee, Ruler, Scale,
  ScrollText, Tag, TrendingUp, Users, Wallet, Warehouse, Clock,
} from "lucide-react";

export interface NavItem {
  to: string;
  label: string;
  icon: LucideIcon;
  /** Current only on exactly its own path. */
  end?: boolean;
}

export interface NavSection {
  label?: string;
  items: NavItem[];
}

export const NAV_SECTIONS: NavSection[] = [
  { items: [{ to: "/app", label: "Gateway", icon: LayoutGrid, end: true }] },
  {
    label: "Vouchers",
    items: [
      { to: "/app/vouchers", label: "Voucher Entry", icon: FileText, end: true },
      { to: "/app/invoices", label: "GST Invoice", icon: ReceiptIndianRupee, end: true },
      { to: "/app/invoices/register", label: "Invoice Register", icon: FileSpreadsheet },
      { to: "/app/reports/day-book", label: "Day Book", icon: Calendar },
    ],
  },
  {
    label: "Masters",
    items: [
      { to: "/app/ledgers", label: "Ledgers", icon: BookOpen },
      { to: "/app/masters/groups", label: "Account Groups", icon: FolderTree },
      { to: "/app/masters/stock-items", label: "Stock Items", icon: Package },
      { to: "/app/masters/stock-groups", label: "Stock Groups", icon: Layers },
      { to: "/app/masters/stock-categories", label: "Stock Categories", icon: Tag },
      { to: "/app/masters/units", label: "Units", icon: Ruler },
      { to: "/app/masters/godowns", label: "Godowns", icon: Warehouse },
      { to: "/app/masters/batches", label: "Batches", icon: Boxes },
      { to: "/app/masters/cost-centres", label: "Cost Centres", icon: Network },
      { to: "/app/masters/cost-categories", label: "Cost Categories", icon: Layers },
      { to: "/app/masters/currencies", label: "Currencies", icon: Coins },
      { to: "/app/masters/budgets", label: "Budgets", icon: Wallet },
      { to: "/app/masters/tds-sections", label: "TDS / TCS", icon: BadgePercent },
    ],
  },
  {
    label: "Reports",
    items: [
      { to: "/app/reports/trial-balance", label: "Trial Balance", icon: Scale },
      { to: "/app/reports/profit-loss", label: "Profit & Loss", icon: TrendingUp },
      { to: "/app/reports/balance-sheet", label: "Balance Sheet", icon: Landmark },
      { to: "/app/reports/ledger-statement", label: "Ledger Statement", icon: ScrollText },
      { to: "/app/reports/gstr-1", label: "GSTR-1", icon: FileSpreadsheet },
      { to: "/app/reports/gstr-3b", label: "GSTR-3B", icon: FileSpreadsheet },
      { to: "/app/reports/outstanding", label: "Outstanding", icon: Clock },
      { to: "/app/reports/stock-summary", label: "Stock Summary", icon: Boxes },
      { to: "/app/reports/stock-item", label: "Stock Movement", icon: ArrowLeftRight },
      { to: "/app/reports/cost-centre", label: "Cost Centre", icon: Network },
      { to: "/app/reports/tds-summary", label: "TDS Summary", icon: BadgePercent },
      { to: "/app/reports/forex-gain-loss", label: "Forex Gain / Loss", icon: Coins },
      { to: "/app/reports/budget-vs-actual", label: "Budget vs Actual", icon: Wallet },
    ],
  },
  { label: "Tools", items: [{ to: "/app/import", label: "Tally Import", icon: Download }] },
];

/** The sections of the sidebar for a user with the given permission check. */
export function navSectionsFor(can: (permission: string) => boolean): NavSection[] {
  const settings: NavItem[] = [];
  if (can("settings:manage") || can("export:run")) {
    settings.push({ to: "/app/settings/company", label: "Company", icon: Building2 });
  }
  if (can("users:manage")) settings.push({ to: "/app/settings/team", label: "Team", icon: Users });
  return settings.length > 0 ? [...NAV_SECTIONS, { label: "Settings", items: settings }] : NAV_SECTIONS;
}

export const FIRST_RUN_HINT_KEY = "qv.firstRunHintShown";
