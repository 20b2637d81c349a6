import { lazyScreen } from "@/app/lazyScreen";
import type { ShellRoute } from "@/app/shellRoute";

const ledgerStatement = lazyScreen(() => import("./ledger/LedgerStatementRoute"), "LedgerStatementRoute");

export const routes: ShellRoute[] = [
  { path: "/app/reports/trial-balance", screen: lazyScreen(() => import("./trial-balance/TrialBalancePage"), "TrialBalancePage") },
  { path: "/app/reports/day-book", screen: lazyScreen(() => import("./day-book/DayBookPage"), "DayBookPage") },
  { path: "/app/reports/profit-loss", screen: lazyScreen(() => import("./statements/ProfitLossPage"), "ProfitLossPage") },
  { path: "/app/reports/balance-sheet", screen: lazyScreen(() => import("./statements/BalanceSheetPage"), "BalanceSheetPage") },
  { path: "/app/reports/ledger-statement", screen: ledgerStatement },
  { path: "/app/reports/ledger/:id", screen: ledgerStatement },
  { path: "/app/reports/outstanding", screen: lazyScreen(() => import("./outstanding/OutstandingPage"), "OutstandingPage") },
  { path: "/app/reports/cost-centre", screen: lazyScreen(() => import("./cost-centre/CostCentreReportPage"), "CostCentreReportPage") },
  { path: "/app/reports/forex-gain-loss", screen: lazyScreen(() => import("./forex/ForexGainLossPage"), "ForexGainLossPage") },
  { path: "/app/reports/budget-vs-actual", screen: lazyScreen(() => import("./budget/BudgetVsActualPage"), "BudgetVsActualPage") },
];
