import type { LucideIcon } from "lucide-react";
import {
  ArrowDownLeft, ArrowLeftRight, ArrowUpRight, BadgePercent, BookOpen, Boxes, Building2, Calendar, Clock, Coins,
  Download, FileMinus, FilePlus, FileSpreadsheet, FolderTree, Landmark, LayoutGrid, Layers, Moon, Network,
  NotebookPen, Package, Printer, ReceiptIndianRupee, Ruler, Scale, ScrollText, Settings, ShoppingCart, Sun, Tag,
  TrendingUp, Users, Wallet, Warehouse,
} from "lucide-react";

export interface PaletteAction {
  id: string;
  label: string;
  icon?: LucideIcon;
  shortcut?: string;
  keywords?: string;
  run: () => void;
}

export interface PaletteContext {
  open: (to: string) => void;
  theme: "light" | "dark";
  toggleTheme: () => void;
  toggleSidebar: () => void;
  print: () => void;
  exportReport: () => void;
  openFeatures: () => void;
  openConfiguration: () => void;
  can: (permission: string) => boolean;
}

type Row = [id: string, label: string, to: string, icon?: LucideIcon, shortcut?: string, keywords?: string];

const SCREEN_ROWS: Row[] = [
  ["gateway", "Gateway", "/app", LayoutGrid],
  ["v-payment", "Payment voucher", "/app/vouchers?type=payment", ArrowUpRight, "F5", "voucher"],
  ["v-receipt", "Receipt voucher", "/app/vouchers?type=receipt", ArrowDownLeft, "F6", "voucher"],
  ["v-contra", "Contra voucher", "/app/vouchers?type=contra", ArrowLeftRight, "F4", "voucher"],
  ["v-journal", "Journal voucher", "/app/vouchers?type=journal", NotebookPen, "F7", "voucher"],
  ["v-sales", "Sales voucher", "/app/vouchers?type=sales", ReceiptIndianRupee, "F8", "voucher invoice"],
  ["v-purchase", "Purchase voucher", "/app/vouchers?type=purchase", ShoppingCart, "F9", "voucher"],
  ["v-debit-note", "Debit note", "/app/vouchers?type=debit_note", FilePlus, "Alt+F5", "voucher other"],
  ["v-credit-note", "Credit note", "/app/vouchers?type=credit_note", FileMinus, "Alt+F6", "voucher other"],
  ["invoice", "GST Invoice", "/app/invoices", ReceiptIndianRupee, undefined, "voucher gst sales invoice"],
  ["invoice-register", "Invoice Register", "/app/invoices/register", FileSpreadsheet, undefined, "gst sales purchase register list invoices"],
  ["day-book", "Day Book", "/app/reports/day-book", Calendar, undefined, "report register"],
  ["ledgers", "Ledgers", "/app/ledgers", BookOpen, undefined, "master"],
  ["groups", "Account groups", "/app/masters/groups", FolderTree, undefined, "master chart of accounts"],
  ["stock-items", "Stock Items", "/app/masters/stock-items", Package, undefined, "master inventory"],
  ["stock-groups", "Stock Groups", "/app/masters/stock-groups", Layers, undefined, "master inventory"],
  ["stock-categories", "Stock Categories", "/app/masters/stock-categories", Tag, undefined, "master inventory"],
  ["units", "Units of Measure", "/app/masters/units", Ruler, undefined, "master inventory uom"],
  ["godowns", "Godowns", "/app/masters/godowns", Warehouse, undefined, "master inventory warehouse"],
  ["batches", "Batches", "/app/masters/batches", Boxes, undefined, "master inventory lot"],
  ["cost-centres", "Cost Centres", "/app/masters/cost-centres", Network, undefined, "master allocation"],
  ["cost-categories", "Cost Categories", "/app/masters/cost-categories", Layers, undefined, "master allocation"],
  ["currencies", "Currencies & Rates", "/app/masters/currencies", Coins, undefined, "master forex exchange"],
  ["budgets", "Budgets", "/app/masters/budgets", Wallet, undefined, "master scenario"],
  ["tds-sections", "TDS / TCS Sections", "/app/masters/tds-sections", BadgePercent, undefined, "master tax"],
  ["trial-balance", "Trial Balance", "/app/reports/trial-balance", Scale, undefined, "report"],
  ["profit-loss", "Profit & Loss", "/app/reports/profit-loss", TrendingUp, undefined, "report p&l pl"],
  ["balance-sheet", "Balance Sheet", "/app/reports/balance-sheet", Landmark, undefined, "report"],
  ["ledger-statement", "Ledger Statement", "/app/reports/ledger-statement", ScrollText, undefined, "report"],
  ["gstr-1", "GSTR-1", "/app/reports/gstr-1", FileSpreadsheet, undefined, "report gst return"],
  ["gstr-3b", "GSTR-3B", "/app/reports/gstr-3b", FileSpreadsheet, undefined, "report gst return"],
  ["outstanding", "Outstanding", "/app/reports/outstanding", Clock, undefined, "report receivable payable ageing"],
  ["stock-summary", "Stock Summary", "/app/reports/stock-summary", Boxes, undefined, "report inventory"],
  ["stock-movement", "Stock Item Movement", "/app/reports/stock-item", ArrowLeftRight, undefined, "report inventory"],
  ["cost-centre-report", "Cost Centre Report", "/app/reports/cost-centre", Network, undefined, "report allocation"],
  ["tds-summary", "TDS Summary", "/app/reports/tds-summary", BadgePercent, undefined, "report tax"],
  ["forex-gl", "Forex Gain / Loss", "/app/reports/forex-gain-loss", Coins, undefined, "report currency"],
  ["budget-vs-actual", "Budget vs Actual", "/app/reports/budget-vs-actual", Wallet, undefined, "report variance"],
  ["tally-import", "Tally Import", "/app/import", Download, undefined, "tool import xml"],
];

/** The command palette's actions, in display order (48 when both conditional entries are present). */
export function buildPaletteActions(ctx: PaletteContext): PaletteAction[] {
  const actions: PaletteAction[] = SCREEN_ROWS.map(([id, label, to, icon, shortcut, keywords]) => ({
    id, label, icon, shortcut, keywords, run: () => ctx.open(to),
  }));
  const dark = ctx.theme === "dark";
  actions.push(
    { id: "print", label: "Print current screen", icon: Printer, shortcut: "Alt+P", run: ctx.print },
    { id: "export", label: "Export current report", icon: Download, shortcut: "Alt+E", keywords: "csv download", run: ctx.exportReport },
    { id: "features", label: "Company features", icon: Building2, shortcut: "F11", run: ctx.openFeatures },
    { id: "configure", label: "Configuration", icon: Settings, shortcut: "F12", run: ctx.openConfiguration },
    {
      id: "theme",
      label: `Switch to ${dark ? "light" : "dark"} theme`,
      icon: dark ? Sun : Moon,
      keywords: "theme dark light mode",
      run: ctx.toggleTheme,
    },
    { id: "sidebar", label: "Toggle sidebar", shortcut: "Ctrl+B", run: ctx.toggleSidebar },
    { id: "settings", label: "Settings", icon: Settings, keywords: "server session", run: () => ctx.open("/app/settings") },
  );
  if (ctx.can("settings:manage") || ctx.can("export:run")) {
    actions.push({
      id: "company-settings",
      label: "Company settings",
      icon: Building2,
      keywords: "settings profile bank upi invoice terms backup export zip",
      run: () => ctx.open("/app/settings/company"),
    });
  }
  if (ctx.can("users:manage")) {
    actions.push({
      id: "team",
      label: "Users & Team",
      icon: Users,
      keywords: "settings members invite role permissions",
      run: () => ctx.open("/app/settings/team"),
    });
  }
  return actions;
}

/** Actions whose label or keywords contain the search text (case-insensitive); all of them for an empty text. */
export function filterPaletteActions(actions: PaletteAction[], searchText: string): PaletteAction[] {
  const needle = searchText.trim().toLowerCase();
  if (!needle) return actions;
  return actions.filter(
    (a) => a.label.toLowerCase().includes(needle) || (a.keywords ?? "").toLowerCase().includes(needle),
  );
}

/** Where a ledger found in the palette leads: the trial balance drilled into that ledger. */
export function ledgerTarget(ledger: { id: string; name: string }): string {
  return `/app/reports/trial-balance?ledger=${ledger.id}&ledgerName=${encodeURIComponent(ledger.name)}`;
}
